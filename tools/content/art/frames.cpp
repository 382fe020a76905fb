// Whole-screen pictures: the site and battle screen frames and the
// launcher's splash.
#include "tools/content/art/scenery.h"
#include "tools/content/canvas.h"

namespace {

Canvas SiteFrame() {
  Canvas c(320, 200, kClear);
  // Carved stone around the site picture (304 x 160 at 8,2).
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, static_cast<uint8_t>(kStone + 3 + ((x / 16 + y / 8) % 2) * 2 + ArtHash(x, y) % 2));
  c.Frame(7, 1, 306, 162, kStone + 14, kStone + 1);
  c.Fill(8, 2, 304, 160, kBlack);
  // The status strip under it: left half is the bar the walk clears (the
  // events' texts are shown on it); the right half the game's plate, the
  // star stone on either side of its name.
  c.Fill(0, 180, 320, 20, kNight + 2);
  c.Fill(0, 180, 160, 20, kClear);
  c.Frame(160, 180, 160, 20, kGold + 10, kGold + 2);
  c.VRamp(0, 164, 320, 16, kStone + 2, 8);
  c.VRamp(161, 181, 158, 18, kNight + 1, 5, false);
  DrawWord(c, "MIREL", 240 - WordWidth("MIREL", 2) / 2, 183, 2, kGold + 14, kGold + 2);
  for (int x : {180, 300}) DrawStarStone(c, x, 190, 7);
  return c;
}

Canvas BattleFrame() {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 200, kNight, 10);
  for (int k = 0; k < 40; ++k)
    c.Set(static_cast<int>(ArtHash(k, 1) % 320), static_cast<int>(ArtHash(k, 2) % 200), kGold + 12);
  c.Frame(55, 3, 210, 122, kGold + 14, kGold + 3);
  c.Fill(56, 4, 208, 120, kBlack);
  // The step text box and the two hit-point bar rows. The texts start at
  // (136, 148) and run up to the screen's right edge; the box holds the
  // block (83, 130, 155 x 49) that the pause clears and reaches that edge.
  c.Fill(83, 130, 236, 49, kClear);
  c.Frame(82, 129, 238, 51, kStone + 12, kStone + 2);
  c.Fill(20, 184, 120, 12, kNight + 1);
  c.Fill(183, 184, 120, 12, kNight + 1);
  c.Frame(20, 184, 120, 12, kGreen + 10, kGreen + 2);
  c.Frame(183, 184, 120, 12, kRed + 12, kRed + 2);
  return c;
}

Canvas Splash() {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 200, kNight, 16);
  for (int r = 90; r > 0; r -= 6) c.Ellipse(160, 100, r * 1.6, r, static_cast<uint8_t>(kPurple + (r / 12) % 8));
  c.Ball(160, 100, 60, 60, kGold, 16);
  for (int k = 0; k < 120; ++k)
    c.Set(static_cast<int>(ArtHash(k, 5) % 320), static_cast<int>(ArtHash(k, 6) % 200), kWhite);
  return c;
}

Canvas SiteFrameKind(int, int, int) { return SiteFrame(); }
Canvas BattleFrameKind(int, int, int) { return BattleFrame(); }
Canvas SplashKind(int, int, int) { return Splash(); }

}  // namespace

PICTURE_KIND("siteframe", SiteFrameKind);
PICTURE_KIND("battleframe", BattleFrameKind);
PICTURE_KIND("splash", SplashKind);
