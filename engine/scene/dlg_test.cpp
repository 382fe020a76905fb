/*
 * Tests the loaders of dialogue and DRA records on keyed files written for each case. OpenDlg and
 * OpenDra write a file and open it into the global DlgFiles, from which the loaders take handle,
 * header and key; TearDown closes both and frees the keys. Since an open file keeps one far block,
 * its key, a live count of 1 means that no record block is left, and 0 that the key is gone too.
 */
#include "engine/scene/dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// Text that has no Big5 form fails the test but does not stop it; the caller then gets whatever
// was converted.
std::string B5(const char* utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToBig5(utf8, &out)) << utf8;
  return out;
}

DlgRawRec Rec(const std::vector<std::string>& lines) {
  DlgRawRec r;
  EXPECT_TRUE(MakeDlgRec(lines, &r));
  return r;
}

// Low byte first: bytes 01 02 give 0x0201. The casts to uint8_t keep a byte above 0x7F from
// spreading its sign into the high byte.
uint16_t Word(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
void SetWord(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}

class DlgFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachineForTest(); }
  // Some tests also call this inside their loops, so it has to bear running twice: handles go back
  // to -1 and are closed only when open.
  void TearDown() override {
    FarFailAfter(0);
    if (DlgFiles.DlgFile >= 0) DosClose(DlgFiles.DlgFile);
    if (DlgFiles.DraFile >= 0) DosClose(DlgFiles.DraFile);
    DlgFiles.DlgFile = DlgFiles.DraFile = -1;
    FreeCod(&DlgFiles.FileHeadDlg);
    FreeCod(&DlgFiles.FileHeadDra);
  }
  // An ASSERT in this helper returns only from the helper, not from the test that called it.
  void OpenDlg(const std::map<uint16_t, DlgRawRec>& recs, uint16_t keyLen = 7) {
    ASSERT_TRUE(WriteDlgFile(dir_.File("MIREL.DLG"), recs, MakeDemoKey(99, keyLen)));
    // The name is in lower case although the file was written in upper case, so opening must
    // ignore case.
    DlgFiles.DlgFile = OpenDatFile("mirel.dlg", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
    ASSERT_GE(DlgFiles.DlgFile, 0);
  }
  void OpenDra(const std::map<uint16_t, std::string>& recs) {
    ASSERT_TRUE(WriteDraFile(dir_.File("MIREL.DRA"), recs, MakeDemoKey(5, 3)));
    DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
    ASSERT_GE(DlgFiles.DraFile, 0);
  }
  TempDir dir_;
};

TEST_F(DlgFileTest, LoadsEveryRecordAsWritten) {
  const std::vector<std::string> a = {B5("你好。"), B5("今天天氣很好，我們出發吧！")};
  const std::vector<std::string> b = {B5("一"), B5("二"), B5("三")};
  for (uint16_t keyLen : {1, 2, 8, 13}) {
    SCOPED_TRACE(keyLen);
    OpenDlg({{0, Rec(a)}, {4, Rec(b)}, {7, Rec({})}}, keyLen);
    // Loaded out of file order, so each load has to find its own place. Record 7 has no lines and
    // still loads.
    for (auto [n, want] : std::vector<std::pair<int16_t, std::vector<std::string>>>{{4, b}, {0, a}, {7, {}}}) {
      DlgIndexEntry e{};
      ASSERT_EQ(LoadDlg(n, &e), -1) << n;
      ASSERT_NE(e.Lines, nullptr);
      ASSERT_EQ(e.Nstr, want.size());
      for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(e.Lines[k], want[k]) << n << "/" << k;
      FreeDlg(&e);
      EXPECT_EQ(e.Lines, nullptr);
    }
    // Closes the file and frees its key before the next key length is opened.
    TearDown();
  }
  EXPECT_EQ(FarLiveCount(), 0);
}

TEST_F(DlgFileTest, TwoLoadsOfOneRecordAreIndependent) {
  OpenDlg({{2, Rec({B5("甲乙"), B5("丙丁")})}});
  DlgIndexEntry e1{}, e2{};
  ASSERT_EQ(LoadDlg(2, &e1), -1);
  ASSERT_EQ(LoadDlg(2, &e2), -1);
  EXPECT_NE(e1.Lines, e2.Lines);
  EXPECT_NE(e1.Lines[0], e2.Lines[0]);
  FreeDlg(&e1);
  // Read after the first copy is freed: the lines of e2 must point into its own block.
  EXPECT_EQ(std::string(e2.Lines[1]), B5("丙丁"));
  FreeDlg(&e2);
}

