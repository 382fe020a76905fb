// Landscapes and the pictures made of them: scenes, backgrounds, windows,
// site pictures and battle views.
#include "tools/content/art/landscape.h"

// Picks come from ArtHash of the seed with a different constant for each feature, so changing one
// constant reshuffles only that feature. Painting runs back to front, and later layers cover
// earlier ones.
Canvas Landscape(int w, int h, uint32_t seed, bool water) {
  Canvas c(w, h, kClear);
  // Night() repeats this exact test to find a night seed, so the two must change together.
  const bool night = ArtHash(seed, 1) % 4 == 0;
  const bool dusk = !night && ArtHash(seed, 2) % 3 == 0;
  // Lands at 55 to 69 percent of the height: rows 110 to 138 when h is 200.
  const int horizon = h * (55 + static_cast<int>(ArtHash(seed, 3) % 15)) / 100;
  if (night)
    c.VRamp(0, 0, w, horizon, kNight, 12);
  else if (dusk)
    c.VRamp(0, 0, w, horizon, kSunset, 16, false);
  else
    c.VRamp(0, 0, w, horizon, kSky, 15);
  if (night) {
    for (int k = 0; k < w * horizon / 300; ++k)
      c.Set(static_cast<int>(ArtHash(seed, 10, k) % w), static_cast<int>(ArtHash(seed, 11, k) % std::max(1, horizon)),
            static_cast<uint8_t>(kGrey + 10 + ArtHash(seed, 12, k) % 6));
    c.Ball(w * 0.78, horizon * 0.3, h * 0.07, h * 0.07, kGrey + 8, 8);
  } else {
    c.Ball(w * (0.15 + (ArtHash(seed, 4) % 60) / 100.0), horizon * 0.35, h * 0.09, h * 0.09, kGold + 6, 10);
  }
  // Clouds.
  for (int k = 0; k < 3 && !night; ++k) {
    // The three clouds sit at 15, 27 and 39 percent of the sky's height, four overlapping puffs
    // each.
    const double cx = static_cast<double>(ArtHash(seed, 20, k) % w), cy = horizon * (0.15 + 0.12 * k);
    for (int b = 0; b < 4; ++b) c.Ellipse(cx + b * h * 0.05, cy + (b % 2) * 2, h * 0.06, h * 0.03, kGrey + 14 - k);
  }
  // Far and near hills.
  for (int layer = 0; layer < 2; ++layer) {
    const double amp = h * (layer ? 0.10 : 0.16), base = horizon + (layer ? h * 0.08 : 0.0);
    const double f1 = 0.02 + (ArtHash(seed, 30, layer) % 20) / 1000.0, ph = ArtHash(seed, 31, layer) % 100;
    // The night shift of -4 below cancels the +4 here for the far hills and the near layer's own
    // +4, so neither index falls under its ramp's start.
    const uint8_t ramp = layer ? kGreen : (night ? kNight + 4 : kStone + 4);
    for (int x = 0; x < w; ++x) {
      // The bracket stays within 0.2 to 1.0, so a crest always rises above base. With h 200 the
      // far hills stand 6 to 32 rows over the horizon.
      const int top = static_cast<int>(base - amp * (0.6 + 0.4 * std::sin(x * f1 + ph) * std::cos(x * f1 * 0.37)));
      // Filling down to the bottom edge leaves no gap before the ground is painted over it. The
      // shade steps every 4 rows and stops at 7.
      for (int y = std::max(0, top); y < h; ++y)
        c.Set(x, y, static_cast<uint8_t>(ramp + std::min(7, (y - top) / 4) + (layer ? 4 : 0) - (night ? 4 : 0)));
    }
  }
  // Ground.
  const int ground = horizon + h * 18 / 100;
  c.VRamp(0, ground, w, h - ground, night ? kEarth : kEarth + 6, 8);
  if (water) {
    // A pond in the cycling colours: rows step through the eight colours.
    const double px = w * (0.3 + (ArtHash(seed, 40) % 40) / 100.0), py = ground + (h - ground) * 0.45;
    // With the centre 45 percent down the ground, this height keeps the pond between 15 and 75
    // percent of it.
    const double rx = w * 0.18, ry = (h - ground) * 0.3;
    for (int y = static_cast<int>(py - ry); y <= static_cast<int>(py + ry); ++y)
      for (int x = static_cast<int>(px - rx); x <= static_cast<int>(px + rx); ++x) {
        const double dx = (x - px) / rx, dy = (y - py) / ry;
        // The mask keeps the index within the eight cycling colours, and x / 6 slants the bands: x
        // 60, y 170 gives 180 & 7 = 4.
        if (dx * dx + dy * dy <= 1) c.Set(x, y, static_cast<uint8_t>(kCycle + ((y + x / 6) & 7)));
      }
  }
  // Trees.
  const int trees = 2 + static_cast<int>(ArtHash(seed, 50) % 4);
  for (int k = 0; k < trees; ++k) {
    const int tx = static_cast<int>(ArtHash(seed, 51, k) % w), ty = ground + static_cast<int>(ArtHash(seed, 52, k) % 8);
    // For h 200 this is 40 to 65 rows. The + 1 keeps the modulus above zero for very low pictures.
    const int th = h / 5 + static_cast<int>(ArtHash(seed, 53, k) % (h / 8 + 1));
    c.Fill(tx - 2, ty - th / 2, 4, th / 2, kEarth + 2);
    // The crown spans about 33 to 97 percent of the tree's height, so it overlaps the trunk, which
    // ends at half.
    c.Ball(tx, ty - th * 0.65, th * 0.32, th * 0.32, kGreen, 14);
  }
  // A house for half the seeds.
  if (ArtHash(seed, 60) % 2) {
    // At w 320 the left wall falls at 192 to 256, so even the eaves end by column 304.
    const int hx = w * 3 / 5 + static_cast<int>(ArtHash(seed, 61) % (w / 5 + 1)), hw = w / 7, hh = h / 8;
    const int hy = ground - hh / 3;
    c.Fill(hx, hy, hw, hh, kStone + 10);
    // Each roof row is two pixels narrower than the one below: for 320 x 200, from 51 down to 23
    // over 15 rows.
    for (int k = 0; k <= hh / 2 + 2; ++k) c.Fill(hx - 3 + k, hy - k, hw + 6 - 2 * k, 1, kRed + 6);
    c.Fill(hx + hw / 2 - 2, hy + hh - hh / 2, 5, hh / 2, kEarth + 3);
    c.Fill(hx + 3, hy + 3, 4, 4, night ? kGold + 14 : kSky + 3);
  }
  return c;
}

