// VUNQ on the game folder's own data, in the process: the finale's text
// page and what each state leaves in working slot 6.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "chapters/vunq/script.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint64_t> g_frames;
int g_starts = 0;

// The display as the frame before the last one left it.
struct ShownRec {
  std::vector<uint8_t> vram, dac;
  uint8_t on = 0;
};
// A two-frame window: RecordFrame moves slot 1 down to slot 0 and puts the newest frame in slot 1.
// After the finale slot 1 is the black screen and slot 0 the text page before it.
ShownRec g_shown[2];

void RecordFrame() {
  g_frames.push_back(ScreenHash());
  g_shown[0] = g_shown[1];
  g_shown[1] = {std::vector<uint8_t>(Machine().vram, Machine().vram + 64000),
                std::vector<uint8_t>(Machine().dac, Machine().dac + 768), Machine().displayOn};
}

// Takes the place of starting another program: it counts the request in g_starts and answers -1,
// so a test sees a hand-over without one taking place.
int NoExec(const char*, int, const char* const*) {
  ++g_starts;
  return -1;
}

class VunqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    for (const char* f :
         {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "SITE.PIC", "ZOV.PIC", "MIREL.DLG"})
      fs::copy_file(std::string(GAME_DIR) + "/" + f, f, fs::copy_options::overwrite_existing);
    SetExecHook(NoExec);
    SetChapter(RunStory36And38, 124);
    g_frames.clear();
    g_starts = 0;
  }
  void TearDown() override {
    SceneFrameHook = nullptr;
    SetExecHook(nullptr);
    ResetMusicForTest();
    ResetGfxForTest();
    ResetPaceForTest();
    DosCloseAll();
  }
  // Plays one whole program run from a fresh save whose working slot 6 holds the given state. The
  // 17 there is the slot's NextProg, which a test can look for afterwards to see that the slot was
  // left as it was.
  int Run(int16_t location, int16_t story) {
    desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    desc.slots[6] = MakeStgSlot(location, story, 17, "MIREL DEMO");
    EXPECT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    std::vector<std::string> words = {"VUNQ.bin", "-K", "MIREL", "DEMO"};
    std::vector<char*> argv = ArgvOf(words);
    SceneFrameHook = RecordFrame;
    return RunProgram(CutMain, 4, argv.data());
  }
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(VunqTest, TheFinaleEndsTheGameOnItsClosingText) {
  ASSERT_EQ(Run(110, 38), 0);
  EXPECT_EQ(g_starts, 0) << "nothing follows the finale";
  EXPECT_EQ(Machine().mode, 3) << "the display back in text mode";
  const StgState s = SlotAfterRun(desc, "MIREL.STG", 6);
  EXPECT_EQ(s.Story, 38) << "nothing written";
  EXPECT_EQ(s.NextProg, 17);
  // The last frames: the closing text faded in, then faded out to black.
  ASSERT_GE(g_frames.size(), 3u);
  // Three zero bytes for each of the 320 x 200 pixels, 192000 in all, hashed to compare with the
  // last recorded screen.
  const std::vector<uint8_t> black(320 * 200 * 3, 0);
  EXPECT_EQ(g_frames.back(), FrameHash(black.data(), black.size()));
  const ShownRec& text = g_shown[0];
  ASSERT_EQ(text.vram.size(), 64000u);
  // The run has already gone back to text mode, so the kept pixels, palette and display switch are
  // put back into the machine, with mode 0x13, before the golden comparison.
  memcpy(Machine().vram, text.vram.data(), 64000);
  memcpy(Machine().dac, text.dac.data(), 768);
  Machine().displayOn = text.on;
  Machine().mode = 0x13;
  EXPECT_TRUE(MatchesGoldenFrame("finale-text", 0x91f9994737ad5b01)) << "the closing text page";
}

TEST_F(VunqTest, OtherStatesEndTheGameUnwritten) {
  // The first two fail on Story at the right location; the third has a Story that would play, 36,
  // but at the wrong location.
  for (auto [location, story] : {std::pair<int16_t, int16_t>{110, 37}, {110, 40}, {14, 36}}) {
    ASSERT_EQ(Run(location, story), 0);
    const std::string before = ReadFileBytes("MIREL.STG");
    EXPECT_EQ(g_starts, 0);
    EXPECT_TRUE(g_frames.empty()) << "nothing played at " << location << "/" << story;
    const StgState s = SlotAfterRun(desc, "MIREL.STG", 6);
    EXPECT_EQ(s.Story, story);
    // The framework sets up and tears down once per test, not per state. This pair gives the next
    // state a fresh machine, and the last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

}  // namespace
