// The site, key-list and event readers on files made by our writers.
#include <cstring>

#include "tests/support/fixtures/site_fixture.h"

namespace {

GrdSite SmallSite() {
  GrdSite s;
  for (int i = 0; i < 231; ++i)
    s.Cells[i] = GrdCell{static_cast<uint16_t>(i * 7), static_cast<int16_t>(i), static_cast<int16_t>(-1 - i % 3),
                         static_cast<int16_t>(i % 5 - 1)};
  s.Entries = {GrdEntry{3, 5, 0x00F0, {1, 2}}, GrdEntry{20, 10, 0x000F, {0, 0}}};
  s.FirstEvt = 12;
  s.EvtCount = 3;
  s.StepPeriod = 200;
  s.SitePic = 40000;
  return s;
}

class RecordsTest : public SiteTest {};

TEST_F(RecordsTest, SiteHeadGridAndEntriesAreReadAsWritten) {
  GrdFileDesc desc;
  // A key whose length does not divide the grid's 1848 bytes, so an entry
  // list read on as part of the grid's transfer would come out wrong.
  desc.Key = {0x11, 0x5A, 0xC3, 0x07, 0x99};
  desc.Sites[0] = SmallSite();
  desc.Sites[2] = SmallSite();
  // Site 2 has three entries and site 0 two, so the count tells which of them was read. Site 1 is
  // left unwritten between them.
  desc.Sites[2].Entries.push_back(GrdEntry{0, 0, 0x1234, {0, 0}});
  OpenGrd(desc);
  ASSERT_EQ(LoadGrd(2), -1);
  EXPECT_EQ(SiteHead.EntryCount, 3);
  EXPECT_EQ(SiteHead.FirstEvt, 12);
  EXPECT_EQ(SiteHead.EvtCount, 3);
  EXPECT_EQ(SiteHead.StepPeriod, 200);
  EXPECT_EQ(SiteHead.SitePic, 40000);
  for (int i = 0; i < 231; ++i) {
    EXPECT_EQ(SiteGrid[i].MovCode, static_cast<uint16_t>(i * 7));
    EXPECT_EQ(SiteGrid[i].RefA, i);
    EXPECT_EQ(SiteGrid[i].RefB, -1 - i % 3);
    EXPECT_EQ(SiteGrid[i].Tile, i % 5 - 1);
    // LoadGrd reads the references only; the pointers stay null until ResolveCellEvts runs.
    EXPECT_EQ(SiteGrid[i].EvtA, nullptr);
  }
  ASSERT_NE(SiteHead.EntryList, nullptr);
  EXPECT_EQ(SiteHead.EntryList[0].X, 3);
  EXPECT_EQ(SiteHead.EntryList[0].Y, 5);
  EXPECT_EQ(SiteHead.EntryList[0].Move, 0x00F0);
  EXPECT_EQ(SiteHead.EntryList[1].X, 20);
  EXPECT_EQ(SiteHead.EntryList[2].Move, 0x1234);
  // A second load replaces the list.
  ASSERT_EQ(LoadGrd(0), -1);
  EXPECT_EQ(SiteHead.EntryCount, 2);
}

TEST_F(RecordsTest, SiteLoadsThatFail) {
  struct Case {
    const char* what;
    int16_t n;
    void (*damage)(GrdFileDesc&);
  };
  const Case cases[] = {
      {"n = Nelm", 1, [](GrdFileDesc&) {}},
      {"negative n", -1, [](GrdFileDesc&) {}},
      {"no site written", 0,
       [](GrdFileDesc& s) {
         s.Sites.erase(0);
         s.NelmOverride = 1;
       }},
      {"entry count 0", 0, [](GrdFileDesc& s) { s.Sites[0].Entries.clear(); }},
      {"entry right of the grid", 0, [](GrdFileDesc& s) { s.Sites[0].Entries[1].X = 21; }},
      {"entry above the grid", 0, [](GrdFileDesc& s) { s.Sites[0].Entries[0].Y = -1; }},
      {"entry count past the file", 0, [](GrdFileDesc& s) { s.Sites[0].EntryCountOverride = 900; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrdFileDesc desc;
    desc.Sites[0] = SmallSite();
    desc.Sites[1] = SmallSite();
    desc.NelmOverride = 1;
    c.damage(desc);
    CloseFiles();
    OpenGrd(desc);
    EXPECT_EQ(LoadGrd(c.n), 0);
    FreeEntryList();
  }
}

TEST_F(RecordsTest, KeyListsYieldTheirKeysThenEscForEver) {
  KbdFileDesc desc;
  desc.Key = {0x21, 0x43, 0x65};
  desc.Lists[0] = {kKeyRight, kKeyRight, 0x1C0D, kKeyUp};
  desc.Lists[1] = {};
  desc.Lists[3] = {kKeyDown};
  desc.NelmOverride = 3;
  OpenKbd(desc);
  ASSERT_EQ(LoadKbd(0), -1);
  testing::internal::CaptureStderr();
  for (uint16_t k : {uint16_t{kKeyRight}, uint16_t{kKeyRight}, uint16_t{0x1C0D}, uint16_t{kKeyUp}})
    EXPECT_EQ(GetKbdKey(), k);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The end of the list is told once on the error stream (the walk asks
  // again on every step), so a hero left standing has a word said why.
  testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetKbdKey(), kKeyEsc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "walk: the key list ran out after 4 keys; the hero stands\n");
  // No keys: Esc at once. A refused number leaves an empty list.
  LoadKbd(1);
  EXPECT_EQ(GetKbdKey(), kKeyEsc);
  ASSERT_EQ(LoadKbd(0), -1);
  EXPECT_EQ(LoadKbd(3), 0);  // n = Nelm
  EXPECT_EQ(KeyCount, 0);
  EXPECT_EQ(GetKbdKey(), kKeyEsc);
  EXPECT_EQ(LoadKbd(-2), 0);
  EXPECT_EQ(GetKbdKey(), kKeyEsc);
}

// Nearly every number differs from its neighbours, so fields read in the wrong order show up. The
// second frame has picture -1 and the second box no text, for the null cases.
EgmEvent FullEvent() {
  EgmEvent e;
  e.FlagNo = 690;
  e.Type = kEvtStopOnce;
  e.Battle = 7;
  e.View = 9;
  e.Frames = {EgmFrame{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, EgmFrame{-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}};
  e.Boxes = {EgmBox{40, 50, 8, 3, true, "0123456789"}, EgmBox{1, 2, 3, 4, false, ""}};
  e.Items = {EgmItem{235, 251, {0, 0}, 0, 5, 6}};
  return e;
}

TEST_F(RecordsTest, EventRecordsAreReadAndRelocated) {
  EgmFileDesc desc;
  desc.Records[3] = Rec(FullEvent());
  desc.Records[4] = "";
  OpenEgm(desc);
  int16_t ok = 0;
  EvtRec* e = LoadEvtRec(3, &ok);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(e->FlagNo, 690);
  EXPECT_EQ(e->Type, kEvtStopOnce);
  EXPECT_EQ(e->Battle, 7);
  EXPECT_EQ(e->View, 9);
  ASSERT_EQ(e->FrameCount, 2);
  EXPECT_EQ(e->Frames[0].Ref.id, 5);
  // Loading a record turns its list and text offsets into pointers but loads no pictures, so only
  // the id is set here.
  EXPECT_EQ(e->Frames[0].Ref.img, nullptr);
  EXPECT_EQ(e->Frames[1].BlockY, 20);
  EXPECT_EQ(e->Frames[1].W, 15);
  ASSERT_EQ(e->BoxCount, 2);
  EXPECT_STREQ(e->Boxes[0].Text, "0123456789");
  EXPECT_EQ(e->Boxes[0].Cols, 8);
  EXPECT_EQ(e->Boxes[1].Text, nullptr);
  ASSERT_EQ(e->ItemCount, 1);
  EXPECT_EQ(e->Items[0].Pic, 235);
  EXPECT_EQ(e->Items[0].BigPic, 251);
  EXPECT_EQ(e->Items[0].GaugeGain, 6);
  FreeEvtRec(e);
  // Size 0: no record, not an error.
  EXPECT_EQ(LoadEvtRec(4, &ok), nullptr);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(LoadEvtRec(5, &ok), nullptr);  // n = Nelm
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(LoadEvtRec(-1, &ok), nullptr);
  EXPECT_EQ(ok, 0);
}

// Stores the low 16 bits of v with the low byte first: 300 becomes 2C 01 and -1 becomes FF FF.
// Both at and at + 1 must lie inside the string.
void Put16(std::string* r, size_t at, int v) {
  (*r)[at] = static_cast<char>(v & 0xFF);
  (*r)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

TEST_F(RecordsTest, DamagedEventRecordsAreRefused) {
  const std::string good = Rec(FullEvent());
  struct Case {
    const char* what;
    std::string rec;
  };
  std::vector<Case> cases;
  // The head takes 20 bytes, so this record is one byte short.
  cases.push_back({"shorter than its head", good.substr(0, 19)});
  // Works on a fresh copy of the good record, so the damage of one case never reaches the next.
  auto with = [&](const char* what, size_t at, int v) {
    std::string r = good;
    Put16(&r, at, v);
    cases.push_back({what, r});
  };
  with("frames past the end", 8, 200);
  with("negative frame count", 8, -1);
  with("frames without a list", 10, 0);
  // Ten bytes remain after this offset, while two frames of 26 bytes need 52.
  with("frame list past the end", 10, static_cast<int>(good.size()) - 10);
  with("boxes past the end", 12, 300);
  with("items past the end", 18, static_cast<int>(good.size()) - 4);
  with("negative item count", 16, -3);
  // The first box's text offset: at the record's end, or on a text with no
  // NUL before it.
  const size_t box0 = 20 + 2 * 26;
  with("text at the end", box0 + 8, static_cast<int>(good.size()));
  {
    std::string r = good;
    r.pop_back();  // the last text loses its NUL
    cases.push_back({"text without its NUL", r});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EgmFileDesc desc;
    desc.Records[0] = c.rec;
    CloseFiles();
    OpenEgm(desc);
    // Starts as success, so a loader that refuses the record without setting ok is caught.
    int16_t ok = -1;
    EXPECT_EQ(LoadEvtRec(0, &ok), nullptr);
    EXPECT_EQ(ok, 0);
  }
}

TEST_F(RecordsTest, SiteEventTableHoldsNullForMissingRecords) {
  EgmEvent decor;
  decor.FlagNo = 5;
  decor.Type = kEvtOnce;
  decor.Frames = {EgmFrame{3, 0, 0, 0, 0, 16, 16, 0, 0, 0, 0}};
  EgmFileDesc desc;
  desc.Records[10] = Rec(decor);
  desc.Records[12] = Rec(decor);
  OpenEgm(desc);
  // LoadSiteEvts takes its range from SiteHead, so no grid file is needed. Records 10 to 12 become
  // table places 0 to 2, and the unwritten record 11 leaves place 1 null.
  SiteHead.FirstEvt = 10;
  SiteHead.EvtCount = 3;
  ASSERT_EQ(LoadSiteEvts(), -1);
  ASSERT_NE(EvtTable, nullptr);
  EXPECT_NE(EvtTable[0], nullptr);
  EXPECT_EQ(EvtTable[1], nullptr);
  // Type 4 loads no pictures: the frame's image stays null.
  EXPECT_EQ(EvtTable[2]->Frames[0].Ref.img, nullptr);
  EXPECT_EQ(EvtTable[2]->Frames[0].Tile, nullptr);
  FreeSiteEvts();
  // No events: no table.
  SiteHead.EvtCount = 0;
  ASSERT_EQ(LoadSiteEvts(), -1);
  EXPECT_EQ(EvtTable, nullptr);
  // A record past the file fails the load.
  SiteHead.EvtCount = 4;
  // The range now ends at record 13, one past the last record written.
  EXPECT_EQ(LoadSiteEvts(), 0);
}

}  // namespace
