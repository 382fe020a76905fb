// The demo MIREL.DAM in the game folder: every menu record the programs
// open loads, with its pictures, from the built files.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "platform/dos.h"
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

}  // namespace