// Each case spoils record 1 and leaves record 0 whole. Cases that change an offset or a NUL are
// sealed again, so that the check byte passes and the later test of the strings has to refuse
// them.
TEST_F(DlgFileTest, RefusesDamagedRecords) {
  const std::vector<std::string> lines = {B5("第一句話。"), B5("第二句。")};
  struct Case {
    const char* name;
    void (*damage)(DlgRawRec*);
  } cases[] = {
      {"a text byte changed", [](DlgRawRec* r) { r->Bytes[6] ^= 0x10; }},
      {"the check byte changed", [](DlgRawRec* r) { r->Bytes.back() ^= 1; }},
      {"a string offset past the record",
       [](DlgRawRec* r) {
         // Word 1 is the offset of the second line; it now points 40 bytes past the end.
         SetWord(&r->Bytes, 2, static_cast<uint16_t>(r->Bytes.size() + 40));
         SealDlgRec(&r->Bytes);
       }},
      {"a string offset on the check byte",
       [](DlgRawRec* r) {
         // The last byte is the check byte, so size - 1 is the lowest offset that must be refused.
         SetWord(&r->Bytes, 0, static_cast<uint16_t>(r->Bytes.size() - 1));
         SealDlgRec(&r->Bytes);
       }},
      {"the last string without its NUL",
       [](DlgRawRec* r) {
         // The byte before the check byte is the last string's NUL. With it gone, the search for a
         // NUL runs out inside the record.
         r->Bytes[r->Bytes.size() - 2] = 'x';
         SealDlgRec(&r->Bytes);
       }},
      {"more offset words than the record holds", [](DlgRawRec* r) { r->Nstr = 0x4000; }},
      {"an empty record", [](DlgRawRec* r) { r->Bytes.clear(); }},
      {"a lone check byte that is not 0", [](DlgRawRec* r) { r->Bytes = "\x01"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DlgRawRec bad = Rec(lines);
    c.damage(&bad);
    OpenDlg({{0, Rec(lines)}, {1, bad}});
    DlgIndexEntry e{};
    // A stale pointer that is not null shows that a failed load clears Lines itself; a caller may
    // then pass the entry to FreeDlg.
    e.Lines = reinterpret_cast<const char**>(&e);  // must be cleared
    EXPECT_EQ(LoadDlg(1, &e), 0);
    EXPECT_EQ(e.Lines, nullptr);
    EXPECT_EQ(FarLiveCount(), 1) << "only the key stays allocated";
    ASSERT_EQ(LoadDlg(0, &e), -1) << "the sound record beside it still loads";
    FreeDlg(&e);
    TearDown();
  }
}

TEST_F(DlgFileTest, EdgeRecords) {
  DlgRawRec lone;
  // One byte is the smallest record that can load: no offset words, only a check byte of 0.
  lone.Bytes = std::string(1, '\0');
  OpenDlg({{0, Rec({})}, {1, lone}, {3, Rec({B5("好")})}});
  DlgIndexEntry e{};
  for (int16_t n : {0, 1}) {
    ASSERT_EQ(LoadDlg(n, &e), -1) << "a record with no lines gives an empty list";
    // Even with no lines the block exists, since it also holds the record, and must be freed.
    EXPECT_NE(e.Lines, nullptr);
    EXPECT_EQ(e.Nstr, 0);
    FreeDlg(&e);
  }
  EXPECT_EQ(LoadDlg(2, &e), 0) << "a number the data leaves undefined";
  EXPECT_EQ(LoadDlg(40, &e), 0) << "a number past the index reads past the file";
  // The number is taken as unsigned, so -1 becomes entry 65535, which lies 524280 bytes into the
  // index and past the end of the file.
  EXPECT_EQ(LoadDlg(-1, &e), 0);
  FarFailAfter(1);
  EXPECT_EQ(LoadDlg(3, &e), 0) << "no memory for the block";
  EXPECT_EQ(e.Lines, nullptr);
  // Succeeds without lifting the failure first: it strikes once only.
  ASSERT_EQ(LoadDlg(3, &e), -1);
  FreeDlg(&e);
  EXPECT_EQ(FarLiveCount(), 1);
}

// The writer makes only records the reader takes: one long line fills a
// record of line + 4 bytes (offset word, NUL, check byte).
TEST_F(DlgFileTest, RecordsUpToTheWritersLimitLoad) {
  struct Case {
    size_t lineBytes;
    bool made;
  };
  // The 4 extra bytes make the first case exactly kDlgRecMax long and the second one byte too
  // long.
  const Case cases[] = {{kDlgRecMax - 4, true}, {kDlgRecMax - 3, false}, {40000, false}};
  for (const Case& c : cases) {
    // No byte of the line is 0, so the string can end only at the NUL the writer adds.
    const std::string line(c.lineBytes, '\xA4');
    DlgRawRec rec;
    ASSERT_EQ(MakeDlgRec({line}, &rec), c.made) << c.lineBytes;
    if (!c.made) continue;
    OpenDlg({{0, rec}});
    DlgIndexEntry e{};
    ASSERT_EQ(LoadDlg(0, &e), -1) << c.lineBytes;
    ASSERT_EQ(e.Nstr, 1);
    EXPECT_EQ(std::string(e.Lines[0]), line);
    FreeDlg(&e);
    DosClose(DlgFiles.DlgFile);
    DlgFiles.DlgFile = -1;
    FreeCod(&DlgFiles.FileHeadDlg);
  }
}

TEST_F(DlgFileTest, TruncatedFileRefusesTheCutRecord) {
  OpenDlg({{0, Rec({B5("前面的記錄。")})}, {1, Rec({B5("最後的記錄被截斷了。")})}});
  DosClose(DlgFiles.DlgFile);
  std::string bytes = ReadFileBytes(dir_.File("MIREL.DLG"));
  // Losing 3 bytes at the end cuts record 1 but leaves the index and record 0 whole.
  WriteFileBytes(dir_.File("MIREL.DLG"), bytes.substr(0, bytes.size() - 3));
  // Only the handle is renewed. Header and key stay in DlgFiles from the first opening, so
  // OpenDatFile is not needed again.
  DlgFiles.DlgFile = DosOpen("MIREL.DLG", kOpenReadWrite);
  DlgIndexEntry e{};
  EXPECT_EQ(LoadDlg(1, &e), 0);
  ASSERT_EQ(LoadDlg(0, &e), -1);
  FreeDlg(&e);
}

TEST_F(DlgFileTest, DraRecords) {
  std::string shortRec = "\x01\x02";
  std::string badOfs = MakeDraRec(3, "x");
  // An offset equal to the size names the first byte outside the record, the lowest value to be
  // refused.
  SetWord(&badOfs, 4, static_cast<uint16_t>(badOfs.size()));
  std::string noOfs = MakeDraRec(4, "y");
  SetWord(&noOfs, 4, 0);
  // Number 1 is left out, yet the table runs up to the highest number, so Nelm is 5 + 1 = 6.
  OpenDra({{0, MakeDraRec(0, "DLG 0")}, {2, shortRec}, {3, badOfs}, {4, noOfs}, {5, ""}});
  EXPECT_EQ(DlgFiles.FileHeadDra.Nelm, 6);
  uint8_t* r = LoadDra(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Word(std::string(reinterpret_cast<char*>(r), 6), 0), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(DraRecPtr(r)), "DLG 0");
  FreeDra(r);
  struct Case {
    int16_t n;
    bool loads;
    const char* name;
  } cases[] = {
      {1, false, "an entry of size 0 between records"},
      {2, true, "a record too short for the word"},
      {3, false, "an offset word outside the record"},
      {4, true, "an offset word of 0"},
      {5, false, "an empty last entry"},
      {6, false, "the number Nelm"},
      {-1, false, "a negative number"},
  };
  for (const Case& c : cases) {
    uint8_t* p = LoadDra(c.n);
    EXPECT_EQ(p != nullptr, c.loads) << c.name;
    if (p) {
      // The records that load here are too short for the word or hold 0 in it, and both give no
      // pointer.
      EXPECT_EQ(DraRecPtr(p), nullptr) << c.name;
    }
    // Also reached with null for the refused records, which FreeDra ignores.
    FreeDra(p);
  }
  FarFailAfter(1);
  EXPECT_EQ(LoadDra(0), nullptr);
  EXPECT_EQ(FarLiveCount(), 1);
}

}  // namespace

namespace {

// The demo story as the content compiler builds it reads back line for line.
TEST_F(DlgFileTest, DemoDialogueReadsBackAsWritten) {
  namespace fs = std::filesystem;
  // Gathers the records of all source files by number, so the order in which the folder lists them
  // does not matter.
  std::map<uint16_t, DlgSourceRec> src;
  for (const auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/content/dialogue")) {
    if (e.path().extension() != ".dlg") continue;
    std::string error;
    ASSERT_TRUE(ParseDlgSource(ReadFileBytes(e.path().string()), e.path().filename().string(), &src, &error)) << error;
  }
  std::map<uint16_t, DlgRawRec> recs;
  ASSERT_TRUE(DlgRecordsFromSource(src, &recs));
  OpenDlg(recs, 13);
  for (const auto& [n, rec] : src) {
    DlgIndexEntry e{};
    ASSERT_EQ(LoadDlg(static_cast<int16_t>(n), &e), -1) << n;
    ASSERT_EQ(e.Nstr, rec.Lines.size()) << n;
    for (size_t k = 0; k < rec.Lines.size(); ++k) {
      EXPECT_EQ(e.Lines[k], rec.Lines[k].Big5) << n << "/" << k;
      EXPECT_LE(strlen(e.Lines[k]), 40u);
    }
    FreeDlg(&e);
  }
}

}  // namespace
