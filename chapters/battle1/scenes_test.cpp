// battle1's talk scene before the wolf and its victory scene, played on the
// game folder's own data in the process, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chapters/battle1/scenes.h"
#include "chapters/frame/frame.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/tick.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint64_t>* g_frames = nullptr;
std::vector<uint64_t> g_talk, g_win;
int16_t g_talkResult = 0, g_winResult = 0;

void RecordFrame() {
  if (g_frames) g_frames->push_back(ScreenHash());
}

// Stands in for the chapter script: the two scenes, nothing handed over.
int16_t PlayBothScenes() {
  g_frames = &g_talk;
  g_talkResult = DlgScene10();
  g_frames = &g_win;
  g_winResult = PlayWinSceneA();
  g_frames = nullptr;
  return -1;
}

// One hash of a run of frames.
uint64_t RunHash(const std::vector<uint64_t>& frames) {
  return FrameHash(reinterpret_cast<const uint8_t*>(frames.data()), frames.size() * sizeof(uint64_t));
}

TEST(Battle1Scenes, TheWolfTalkAndTheVictoryShowTheirFrames) {
  TempDir dir;
  ResetMachineForTest();
  for (auto& e : fs::directory_iterator(GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || name.substr(name.size() - 4) != ".bin")
      fs::copy_file(e.path(), name, fs::copy_options::overwrite_existing);
  }
  StgFileDesc desc;
  desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
  desc.slots[6] = MakeStgSlot(17, 1, 0, "MIREL DEMO");
  desc.slots[6].state.MusicOn = 0;
  ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
  SetChapter(PlayBothScenes, 124);
  g_talk.clear();
  g_win.clear();
  SceneFrameHook = RecordFrame;
  std::vector<std::string> words = {"VUNA.bin", "-K", "MIREL", "DEMO"};
  std::vector<char*> argv = ArgvOf(words);
  EXPECT_EQ(RunProgram(ChapMain, 4, argv.data()), 0);
  SceneFrameHook = nullptr;
  ResetMusicForTest();
  ResetGfxForTest();
  ResetPaceForTest();
  DosCloseAll();

  EXPECT_EQ(g_talkResult, -1);
  EXPECT_EQ(g_winResult, -1);
  // Seven turns, each its picture and then the mouth and eyes line by line.
  EXPECT_GT(g_talk.size(), 7u * 3);
  EXPECT_EQ(RunHash(g_talk), 0x63272ddb5511c946ull) << g_talk.size() << " frames";
  // The victory: the portrait, the mouth and whole-face frames, the eight
  // steps of the slide-out.
  EXPECT_EQ(g_win.size(), 1u + 2 + 8);
  EXPECT_EQ(RunHash(g_win), 0xd68416a878171958ull) << g_win.size() << " frames";
}

}  // namespace
