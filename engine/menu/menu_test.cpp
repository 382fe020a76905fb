/*
 * Builds small menu records, stores them in a test MIREL.DAM and checks what LoadMenu makes of
 * them: pointers, cursor, page counts, row pictures, refusals and picture loading. In the usual
 * flow a description goes through Rec to bytes, OpenDam writes and opens the file, and LoadMenu
 * reads it back. The cursor and the party lists have to be in CurStg before LoadMenu, which copies
 * from them. OpenDam also records the allocation count in baseAllocs_, so menus must be deleted
 * before a test compares with it.
 */
#include "engine/menu/menu.h"

#include "platform/le.h"
#include "tests/support/fixtures/menu_fixture.h"

namespace {

using MenuLoadTest = MenuTest;

// A button menu and an item list menu as records 1 and 10.
MenuRecDesc Buttons() {
  MenuRecDesc d;
  d.Kind = kMenuPause;
  d.X = 56;
  d.Y = 12;
  d.Bg = 1;
  d.Items = {Button(60, 40, 40, 12, 0, CmdAbort, 2, 3, 4), Button(60, 60, 40, 12, 1, CmdBack, 5, 6, 7)};
  d.Grp2First = 0;
  d.NGrp2 = 2;
  return d;
}

TEST_F(MenuLoadTest, OffsetsBecomePointersAndZeroStaysNone) {
  MenuRecDesc list = ListMenu(kMenuItems, 1, 2, {CmdUseItem, CmdDropItem});
  list.Grp1First = -1;  // group 1 offset 0
  list.NGrp1 = 0;
  list.Pages[1].FirstRow = -1;  // a page without rows
  list.Pages[1].NRow = 0;
  OpenDam({{1, Rec(Buttons())}, {10, Rec(list)}});
  MenuRec* m = NewMenu(56, 10);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Kind, kMenuItems);
  // ListMenu lays out 3 fixed buttons, 2 actions and 2 pages of 9, so 23 items: actions start at
  // 3, pages at 5 and 14.
  EXPECT_EQ(m->NItem, 23);
  EXPECT_EQ(m->Grp1, nullptr) << "offset 0 stays none";
  EXPECT_EQ(m->Grp2, m->Items + 3);
  ASSERT_EQ(m->NPage, 2);
  EXPECT_EQ(m->CurPage, m->Pages) << "the first page entry";
  EXPECT_EQ(m->Cur, nullptr);
  EXPECT_EQ(m->Pages[0].Items, m->Items + 5);
  EXPECT_EQ(m->Pages[1].Items, m->Items + 14);
  EXPECT_EQ(m->Pages[0].Rows, m->Rows);
  EXPECT_EQ(m->Pages[1].Rows, nullptr) << "a page's offset 0 stays none too";
  EXPECT_EQ(m->Items[4].Cmd, CmdDropItem);
  EXPECT_EQ(m->Items[4].Normal.id, 5);
  EXPECT_EQ(m->Items[4].Normal.img, nullptr);
  EXPECT_EQ(m->Items[4].Ofs, MenuItemOfs(list, 4));
  EXPECT_EQ(m->Rows[3].Y, 22 + 45);
  EXPECT_EQ(m->Bg.id, 1);
  DeleteMenu(m, 3);
  MenuRec* b = LoadMenu(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Pages, nullptr);
  EXPECT_EQ(b->CurPage, nullptr) << "no page table, no current page";
  EXPECT_EQ(b->Rows, nullptr);
  DeleteMenu(b, 3);
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

TEST_F(MenuLoadTest, TheCursorComesFromTheStateAndOnlyAsAnItemOfTheRecord) {
  MenuRecDesc list = ListMenu(kMenuItems, 1, 2, {CmdUseItem});
  list.MarkedItem = 6;  // the stored cursor is replaced by the state's
  list.ListLen = 9;
  OpenDam({{10, Rec(list)}});
  // With one action the record has 22 items and its pages start at items 4 and 13, so index 22 is
  // the first outside.
  const uint16_t item7 = MenuItemOfs(list, 7), page0 = MenuPageOfs(list, 0);
  struct Case {
    uint16_t item, page;
    int marked;      // index of the marked item, -1 none
    int markedPage;  // -1 none
  } cases[] = {
      {0, 0, -1, -1},
      {item7, page0, 7, 0},
      {item7, 0, 7, -1},
      {item7, static_cast<uint16_t>(page0 + 8), 7, 1},
      {item7, static_cast<uint16_t>(page0 + 4), 7, -1},   // not a page entry
      {item7, static_cast<uint16_t>(page0 + 16), 7, -1},  // past the page table
      {static_cast<uint16_t>(item7 + 2), page0, -1, -1},  // inside an item
      {MenuItemOfs(list, 22), page0, -1, -1},             // one past the table
      {20, page0, -1, -1},                                // inside the head
      {0xFFFE, page0, -1, -1},
      {0, page0, -1, -1},  // no item, no page
  };
  for (const Case& c : cases) {
    // Set before the load, because Build reads the entry with the menu's own number.
    CurStg.MenuCursor[10] = {c.item, c.page, 4};
    MenuRec* m = LoadMenu(10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Marked, c.marked < 0 ? nullptr : m->Items + c.marked) << c.item << "/" << c.page;
    EXPECT_EQ(m->MarkedPage, c.markedPage < 0 ? nullptr : m->Pages + c.markedPage) << c.item << "/" << c.page;
    EXPECT_EQ(m->ListLen, 4);
    // Written back, a valid cursor keeps its offsets and a refused one is 0.
    CurStg.MenuCursor[3] = {1, 1, 1};
    // Entry 3 was filled with ones first, so a 0 found there must have been written. It also shows
    // that the entry number need not be the menu's.
    PutMenuCursor(m, 3);
    EXPECT_EQ(CurStg.MenuCursor[3].Item, c.marked < 0 ? 0 : c.item);
    EXPECT_EQ(CurStg.MenuCursor[3].Page, c.marked < 0 || c.markedPage < 0 ? 0 : c.page);
    EXPECT_EQ(CurStg.MenuCursor[3].Len, 4);
    DeleteMenu(m, 3);
  }
  // The list index counts from the first page's first item.
  CurStg.MenuCursor[10] = {MenuItemOfs(list, 15), page0, 9};
  MenuRec* m = LoadMenu(10);
  ASSERT_NE(m, nullptr);
  // The first page starts at item 4, so item 15 is 15 - 4 = 11.
  EXPECT_EQ(MenuListIndex(m, m->Marked), 11);
  EXPECT_EQ(MarkedListIndex(m), -1) << "index 11 is not below ListLen 9";
  m->ListLen = 12;
  EXPECT_EQ(MarkedListIndex(m), 11);
  EXPECT_EQ(MenuListIndex(m, m->Items + 2), -1) << "before the first page";
  DeleteMenu(m, 3);
}

TEST_F(MenuLoadTest, RecordNumbersOutsideTheTableAndTheCursorsAreRefused) {
  std::map<uint16_t, std::string> menus;
  for (uint16_t n = 0; n <= 21; ++n) menus[n] = Rec(Buttons());
  // The head claims 21 records while 22 are written. Record 20 is thus inside the table but has no
  // cursor entry, so the limit of 20 refuses it; 19 is the last that loads.
  OpenDam(menus, 21);
  for (int16_t n : {-1, -32768, 20, 21, 22}) EXPECT_EQ(LoadMenu(n), nullptr) << n;
  MenuRec* m = LoadMenu(19);
  EXPECT_NE(m, nullptr);
  DeleteMenu(m, 3);
  OpenDam({{0, Rec(Buttons())}, {5, Rec(Buttons())}});
  EXPECT_EQ(LoadMenu(3), nullptr) << "an empty index entry";
  EXPECT_EQ(LoadMenu(6), nullptr) << "n = Nelm";
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
  CloseDamFile();
  EXPECT_EQ(LoadMenu(0), nullptr) << "no file";
}

TEST_F(MenuLoadTest, BuiltListsFillNinePerPageClampedToTheRecord) {
  // A list of 46 in record 7 asks for (46 + 8) / 9 = 6 pages and is cut to the 5 in the table. A
  // page past the one where filling stops keeps its stored 9, and -4 counts as an empty list.
  struct Case {
    int16_t len;
    int16_t pageCount;
    std::vector<int16_t> counts;  // NItem of the five pages after loading
  } cases[] = {
      {0, 0, {0, 9, 9, 9, 9}},  {1, 1, {1, 9, 9, 9, 9}},   {9, 1, {9, 9, 9, 9, 9}},  {10, 2, {9, 1, 9, 9, 9}},
      {12, 2, {9, 3, 9, 9, 9}}, {18, 2, {9, 9, 9, 9, 9}},  {19, 3, {9, 9, 1, 9, 9}}, {45, 5, {9, 9, 9, 9, 9}},
      {46, 5, {9, 9, 9, 9, 9}}, {300, 5, {9, 9, 9, 9, 9}}, {-4, 0, {0, 9, 9, 9, 9}},
  };
  OpenDam({{7, Rec(ListMenu(3, 3, 5, {CmdLoadSlot}))}, {10, Rec(ListMenu(kMenuItems, 4, 5, {CmdUseItem}))}});
  for (int16_t n : {7, 10}) {
    for (const Case& c : cases) {
      CurStg.MenuCursor[n].Len = static_cast<uint16_t>(c.len);
      MenuRec* m = LoadMenu(n);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->PageCount, c.pageCount) << c.len;
      for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(m->Pages[p].NItem, c.counts[p]) << "list of " << c.len << ", page " << p;
        EXPECT_EQ(m->Pages[p].NRow, c.counts[p]) << "list of " << c.len << ", page " << p;
      }
      DeleteMenu(m, 3);
    }
  }
  // A table of three pages is never filled beyond its end, and a page gets
  // no more entries than items and rows follow it.
  MenuRecDesc short3 = ListMenu(3, 3, 3, {CmdLoadSlot});
  // Three fixed items, one action and 27 entries make 31, less 4 leaves 27; the last page starts
  // at 22 and so has 5. Of 21 rows, 3 are left from row 18. Its stored count stays 9, which loads
  // only because the refill lowers it before the final check.
  short3.Items.resize(short3.Items.size() - 4);  // the last page holds 5 items
  short3.Rows.resize(short3.Rows.size() - 6);    // and 3 rows
  OpenDam({{7, Rec(short3)}});
  CurStg.MenuCursor[7].Len = 40;
  MenuRec* m = LoadMenu(7);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->PageCount, 3);
  EXPECT_EQ(m->Pages[2].NItem, 5);
  EXPECT_EQ(m->Pages[2].NRow, 3);
  DeleteMenu(m, 3);
}

