// story4's scenes on the game folder's own data, in the process: the ford's
// sequence frame by frame and the face slide-out of SceneSt4B, whose blocks
// reach past the right edge of the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chapters/story4/script.h"
#include "engine/data/stg.h"
#include "engine/scene/pages.h"
#include "platform/machine.h"
#include "tests/support/fixtures/story_fixture.h"
#include "tests/support/testsupport.h"

namespace {

struct Shown {
  uint64_t hash;
  std::vector<uint8_t> vram;   // the display's 320 x 200 pixels
  std::vector<uint8_t> pageA;  // page A's 320 x 200 pixels while it exists
};
std::vector<Shown> g_shown;

void RecordFrame() {
  Shown s{ScreenHash(), std::vector<uint8_t>(Machine().vram, Machine().vram + 64000), {}};
  if (AniReady()) {
    s.pageA.resize(64000);
    for (int y = 0; y < 200; ++y) memcpy(&s.pageA[y * 320], PageA.buf + y * PageA.pitch, 320);
  }
  g_shown.push_back(std::move(s));
}

void StartRecording() {
  g_shown.clear();
  SceneFrameHook = RecordFrame;
}

class Story4Scenes : public StorySceneTest {};

TEST_F(Story4Scenes, TheFordSequenceShowsEachFrameOverTheLast) {
  StartRecording();
  ASSERT_EQ(SceneSt0C(), -1);
  ASSERT_EQ(g_shown.size(), 7u) << "frame 0 with the display on, then frames 1 to 6";
  const std::vector<uint64_t> first = [] {
    std::vector<uint64_t> h;
    for (const Shown& s : g_shown) h.push_back(s.hash);
    return h;
  }();
  // Frame 0 is the inset at 8,8 on the display cleared with colour 15.
  EXPECT_EQ(g_shown[0].vram[0], 15);
  EXPECT_EQ(g_shown[0].vram[319], 15);
  EXPECT_NE(g_shown[0].vram[8 * 320 + 8], 15);
  // Every later frame changes the picture only inside its part, the rest of
  // the screen staying what the frame before left.
  for (size_t k = 1; k < g_shown.size(); ++k) {
    EXPECT_NE(first[k], first[k - 1]) << "frame " << k << " shows something new";
    size_t changed = 0;
    for (size_t i = 0; i < 64000; ++i) changed += g_shown[k].vram[i] != g_shown[k - 1].vram[i];
    EXPECT_LT(changed, 64000u / 2) << "frame " << k << " is a part, not a new screen";
  }
  // The scene plays the same every time.
  g_shown.clear();
  ASSERT_EQ(SceneSt0C(), -1);
  ASSERT_EQ(g_shown.size(), first.size());
  for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(g_shown[k].hash, first[k]) << k;
}

TEST_F(Story4Scenes, TheSlideOutCarriesTheFaceOffTheScreenWithoutWrapping) {
  StartRecording();
  ASSERT_EQ(SceneSt4B(), -1);
  // The last eight frames are the slide-out's steps; the one before them
  // the last talk turn with portrait 528 at 110,15.
  ASSERT_GE(g_shown.size(), 9u);
  const Shown& before = g_shown[g_shown.size() - 9];
  const Shown& last = g_shown.back();
  ASSERT_EQ(last.pageA.size(), 64000u);
  // What the screen must show at the end: the turn's screen with the face's
  // block, 110..319 by 15..179, back to page A's background. A block cut at
  // the right edge by wrapping would spill into the next row's left part.
  std::vector<uint8_t> want = before.vram;
  for (int y = 15; y < 180; ++y)
    for (int x = 110; x < 320; ++x) want[y * 320 + x] = last.pageA[y * 320 + x];
  EXPECT_EQ(FrameHash(last.vram.data(), last.vram.size()), FrameHash(want.data(), want.size()));
  EXPECT_NE(before.hash, last.hash) << "the face has gone";
  // Step 0 redraws the face where it stands; each later step moves it on.
  for (size_t k = g_shown.size() - 7; k < g_shown.size(); ++k)
    EXPECT_NE(g_shown[k].hash, g_shown[k - 1].hash) << "step " << k - (g_shown.size() - 8);
}

}  // namespace
