// The demo MIREL.DAM in the game folder: every menu record the programs
// open loads, with its pictures, from the built files; the list menus run
// with the game's loops show every row of their page, whole and readable
// on the panel, however the keys or the mouse move over them and mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "gfxlib/image.h"
#include "platform/dos.h"
#include "tests/support/fixtures/menu_fixture.h"
#include "tests/support/testsupport.h"

namespace {

// The fixture works on copies of the two game files in a temporary folder. TearDown also runs
// after a skip or a failed assertion in SetUp, because googletest calls it in those cases too.
class MenuContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    const std::string game = GAME_DIR;
    if (ReadFileBytes(game + "/MIREL.DAM").empty() || ReadFileBytes(game + "/ZOV.PIC").empty())
      GTEST_SKIP() << "the game folder has no menus yet";
    for (const char* f : {"MIREL.DAM", "ZOV.PIC"}) WriteFileBytes(dir.File(f), ReadFileBytes(game + "/" + f));
    ASSERT_EQ(OpenDamFile(), -1);
    // The heads need the open file, so this follows OpenDamFile. The calls checked here report
    // success with -1, not with true or 1.
    for (int16_t s = 0; s < kDamSections; ++s) ASSERT_EQ(ReadDamHead(s), -1) << s;
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
    CurStg = StgState{};
  }
  void TearDown() override {
    CloseDamFile();
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    PicFiles = PicFilesRec{};
  }
  TempDir dir;
};

TEST_F(MenuContentTest, TheSiteMenuLoadsWithItsPictures) {
  // The count is taken before the record exists, so the comparison at the end covers both the
  // record and its pictures.
  const int live = FarLiveCount();
  MenuRec* m = NewMenu(56, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_GE(m->Bg.id, 0) << "a real background, so its pictures are freed with it";
  ASSERT_EQ(LoadMenuPics(m), -1);
  EXPECT_NE(m->Bg.img, nullptr);
  DeleteMenu(m, 3);
  EXPECT_EQ(FarLiveCount(), live);
}

TEST_F(MenuContentTest, EveryMenuOfTheRoadLoadsAndTheLaunchersCursorsMarkItems) {
  // The launcher's first cursors: a marked item and page of each record.
  CurStg.MenuCursor[2] = {158, 328, 5};
  CurStg.MenuCursor[3] = {124, 294, 5};
  CurStg.MenuCursor[7] = {226, 702, 13};
  // Item and page are both 0 here, and record 10 is not among the records checked for a mark
  // below.
  CurStg.MenuCursor[10] = {0, 0, 3};
  CurStg.MenuCursor[11] = {90, 294, 1};
  const int live = FarLiveCount();
  for (int16_t n : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}) {
    MenuRec* m = LoadMenu(n);
    ASSERT_NE(m, nullptr) << "menu " << n;
    EXPECT_EQ(LoadMenuPics(m), -1) << "menu " << n;
    // These four records have nonzero item and page values in their cursors above, which loading
    // must turn into pointers into the record.
    if (n == 2 || n == 3 || n == 7 || n == 11) {
      EXPECT_NE(m->Marked, nullptr) << "menu " << n;
      EXPECT_NE(m->MarkedPage, nullptr) << "menu " << n;
      EXPECT_EQ(MarkedListIndex(m), 0) << "menu " << n << ": the first entry";
    }
    if (n == 7) {
      EXPECT_EQ(m->PageCount, 2);
    }
    if (n == 12) {
      EXPECT_EQ(m->Kind, kMenuRetry);
    }
    // Each record is deleted within its own pass, so one left-over block from any of them shows in
    // the final count.
    DeleteMenu(m, 3);
  }
  EXPECT_EQ(FarLiveCount(), live);
}