TEST_F(MenuLoadTest, TheItemAndAllyMenusShowThePartysPictures) {
  for (int i = 0; i < 45; ++i) {
    CurStg.PartyItem[i].Pic = static_cast<int16_t>(100 + i);
    // The fill differs from row to row within 16, so row 11 must show 0xAB.
    memset(CurStg.PartyItem[i].Img, 0xA0 + i % 16, 4);
  }
  for (int i = 0; i < 6; ++i) CurStg.AllyRec[i].Pic = static_cast<int16_t>(797 + i);
  MenuRecDesc items = ListMenu(kMenuItems, 3, 5, {CmdUseItem});
  // Layout 1 shows that the party's pictures are copied without the refill of layouts 3 and 4. As
  // stored counts are then checked, NRow has to be lowered along with the rows.
  MenuRecDesc allies = ListMenu(kMenuAllies, 1, 1, {});
  allies.Rows.resize(6);
  allies.Pages[0].NRow = 6;
  OpenDam({{10, Rec(items)}, {11, Rec(allies)}});
  ItemCount(CurStg) = 12;
  MenuRec* m = LoadMenu(10);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(m->Rows[i].Id, i < 12 ? 100 + i : -1) << i;
  EXPECT_EQ(m->Rows[11].Slot[0], 0xA0 + 11);
  // Row 11 is the third row of the second page, hence two steps of 15 below 22.
  EXPECT_EQ(m->Rows[11].Y, 22 + 15 * 2) << "rows keep their places";
  DeleteMenu(m, 3);
  // A length beyond the list's room is cut to it.
  ItemCount(CurStg) = 60;
  m = LoadMenu(10);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ListLen, 45);
  EXPECT_EQ(m->Rows[44].Id, 144);
  DeleteMenu(m, 3);
  AllyCount(CurStg) = 9;
  m = LoadMenu(11);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ListLen, 6);
  EXPECT_EQ(m->RowCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m->Rows[i].Id, 797 + i);
  DeleteMenu(m, 3);
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

