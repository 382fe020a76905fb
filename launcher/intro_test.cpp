// The introduction's path move behind the background (PlaySprSeqBg), frame
// by frame on the scene fixture's pages.
#include "launcher/launcher.h"

#include "gfxlib/image.h"
#include "tests/support/fixtures/scene_fixture.h"

namespace {

using IntroPathTest = SceneTest;

// The picture moves right 4 pixels a step behind page A's background: it
// shows only through the background's holes (colour 255), the rest of
// each block is the background, and a hole with no picture behind it shows
// the clearing colour.
TEST_F(IntroPathTest, ThePictureMovesBehindTheBackgroundOneStepAUnit) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 0);
  auto hole = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
  for (int y = 56; y < 72; ++y)
    for (int x = 36; x < 72; ++x)
      if (hole(x, y)) PageA.buf[y * PageA.pitch + x] = 255;
  FillScreen(3);
  std::vector<uint8_t> sprite = MakeImg(8, 8, 50);
  sprite[4 + 9] = 255;  // one transparent pixel, at (1, 1)
  SetTransp(255);
  std::vector<PathStep> steps;
  for (int k = 0; k < 5; ++k) steps.push_back({static_cast<int16_t>(40 + 4 * k), 60, 12, 8, 4, 0});
  WaitTick64();
  const uint32_t t0 = NowTicks();
  PlaySprSeqBg(sprite.data(), steps.data(), static_cast<int16_t>(steps.size()), 7);
  EXPECT_EQ(NowTicks() - t0, 5u * 64);
  // The picture's last place is x 60..67; the blocks covered 40..67.
  for (int y = 60; y < 68; ++y)
    for (int x = 40; x < 68; ++x) {
      const bool picture = x >= 60 && !(x == 61 && y == 61);
      const uint8_t want = !hole(x, y) ? PageAt(PageA, x, y) : picture ? 50 : 7;
      EXPECT_EQ(ScreenAt(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(ScreenAt(39, 60), 3) << "outside every block the display is untouched";
  EXPECT_EQ(ScreenAt(40, 68), 3);
  // A block past the screen's right edge draws only what is on the screen.
  FillScreen(3);
  const PathStep edge[] = {{312, 190, 40, 40, 0, 0}};
  PlaySprSeqBg(sprite.data(), edge, 1, 7);
  for (int x = 312; x < 320; ++x) EXPECT_EQ(ScreenAt(x, 195), PageAt(PageA, x, 195)) << x;
  EXPECT_EQ(ScreenAt(311, 195), 3);
}

}  // namespace