// The demo's menus run over a screen of colour 3, the way the programs
// run them: the launcher's first cursors and a party of the demo's items
// and ally.
class DemoMenuFrameTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const std::string game = GAME_DIR;
    if (ReadFileBytes(game + "/MIREL.DAM").empty() || ReadFileBytes(game + "/ZOV.PIC").empty())
      GTEST_SKIP() << "the game folder has no menus yet";
    for (const char* f : {"MIREL.DAM", "ZOV.PIC"}) WriteFileBytes(f, ReadFileBytes(game + "/" + f));
    ASSERT_EQ(OpenDamFile(), -1);
    for (int16_t s = 0; s < kDamSections; ++s) ASSERT_EQ(ReadDamHead(s), -1) << s;
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ASSERT_GE(PicFiles.zov, 0);
    ReadyToRun();
    CurStg.MenuCursor[2] = {158, 328, 5};
    CurStg.MenuCursor[3] = {124, 294, 5};
    CurStg.MenuCursor[7] = {226, 702, 13};
    CurStg.MenuCursor[11] = {90, 294, 1};
    const int16_t items[] = {235, 236, 237, 239, 811, 812};
    for (int k = 0; k < 6; ++k) CurStg.PartyItem[k] = {items[k], {}, -1, {}, 1, 0, 0};
    ItemCount(CurStg) = 6;
    CurStg.AllyRec[0] = {797, {}, 9, 0};
  }
  // Row pictures of the current page that do not show whole on the
  // display, or show in less than 90% of their pixels in another colour
  // than the panel under them (page A): "" when every row reads.
  static std::string UnreadableRows(const MenuRec* m) {
    std::string bad;
    const MenuPage* page = m->CurPage;
    if (!page || !page->Rows) return "no page";
    for (int16_t r = 0; r < page->NRow; ++r) {
      const MenuRow& row = page->Rows[r];
      if (row.Id < 0) continue;
      std::vector<uint8_t> img(8000);
      if (!ReadPicImg(PicFiles.zov, &PicFiles.zovHead, row.Id, img.data(), static_cast<uint32_t>(img.size()))) {
        bad += " row " + std::to_string(r) + " (no picture)";
        continue;
      }
      const int w = ImgW(img.data()), h = ImgH(img.data());
      int ink = 0, shown = 0, apart = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t c = img[4 + static_cast<size_t>(y) * w + x];
          if (c == 255) continue;
          ++ink;
          shown += ScreenAt(row.X + x, row.Y + y) == c;
          apart += PageA.buf[(row.Y + y) * PageA.pitch + row.X + x] != c;
        }
      if (ink < 12 || shown < ink || apart * 10 < ink * 9)
        bad += " row " + std::to_string(r) + " (picture " + std::to_string(row.Id) + ": " + std::to_string(ink) +
               " pixels drawn, " + std::to_string(shown) + " shown, " + std::to_string(apart) +
               " apart from the panel)";
    }
    return bad;
  }
  // Pixels of the marked entry's mark (its pressed picture where the normal
  // and the lit pictures leave it uncovered) that show on the display: the
  // mark must read under the pictures drawn over it.
  static int MarkShown(const MenuRec* m) {
    const MenuItem* it = m->Marked;
    if (!it || !OnCurPage(m, it) || !it->Pressed.img) return -1;
    const Img* pressed = it->Pressed.img;
    auto at = [](const Img* img, int x, int y) -> int {
      if (!img || x >= ImgW(img) || y >= ImgH(img)) return 255;
      return img[4 + static_cast<size_t>(y) * ImgW(img) + x];
    };
    int shown = 0;
    for (int y = 0; y < ImgH(pressed); ++y)
      for (int x = 0; x < ImgW(pressed); ++x) {
        const int c = at(pressed, x, y);
        if (c != 255 && at(it->Normal.img, x, y) == 255 && at(it->Lit.img, x, y) == 255)
          shown += ScreenAt(it->X0 + x, it->Y0 + y) == c;
      }
    return shown;
  }
};