TEST_F(MenuLoadTest, DamagedRecordsAreRefused) {
  // Layout 1 matters: layouts 3 and 4 would replace the damaged page counts before they are
  // checked.
  const MenuRecDesc list = ListMenu(3, 1, 2, {CmdLoadSlot});
  const std::string good = Rec(list);
  auto word = [&](uint16_t at, uint16_t v) {
    std::string b = good;
    PutLe16(reinterpret_cast<uint8_t*>(b.data()) + at, v);
    return b;
  };
  const uint16_t pages = MenuPageOfs(list, 0);
  // Offsets up to 0x1e are head words; pages + 8 is the second page. It starts at item 13 of 22
  // and row 9 of 18, so 9 of each remain and 10 is one too many. The first page would accept 10,
  // since more entries follow it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than the head", good.substr(0, 55)},
      {"item table past the end", good.substr(0, MenuItemOfs(list, 20) + 10)},
      {"negative item count", word(0x0c, 0xFFFF)},
      {"items at offset 0 with a count", word(0x0e, 0)},
      {"group 1 beyond the items", word(0x10, 30)},
      {"group 2 inside an item", word(0x16, static_cast<uint16_t>(MenuItemOfs(list, 3) + 1))},
      {"group 2 in the head", word(0x16, 8)},
      {"group with a count and no offset", word(0x12, 0)},
      {"page table past the end", word(0x18, 300)},
      {"negative page count", word(0x18, 0xFFF0)},
      {"rows past the end", word(0x1e, 0xF000)},
      {"page items past the table", word(pages + 2, MenuItemOfs(list, 20))},
      {"page items not an item", word(pages + 8 + 2, static_cast<uint16_t>(MenuItemOfs(list, 14) + 2))},
      {"page rows not a row", word(pages + 6, static_cast<uint16_t>(MenuRowOfs(list, 1) + 4))},
      {"page with more items than follow", word(pages + 8, 10)},
      {"page with more rows than follow", word(pages + 8 + 4, 10)},
      {"negative page item count", word(pages, 0xFFFF)},
  };
  for (const Case& c : cases) {
    OpenDam({{7, c.bytes}});
    EXPECT_EQ(LoadMenu(7), nullptr) << c.what;
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << c.what;
  }
  // A stored page count beyond the table is cut to it in a stored list.
  OpenDam({{7, word(0x34, 40)}});
  MenuRec* m = LoadMenu(7);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->PageCount, 2);
  DeleteMenu(m, 3);
  // A failed allocation gives null and keeps nothing.
  OpenDam({{7, good}});
  // LoadMenu makes two allocations of its own, the raw record and then the built block. When the
  // second fails, the raw buffer already exists and must still be freed.
  for (int k = 1; k <= 2; ++k) {
    FarFailAfter(k);
    EXPECT_EQ(LoadMenu(7), nullptr) << k;
    FarFailAfter(0);
    EXPECT_EQ(FarLiveCount(), baseAllocs_);
  }
}