namespace {

Canvas FullScene(int n, int w, int h) {
  Canvas c = Landscape(w, h, static_cast<uint32_t>(n) * 7 + 3, false);
  // The number large in a panel in the upper middle.
  const int pw = std::min(w - 16, 150), ph = std::min(h / 3, 60);
  c.Fill(w / 2 - pw / 2, 10, pw, ph, kNight + 2);
  c.Frame(w / 2 - pw / 2, 10, pw, ph, kGold + 12, kGold + 2);
  DrawNumberCentred(c, n, w / 2, 10 + ph / 2, pw - 8, ph - 8, kText, kBlack);
  return c;
}

Canvas Background(int n, int w, int h) {
  Canvas c = Landscape(w, h, static_cast<uint32_t>(n), ArtHash(n, 77) % 2 == 0);
  // The caption strip stays dark so the text colour reads on it.
  if (h >= 200) c.VRamp(0, 180, w, h - 180, kNight + 1, 3);
  DrawNumber(c, n, w - NumberWidth(n, 1) - 3, 2, 1, kText, kBlack);
  return c;
}

// Always 320 x 200, since the opening and its frame use fixed coordinates; the number at the top
// right stays outside the opening.
Canvas Window(int n) {
  Canvas c = Background(n, 320, 200);
  c.Fill(8, 0, 153, 200, kClear);
  c.Frame(7, 0, 155, 200, kGold + 10, kGold + 2);
  return c;
}

// A night over the water with the moon (kind "night"): the first night
// landscape from the picture's number on.
Canvas Night(int n, int w, int h) {
  // Neighbouring numbers whose search ends on the same seed give the same picture at equal size.
  uint32_t seed = static_cast<uint32_t>(n);
  while (ArtHash(seed, 1) % 4 != 0) ++seed;
  return Landscape(SizeOr(w, 320), SizeOr(h, 200), seed, true);
}

Canvas Full(int n, int w, int h) { return FullScene(n, SizeOr(w, 320), SizeOr(h, 200)); }
// The same for a picture drawn at 8,8.
Canvas Inset(int n, int w, int h) { return FullScene(n, SizeOr(w, 304), SizeOr(h, 184)); }
Canvas BackgroundKind(int n, int w, int h) { return Background(n, SizeOr(w, 320), SizeOr(h, 200)); }
Canvas WindowKind(int n, int, int) { return Window(n); }

// A site picture, with water in the cycling colours.
Canvas Site(int n, int w, int h) {
  Canvas c = Landscape(SizeOr(w, 320), SizeOr(h, 200), static_cast<uint32_t>(n) * 13 + 1, true);
  DrawNumber(c, n, 3, 3, 1, kText, kBlack);
  return c;
}

// A battle view.
Canvas View(int n, int w, int h) {
  Canvas c = Landscape(SizeOr(w, 320), SizeOr(h, 200), static_cast<uint32_t>(n) * 17 + 5, false);
  DrawNumber(c, n, 3, 3, 1, kText, kBlack);
  return c;
}

}  // namespace

PICTURE_KIND("full", Full);
PICTURE_KIND("inset", Inset);
PICTURE_KIND("night", Night);
PICTURE_KIND("background", BackgroundKind);
PICTURE_KIND("window", WindowKind);
PICTURE_KIND("site", Site);
PICTURE_KIND("view", View);