TEST_F(DemoMenuFrameTest, ListRowsShowWholeInBothInputModes) {
  // Entries lie 16 apart from y 24; a click at x 200 hits an entry's row
  // beside its mark.
  // clang-format off
  const struct Case {
    const char* what;
    int16_t menu;
    bool mouse;
    std::vector<std::string> input;
    int16_t marked;  // the list index marked at the end
    int16_t pageIdx;
  } cases[] = {
      {"load: opened and left, the launcher's first slot marked", 3, false, {"key esc"}, 0, 0},
      {"pictures: opened and left with the mouse", 7, true, {"key esc"}, 0, 0},
      {"save: keys over the slots, the third marked", 2, false,
       {"key right", "key down", "key down", "key enter", "key up", "key left", "key esc"}, 2, 0},
      {"save: the fourth slot clicked twice", 2, true, {"click 200 76", "click 200 76", "key esc"}, 3, 0},
      {"load: keys, the second slot marked", 3, false, {"key right", "key down", "key enter", "key down", "key esc"}, 1, 0},
      {"load: clicks on the first slot and the fifth", 3, true,
       {"click 200 28", "click 200 92", "click 200 92", "key esc"}, 4, 0},
      {"pictures: the second page by PgDn, its second row marked", 7, false,
       {"key right", "key pgdn", "key down", "key enter", "key esc"}, 10, 1},
      {"pictures: the second page by its button, a row clicked", 7, true,
       {"click 284 48", "click 284 48", "click 200 60", "click 200 60", "key esc"}, 11, 1},
      {"items: keys, the third item marked", 10, false, {"key right", "key down", "key down", "key enter", "key up", "key esc"},
       2, 0},
      {"items: the last item clicked twice", 10, true, {"click 200 108", "click 200 108", "key esc"}, 5, 0},
      {"allies: the ally marked by the keys", 11, false, {"key right", "key enter", "key esc"}, 0, 0},
      {"allies: the ally clicked", 11, true, {"click 200 28", "click 200 28", "key esc"}, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    CurStg.MouseOn = c.mouse ? -1 : 0;
    if (c.menu == kMenuAllies) CurStg.MenuCursor[11] = {0, 0, 1};  // nothing marked yet
    MenuRec* m = NewMenu(kMenuHeadSize, c.menu);
    ASSERT_NE(m, nullptr) << c.what;
    ASSERT_EQ(LoadMenuPics(m), -1) << c.what;
    Script(c.input);
    RunMenu(m);
    EXPECT_EQ(MarkedListIndex(m), c.marked) << c.what;
    EXPECT_EQ(m->PageIdx, c.pageIdx) << c.what;
    EXPECT_EQ(UnreadableRows(m), "") << c.what;
    EXPECT_GE(MarkShown(m), 4) << c.what << ": the mark shows under the entry's pictures";
    if (c.menu == kMenuAllies) {
      EXPECT_EQ(CurStg.ActAtk, 9) << c.what << ": the marked ally strikes";
    }
    DeleteMenu(m, 3);
    CurStg.ActAtk = 0;
  }
}

// A sub-menu's panel over its parent's: a list runs over the screen with
// the parent's panel but without its buttons and rows, so it must hide the
// panel whole; a button menu runs over the whole screen as shown, so it
// hides the parent whole or leaves its title (the top 16 rows) alone.
TEST_F(MenuContentTest, ASubMenuHidesItsParentWholeOrLeavesItsTitle) {
  struct Box {
    int x0, y0, x1, y1;
  };
  auto panel = [](const MenuRec* m) { return Box{m->X, m->Y, m->X + ImgW(m->Bg.img), m->Y + ImgH(m->Bg.img)}; };
  int pairs = 0;
  for (int16_t n = 1; n < kMenuCursors; ++n) {
    MenuRec* parent = LoadMenu(n);
    if (!parent) continue;
    ASSERT_EQ(LoadMenuPics(parent), -1) << n;
    for (int16_t k = 0; k < parent->NItem; ++k) {
      const int16_t s = parent->Items[k].Cmd;
      if (s < 0) continue;
      MenuRec* sub = LoadMenu(s);
      ASSERT_NE(sub, nullptr) << n << " opens " << s;
      ASSERT_EQ(LoadMenuPics(sub), -1) << s;
      const Box p = panel(parent), b = panel(sub);
      const bool whole = b.x0 <= p.x0 && b.y0 <= p.y0 && b.x1 >= p.x1 && b.y1 >= p.y1;
      const bool apart = b.x1 <= p.x0 || b.x0 >= p.x1 || b.y1 <= p.y0 || b.y0 >= p.y1;
      const bool belowTitle = b.y0 >= p.y0 + 16;
      if (sub->Layout == 0)
        EXPECT_TRUE(whole || apart || belowTitle) << "menu " << s << " cuts the title of menu " << n;
      else
        EXPECT_TRUE(whole) << "menu " << s << " (a list) leaves part of menu " << n << "'s panel without its buttons";
      ++pairs;
      DeleteMenu(sub, 3);
    }
    DeleteMenu(parent, 3);
  }
  EXPECT_GE(pairs, 10) << "the demo's sub-menus";
}

}  // namespace