TEST_F(MenuLoadTest, PicturesAreFreedExactlyAsFarAsTheyLoaded) {
  MenuRecDesc d = Buttons();
  d.Items.push_back(Button(60, 80, 40, 12, 0, CmdBack, 2, 3, 4));  // shares ids
  struct Case {
    const char* what;
    int16_t bg, normal1, lit1, pressed1;
    int16_t result;
  } cases[] = {
      {"everything", 1, 5, 6, 7, -1},
      {"no background", -1, 5, 6, 7, -1},
      {"background missing", 40, 5, 6, 7, 0},
      {"a normal picture missing", 1, 40, 6, 7, 0},
      {"a lit picture missing", 1, 5, 40, 7, 0},
      {"a pressed picture missing", 1, 5, 6, 40, 0},
  };
  // Pictures 0 to 11 exist, so id 40 cannot be loaded, while a background of -1 counts as none and
  // is no failure.
  OpenZov(12);
  for (const Case& c : cases) {
    d.Bg = c.bg;
    // Only item 1 changes, so in the cases with a missing button picture the failure falls between
    // two items with good ids, in the middle of a set.
    d.Items[1].Normal = c.normal1;
    d.Items[1].Lit = c.lit1;
    d.Items[1].Pressed = c.pressed1;
    OpenDam({{1, Rec(d)}});
    MenuRec* m = LoadMenu(1);
    ASSERT_NE(m, nullptr);
    const int live = FarLiveCount();
    EXPECT_EQ(LoadMenuPics(m), c.result) << c.what;
    if (c.result) {
      EXPECT_NE(m->Items[2].Pressed.img, nullptr);
      EXPECT_EQ(m->Items[2].Pressed.img, m->Items[0].Pressed.img) << "a repeated id is loaded once";
    }
    FreeMenuPics(m);
    EXPECT_EQ(FarLiveCount(), live) << c.what;
    EXPECT_EQ(m->Bg.img, nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(!m->Items[i].Normal.img && !m->Items[i].Lit.img && !m->Items[i].Pressed.img) << c.what;
    FreeMenuPics(m);  // a second free frees nothing
    EXPECT_EQ(FarLiveCount(), live);
    // Loading again leaves pictures for DeleteMenu to free, so the comparison after it covers them
    // as well as the record.
    ASSERT_EQ(LoadMenuPics(m), c.result) << "loaded again after a free";
    DeleteMenu(m, 3);
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << c.what;
  }
  DeleteMenu(nullptr, 3);
  MenuRec* m = LoadMenu(1);
  ASSERT_NE(m, nullptr);
  // Flags 2 has bit 0 clear, so the record must be freed separately below.
  DeleteMenu(m, 2);  // pictures only: the record stays
  EXPECT_EQ(m->Kind, kMenuPause);
  FreeMenuRec(m);
}

}  // namespace
