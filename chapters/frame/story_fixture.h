// The set-up a story program's scenes play in, in the process, on the game
// folder's own data: the display, the music driver (whose tick counter the
// holds wait on), the picture files, tile banks and record files, music off.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "tests/support/testsupport.h"

class StorySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    namespace fs = std::filesystem;
    for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "SITE.PIC",
                          "ZOV.PIC", "MOV0.PIC", "FRG0.PIC", "MIREL.DLG", "MIREL.DRA", "MIREL.GRD",
                          "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
      fs::copy_file(std::string(GAME_DIR) + "/" + f, f, fs::copy_options::overwrite_existing);
    ASSERT_EQ(FrameSetUpGraph(), -1);
    ASSERT_EQ(FrameOpenMusic(), -1);  // the tick counter all holds wait on
    ASSERT_EQ(FrameOpenPictures(ChapKind::kStory), -1);
    ASSERT_EQ(FrameOpenRecords(ChapKind::kStory), -1);
    CurStg.MusicOn = 0;
  }
  void TearDown() override {
    SceneFrameHook = nullptr;
    FrameCloseAll(ChapKind::kStory);
    OnExitSound();
    ResetMusicForTest();
    ResetGfxForTest();
    ResetPaceForTest();
    DosCloseAll();
  }
  TempDir dir;
};

