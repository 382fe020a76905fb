// The story's places and the things drawn into its pictures.
#include "tools/content/art/scenery.h"

#include <cstring>

#include "tools/content/art/landscape.h"

namespace {

const double kPi = 3.14159265358979;

// Rounds to the nearest of n shades: t = 0.5 with n = 16 gives 0.5 * 15 + 0.5 = 8, so first + 8. A
// t outside 0..1 is held at the first or last shade, so callers need not clamp it.
uint8_t Ramp(uint8_t first, int n, double t) {
  return static_cast<uint8_t>(first + std::clamp(static_cast<int>(t * (n - 1) + 0.5), 0, n - 1));
}

// A ridge of hills or mountains from base up by amp, filled down to the bottom.
void Ridge(Canvas& c, double base, double amp, double freq, uint32_t seed, uint8_t ramp, int n, bool sharp) {
  // Two phases from the seed, each 0 to 6.27 (almost a full turn), so another seed shifts the
  // waves against each other and gives another outline.
  const double ph = ArtHash(seed, 1) % 628 / 100.0, ph2 = ArtHash(seed, 2) % 628 / 100.0;
  for (int x = 0; x < c.w; ++x) {
    // The weights 0.6, 0.3 and 0.1 add up to 1, so v stays in -1..1 and the top between base - amp
    // and base.
    double v = std::sin(x * freq + ph) * 0.6 + std::sin(x * freq * 2.3 + ph2) * 0.3 + std::sin(x * freq * 5.1) * 0.1;
    // The sharp form replaces v. 1 - |sin| has a kink where the sine crosses zero, which makes the
    // pointed peaks. Here v can reach 1.2, so a peak may stand up to 1.1 * amp above base: leave
    // that much room over a sharp ridge.
    if (sharp) v = 1 - std::abs(std::sin(x * freq + ph)) * 1.6 + std::sin(x * freq * 3.7 + ph2) * 0.2;
    const int top = static_cast<int>(base - amp * (0.5 + 0.5 * v));
    // Starts at row 0 when the peak is above the picture, but the shade still counts from the true
    // top: one step every 5 rows (12 rows down is ramp + 2), held at ramp + n - 1. Each column is
    // filled to the bottom, so whatever lies in front must be painted after the ridge.
    for (int y = std::max(0, top); y < c.h; ++y)
      c.Set(x, y, static_cast<uint8_t>(ramp + std::min(n - 1, (y - top) / 5 + ((x + y) % 7 == 0))));
  }
}

// Snow on the tops of what stands out against the sky above line y.
void SnowCaps(Canvas& c, uint8_t sky0, uint8_t skyN, int depth) {
  // Looks down each column for the first sky pixel with something else right under it. Sky is
  // known only by its colour range, so this has to run after the sky and the ridge are painted,
  // and before anything that should stay free of snow.
  for (int x = 0; x < c.w; ++x)
    for (int y = 1; y < c.h; ++y) {
      const uint8_t above = c.Get(x, y - 1), here = c.Get(x, y);
      if (above >= sky0 && above <= skyN && !(here >= sky0 && here <= skyN)) {
        // The cap is 0 to 2 pixels shorter than depth, by column, for a ragged lower edge: depth 5
        // gives 3 to 5. The first three pixels are kWhite, the rest one shade on.
        for (int k = 0; k < depth - static_cast<int>(ArtHash(x, y) % 3); ++k) c.Set(x, y + k, kWhite + (k > 2));
        // One cap to a column. Without the break, sky showing again further down would start a
        // second one.
        break;
      }
    }
}

// A cloud is five overlapping flat ellipses in a row, the second and fourth raised. With s = 10
// their centres lie 8 apart and the whole reaches 26 pixels to either side of cx, so a cloud near
// the side is cut off by it.
void Clouds(Canvas& c, int n, int y0, int y1, uint32_t seed, uint8_t colour) {
  for (int k = 0; k < n; ++k) {
    // The centre's row lies in y0..y1 - 1. The max keeps the modulus from being zero when the band
    // is empty; all clouds then sit on row y0.
    const double cx = ArtHash(seed, 20, k) % c.w, cy = y0 + ArtHash(seed, 21, k) % std::max(1, y1 - y0);
    const double s = 8 + ArtHash(seed, 22, k) % 14;
    for (int b = 0; b < 5; ++b) c.Ellipse(cx + (b - 2) * s * 0.8, cy - (b % 2) * s * 0.3, s, s * 0.45, colour);
  }
}

// Covers the rows from 180 down, and only in pictures at least 200 high; a lower one is left as it
// is even when the caller asks for the strip.
void Strip(Canvas& c) {
  if (c.h >= 200) c.VRamp(0, 180, c.w, c.h - 180, kNight + 1, 3);
}

// The ground takes shades ramp + 4 to ramp + 13 and the blades ramp + 2, + 5 or + 8, so ramp needs
// 14 usable shades from where it starts.
void Grass(Canvas& c, int y0, uint8_t ramp, uint32_t seed) {
  c.VRamp(0, y0, c.w, c.h - y0, ramp + 4, 10);
  for (int k = 0; k < c.w * (c.h - y0) / 25; ++k) {
    const int x = ArtHash(seed, 70, k) % c.w, y = y0 + ArtHash(seed, 71, k) % std::max(1, c.h - y0);
    // Blades grow with the distance below y0, which gives the depth: at y0 a blade rises 2 rows,
    // 40 rows lower it rises 4.
    c.Line(x, y, x + static_cast<int>(ArtHash(seed, 72, k) % 3) - 1, y - 2 - (y - y0) / 20, ramp + 2 + (k % 3) * 3);
  }
}

// With cycle set, the colour is one of the eight cycling entries, chosen by the row plus a seventh
// of the column, so the bands slope: row 10, column 21 gives (10 + 3) & 7 = 5. Otherwise the
// shades are fixed ones, kSky + 3 to kSky + 11, going up with depth, with a speckle one shade
// higher.
void Water(Canvas& c, int x, int y, int w, int h, bool cycle) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      c.Set(i, j,
            cycle ? static_cast<uint8_t>(kCycle + ((j + i / 7) & 7))
                  : static_cast<uint8_t>(kSky + 3 + ((j - y) * 8 / std::max(1, h)) + ((i + j * 3) % 11 == 0)));
}

// x is the left end and y the foot; h runs up to the top of the red beam, and the grey one goes h
// / 10 above that and 3 pixels past each end. For w = 110 the posts are 11 wide and start at x +
// 18 and x + 81, leaving 18 on both sides.
void Torii(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x + w / 6, y - h, w / 10, h, kRed + 6);
  c.Fill(x + w - w / 6 - w / 10, y - h, w / 10, h, kRed + 6);
  c.Fill(x, y - h, w, h / 10 + 1, kRed + 8);
  c.Fill(x - 3, y - h - h / 10, w + 6, h / 10 + 1, kGrey + 2);
  c.Fill(x + w / 8, y - h + h / 4, w * 3 / 4, h / 14 + 1, kRed + 5);
}

// The shaft is drawn column by column, its brightness following half a sine wave from 0.3 at the
// edges to 0.9 in the middle, so it looks round. Both end slabs lie inside the height h and are
// drawn last, over the shaft.
void Pillar(Canvas& c, int x, int y, int w, int h, uint8_t ramp) {
  for (int i = 0; i < w; ++i) {
    // The max avoids dividing zero by zero for a shaft one pixel wide.
    const double t = static_cast<double>(i) / std::max(1, w - 1);
    c.Fill(x + i, y, 1, h, Ramp(ramp, 16, 0.3 + 0.6 * std::sin(t * kPi)));
  }
  c.Fill(x - 3, y, w + 6, 5, ramp + 12);
  c.Fill(x - 3, y + h - 5, w + 6, 5, ramp + 6);
}

}  // namespace

// Fills row by row: finds where the line through the pixel centres crosses the edges and colours
// from the leftmost crossing up to, but not including, the rightmost. The corners may come in any
// order. For (0,0), (10,0), (0,10) row 4 is tested at 4.5, crosses at 0 and 5.5, and colours x = 0
// to 5.
void FillTriangle(Canvas& c, double x0, double y0, double x1, double y1, double x2, double y2, uint8_t colour) {
  const int top = static_cast<int>(std::floor(std::min({y0, y1, y2}))),
            bottom = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
  for (int y = top; y <= bottom; ++y) {
    // Started the wrong way round, so that a row that crosses no edge leaves lo above hi and the
    // loop below draws nothing.
    double lo = 1e9, hi = -1e9;
    const double py = y + 0.5;
    const double xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int e = 0; e < 3; ++e) {
      const double ax = xs[e], ay = ys[e], bx = xs[(e + 1) % 3], by = ys[(e + 1) % 3];
      // Skips an edge with both ends on the same side of the row. That includes level edges, so by
      // - ay is not zero in the division below.
      if ((py < ay) == (py < by)) continue;
      const double ix = ax + (py - ay) * (bx - ax) / (by - ay);
      lo = std::min(lo, ix);
      hi = std::max(hi, ix);
    }
    for (int x = static_cast<int>(std::lround(lo)); x < static_cast<int>(std::lround(hi)); ++x) c.Set(x, y, colour);
  }
}

// ---- Things --------------------------------------------------------------------

void DrawPerson(Canvas& c, int x, int y, int h, uint8_t cloth, int step, bool sword, uint8_t hair) {
  // The figure is laid out on a height of 40 units and u is the pixels to a unit. Y counts units
  // up from the feet at y, X units sideways from the middle at x; at h = 20, Y(32) is 16 pixels
  // above the feet.
  const double u = h / 40.0;
  auto Y = [&](double v) { return y - static_cast<int>(v * u); };
  auto X = [&](double v) { return x + static_cast<int>(v * u); };
  // A walk of four steps: for step 0, 1, 2, 3 the sine is 0, 1, 0, -1, so at h = 40 the feet swing
  // by 0, 4, 0 and -4 pixels. Further steps repeat this.
  const int sw = static_cast<int>(std::lround(std::sin(step * kPi / 2) * 4 * u));
  const int thick = u > 0.9 ? 2 : 1;
  // Legs with their shoes, the coat, the belt, the arms, the head.
  for (int d = 0; d < thick; ++d) {
    // The two legs swing in opposite directions by sw. They start 16 units up, and the coat, drawn
    // next, comes down to about 14 and hides their tops.
    c.Line(x - 1 + d, Y(16), x - 1 + d - sw, y - 1, kEarth + 2);
    c.Line(x + 1 + d, Y(16), x + 1 + d + sw, y - 1, kEarth + 4);
  }
  c.Fill(x - 2 - sw, y - 1, thick + 2, 1, kGrey + 2);
  c.Fill(x + sw, y - 1, thick + 2, 1, kGrey + 2);
  const int coat = std::max(1, static_cast<int>(18 * u));
  for (int j = 0; j < coat; ++j) {
    const double t = static_cast<double>(j) / coat;
    // The coat widens downwards, from 3.2 units each side at the shoulders to nearly 5.8 at the
    // hem; the max keeps very small figures visible.
    const int half = std::max(1, static_cast<int>((3.2 + t * 2.6) * u));
    // t stays below 1, so the shades run from cloth + 1 to cloth + 5: cloth needs at least five
    // shades after it.
    c.Fill(x - half + 1, Y(32) + j, 2 * half, 1, static_cast<uint8_t>(cloth + 1 + static_cast<int>(t * 5)));
    c.Set(x - half + 1, Y(32) + j, static_cast<uint8_t>(cloth + 5));
  }
  c.Fill(X(-3), Y(22), std::max(2, static_cast<int>(7 * u)), std::max(1, static_cast<int>(u)), kEarth + 1);
  for (int d = 0; d < thick; ++d) {
    // Each arm moves by half of sw against the leg on its own side, as in a natural walk. The
    // hands below use the same offsets and must change with them.
    c.Line(X(-4) + d, Y(30), X(-5) + sw / 2 + d, Y(19), static_cast<uint8_t>(cloth + 3));
    c.Line(X(4) + d, Y(30), X(6) - sw / 2 + d, Y(19), static_cast<uint8_t>(cloth + 2));
  }
  c.Ellipse(X(-5) + sw / 2 + 0.5, Y(19) + 0.5, u + 0.3, u + 0.3, kSkin + 6);
  c.Ellipse(X(6) - sw / 2 + 0.5, Y(19) + 0.5, u + 0.3, u + 0.3, kSkin + 6);
  if (sword) {
    c.Line(X(6), Y(20), X(14), Y(36), kWhite + 2);
    c.Line(X(5), Y(18), X(8), Y(22), kGold + 8);
  }
  c.Fill(X(-1), Y(33), std::max(2, static_cast<int>(2 * u)), std::max(1, static_cast<int>(2 * u)), kSkin + 5);  // neck
  c.Ball(x + 0.5, y - 35.5 * u, 3.6 * u + 0.5, 4 * u + 0.5, kSkin + 3, 11);
  // Drawn after the head, which it covers from the crown down to about the brow.
  c.Ellipse(x + 0.5, y - 38 * u, 4 * u + 0.6, 2.4 * u + 0.5, hair);
  // Eyes only from h = 48 up; below that the head is too small for them. They come last so that
  // the hair cannot cover them.
  if (u >= 1.2) {
    c.Set(X(-1.5), Y(35.5), kBlack);
    c.Set(X(1.5), Y(35.5), kBlack);
  }
}

void DrawDragon(Canvas& c, int x, int y, int s, int phase, uint8_t ramp) {
  // A wing beat of four phases: level, up, level, down for phase 0, 1, 2, 3.
  const double wing = std::sin(phase * kPi / 2) * 0.5;  // -0.5 .. 0.5
  // Body and tail as a chain of balls.
  for (int k = 0; k < 12; ++k) {
    // t runs from the thin tail at the left to the thick chest at the right, the balls growing
    // from 0.03 s to 0.09 s in half-width. Adding the phase to the sine makes the body ripple as
    // the wings beat. The dragon always faces right.
    const double t = k / 11.0;
    c.Ball(x - s * 0.45 + t * s * 0.7, y + std::sin(t * 5 + phase) * s * 0.04, s * (0.03 + 0.06 * t),
           s * (0.03 + 0.05 * t), ramp, 12);
  }
  c.Ball(x + s * 0.3, y - s * 0.04, s * 0.09, s * 0.07, ramp + 2, 12);  // head
  c.Set(x + static_cast<int>(s * 0.33), y - static_cast<int>(s * 0.06), kGold + 15);
  c.Line(x + static_cast<int>(s * 0.28), y - static_cast<int>(s * 0.1), x + static_cast<int>(s * 0.2),
         y - static_cast<int>(s * 0.18), kGold + 10);
  // Two wings: membranes from the back, raised or lowered by the phase,
  // with dark ribs.
  for (int side = 1; side >= 0; --side) {
    // With s = 100 the tip of the near wing (side 0) is 40 above y when raised, 15 above when
    // level and 10 below when lowered. The far wing (side 1) is set to the right, 4 higher and two
    // shades off, and is drawn first so that the near one overlaps it.
    const double tipY = y - s * 0.5 * (0.5 + wing) + s * 0.1 + (side ? -s * 0.04 : 0);
    const double tipX = x - s * 0.1 + (side ? s * 0.14 : 0);
    const double r0 = x - s * 0.16 + (side ? s * 0.08 : 0), r1 = x + s * 0.06 + (side ? s * 0.08 : 0);
    FillTriangle(c, r0, y, r1, y, tipX, tipY, static_cast<uint8_t>(ramp + 5 + side * 2));
    // The second membrane shares the edge from r0 to the tip with the first, so the two join
    // without a gap, and trails back to the left of the tip.
    FillTriangle(c, r0, y, tipX, tipY, tipX - s * 0.22, tipY + s * 0.12, static_cast<uint8_t>(ramp + 4 + side * 2));
    for (int k = 0; k < 3; ++k)
      c.Line(static_cast<int>(r0 + (r1 - r0) * k / 3), y, static_cast<int>(tipX - s * 0.08 * k),
             static_cast<int>(tipY + s * 0.04 * k), static_cast<uint8_t>(ramp + 1));
  }
}

void DrawFlame(Canvas& c, int x, int y, int h, int phase) {
  // Three flames inside one another on the same foot, drawn from the largest so that the inner
  // ones stay visible. For h = 50 they are 50, 36 and 22 high.
  for (int layer = 0; layer < 3; ++layer) {
    const double hh = h * (1.0 - layer * 0.28), ww = h * (0.32 - layer * 0.08);
    const uint8_t col = layer == 0 ? kRed + 8 : layer == 1 ? kSunset + 11 : kGold + 14;
    for (int j = 0; j < static_cast<int>(hh); ++j) {
      const double t = j / hh;  // 0 at the foot
      // The sway is multiplied by t, so the foot stays where it is and the tip moves most. The
      // phase shifts the wave, which gives the frames of a flicker.
      const double wob = std::sin(t * 9 + phase * 2.1 + layer) * ww * 0.25 * t;
      // The square root keeps the flame broad low down and closes it quickly at the tip.
      const double half = ww * std::sqrt(std::max(0.0, 1 - t)) * (1 - t * 0.3);
      c.Fill(static_cast<int>(x + wob - half), y - j, std::max(1, static_cast<int>(half * 2)), 1, col);
    }
  }
}

// Paints from the outside in: the rays, four rings that get smaller and brighter, a white core.
// The rays all start at the centre, so drawing them later would cover the disc. turn rotates them,
// in radians.
void DrawGlow(Canvas& c, int x, int y, int r, uint8_t ramp, int rays, double turn) {
  for (int k = 0; k < rays; ++k) {
    const double a = turn + k * 2 * kPi / rays;
    c.Line(x, y, x + static_cast<int>(std::cos(a) * r * 1.6), y + static_cast<int>(std::sin(a) * r * 1.6), ramp + 10);
    c.Line(x + 1, y, x + 1 + static_cast<int>(std::cos(a) * r * 1.3), y + static_cast<int>(std::sin(a) * r * 1.3),
           ramp + 13);
  }
  // The largest ring, of radius r, has brightness 0.4 and the smallest, of r / 4, has 0.85; in the
  // opposite order the large one would hide the rest.
  for (int ring = 4; ring >= 1; --ring)
    c.Ellipse(x + 0.5, y + 0.5, r * ring / 4.0, r * ring / 4.0, Ramp(ramp, 16, 1.0 - ring * 0.15));
  c.Ellipse(x + 0.5, y + 0.5, r * 0.3, r * 0.3, kWhite);
}

void DrawStarStone(Canvas& c, int x, int y, int r) {
  for (int j = -r; j <= r; ++j) {
    // A diamond taller than wide: for r = 12 it is 25 rows high and 17 wide at the middle, 9 wide
    // six rows above or below it.
    const int half = (r - std::abs(j)) * 2 / 3;
    // Slanting bands two pixels wide, in the cycling colours only, so the stone glitters while the
    // palette turns. Adding 16 keeps the sum from going negative for r up to 16; beyond that the
    // division would round the other way and make one band uneven.
    for (int i = -half; i <= half; ++i) c.Set(x + i, y + j, static_cast<uint8_t>(kCycle + ((i + j + 16) / 2 & 7)));
  }
  // The facet lines are fixed whites over the cycling body, so the shape holds still while the
  // colours move.
  c.Line(x - r * 2 / 3, y, x + r * 2 / 3, y, kWhite + 1);
  c.Line(x, y - r, x, y + r, kWhite + 2);
  c.Set(x - 1, y - r / 2, kWhite);
}

void DrawTree(Canvas& c, int x, int y, int h, bool pine, uint8_t leaves) {
  // y is the foot of the tree. The trunk goes up half the height and must come first, as the
  // leaves cover its top.
  c.Fill(x - std::max(1, h / 16), y - h / 2, std::max(2, h / 8), h / 2, kEarth + 2);
  if (pine) {
    for (int tier = 0; tier < 3; ++tier) {
      // The three tiers start h / 5 apart but are twice that high, so each lower one covers the
      // bottom half of the one above. For h = 50 they begin 50, 40 and 30 above the foot, and the
      // last ends at 10, leaving the trunk bare below.
      const int top = y - h + tier * h / 5, bottom = top + h * 2 / 5;
      for (int j = top; j < bottom; ++j) {
        // One pixel to each side at the tip of a tier, about h / 5 at its bottom. Left and right
        // of the trunk are three shades apart, for light from one side.
        const int half = (j - top) * h / 5 / std::max(1, bottom - top) + 1;
        for (int i = -half; i <= half; ++i) c.Set(x + i, j, static_cast<uint8_t>(leaves + 3 + (i < 0 ? 0 : 3) + tier));
      }
    }
  } else {
    c.Ball(x, y - h * 0.62, h * 0.34, h * 0.32, leaves, 14);
    c.Ball(x - h * 0.22, y - h * 0.5, h * 0.2, h * 0.18, leaves, 12);
    c.Ball(x + h * 0.22, y - h * 0.52, h * 0.2, h * 0.18, leaves, 12);
  }
}

// x is the left wall and y the foot; h is the wall alone, and the roof rises another h / 2 + 2
// rows above it. The shaded right edge uses wall - 3, so wall has to lie at least three shades
// into its ramp.
void DrawHouse(Canvas& c, int x, int y, int w, int h, uint8_t wall, uint8_t roof, bool lit) {
  c.Fill(x, y - h, w, h, wall);
  c.Fill(x + w - 2, y - h, 2, h, static_cast<uint8_t>(wall - 3));
  // The eaves stick out 3 pixels on each side and every row is 2 narrower. With w = 35 and h = 20
  // the roof goes from 41 to 17 wide over 13 rows. A house much taller than wide would bring the
  // row width below zero.
  for (int k = 0; k <= h / 2 + 2; ++k)
    c.Fill(x - 3 + k, y - h - k, w + 6 - 2 * k, 1, static_cast<uint8_t>(roof + (k % 3 == 0)));
  c.Fill(x + w / 2 - 2, y - h / 2, 5, h / 2, kEarth + 3);
  c.Fill(x + 3, y - h + 3, std::max(3, w / 6), std::max(3, h / 4), lit ? kGold + 14 : kSky + 4);
}

void DrawCastle(Canvas& c, int x, int y, int w, int h, uint8_t ramp, bool lit, uint32_t seed) {
  c.Fill(x, y - h / 2, w, h / 2, ramp + 2);
  // Three to five towers; at least three also means that the spacing below does not divide by
  // zero.
  const int towers = 3 + static_cast<int>(ArtHash(seed, 5) % 3);
  for (int k = 0; k < towers; ++k) {
    // Spaces the towers so that the first is flush with the left side and the last with the right:
    // w = 120 with three towers gives towers 20 wide at 0, 50 and 100.
    const int tw = w / (towers * 2), tx = x + k * (w - tw) / (towers - 1);
    // Between h / 2 and h, so no tower is lower than the main block.
    const int th = h / 2 + static_cast<int>(ArtHash(seed, 6, k) % (h / 2 + 1));
    c.Fill(tx, y - th, tw, th, ramp + 3 + (k % 2));
    for (int j = 0; j < tw / 2 + 3; ++j) c.Fill(tx - 2 + j, y - th - j, tw + 4 - 2 * j, 1, ramp + 1);
    // A window every 14 rows, about two in three lit and the others dark. k * 9 + win gives each
    // tower its own pattern.
    if (lit)
      for (int win = 0; win < th / 14; ++win)
        c.Fill(tx + tw / 2 - 1, y - th + 8 + win * 14, 2, 4, ArtHash(seed, 7, k * 9 + win) % 3 ? kGold + 13 : ramp + 1);
  }
  for (int i = x; i < x + w; i += 6) c.Fill(i, y - h / 2 - 3, 3, 3, ramp + 2);
  c.Fill(x + w / 2 - w / 14, y - h / 5, w / 7, h / 5, kBlack);
}

// x, y is the middle of the blossom, and the stem hangs 12 pixels below it. open goes from 0, a
// bud, to 1, full bloom: the petals move from 1.5 out to 5.5 pixels and grow with it. At 0.7 they
// stand 4.3 out.
void DrawFlower(Canvas& c, int x, int y, double open, uint8_t petal) {
  c.Line(x, y, x, y + 12, kGreen + 5);
  c.Ellipse(x + 3, y + 8, 3, 1.5, kGreen + 7);
  const int petals = 6;
  for (int k = 0; k < petals; ++k) {
    const double a = k * 2 * kPi / petals;
    const double d = 1.5 + 4 * open;
    c.Ball(x + std::cos(a) * d, y + std::sin(a) * d * 0.8, 1 + 2.5 * open, 1 + 2 * open, petal, 8);
  }
  c.Ellipse(x + 0.5, y + 0.5, 1.5 + open, 1.5 + open, kGold + 14);
}

void DrawBolt(Canvas& c, int x, int y0, int y1, uint32_t seed) {
  int px = x, py = y0;
  for (int k = 0; py < y1; ++k) {
    // Each piece goes 8 to 15 rows down and up to 8 pixels sideways. The minimum of 8 makes the
    // loop end, and the min stops the last piece exactly at y1. With y0 at or below y1 nothing is
    // drawn.
    const int nx = px + static_cast<int>(ArtHash(seed, 80, k) % 17) - 8,
              ny = std::min(y1, py + 8 + static_cast<int>(ArtHash(seed, 81, k) % 8));
    for (int d = -1; d <= 1; ++d) c.Line(px + d, py, nx + d, ny, d ? kSky + 13 : kWhite);
    px = nx;
    py = ny;
  }
}

void DrawBurst(Canvas& c, int x, int y, int r, uint8_t ramp, uint32_t seed) {
  const int rays = 14;
  for (int k = 0; k < rays; ++k) {
    // The rays are about 0.45 radians apart and each is turned by at most 0.3, so the burst looks
    // uneven but its rays keep their order.
    const double a = k * 2 * kPi / rays + (ArtHash(seed, k) % 10) / 30.0;
    // Dotted rays, every second pixel, starting a third of the way out and losing brightness to
    // half the ramp at the end. r must be at least 1, as the shade divides by it.
    for (int d = r / 3; d <= r; d += 2)
      c.Set(x + static_cast<int>(std::cos(a) * d), y + static_cast<int>(std::sin(a) * d),
            Ramp(ramp, 16, 1.0 - 0.5 * d / r));
    c.Ellipse(x + std::cos(a) * r, y + std::sin(a) * r, 1.2, 1.2, kWhite);
  }
}

void DrawStars(Canvas& c, int x, int y, int w, int h, int n, uint32_t seed) {
  for (int k = 0; k < n; ++k) {
    const int sx = x + static_cast<int>(ArtHash(seed, 90, k) % std::max(1, w)),
              sy = y + static_cast<int>(ArtHash(seed, 91, k) % std::max(1, h));
    c.Set(sx, sy, static_cast<uint8_t>(kGrey + 10 + ArtHash(seed, 92, k) % 6));
    // Every ninth star, the first included, becomes a larger one with four dimmer points around
    // it.
    if (k % 9 == 0) {
      c.Set(sx - 1, sy, kGrey + 9);
      c.Set(sx + 1, sy, kGrey + 9);
      c.Set(sx, sy - 1, kGrey + 9);
      c.Set(sx, sy + 1, kGrey + 9);
    }
  }
}

// ---- Places ------------------------------------------------------------------------

Canvas DrawPlace(int place, int w, int h, uint32_t seed, bool strip) {
  // Every place is painted from back to front, so the order of calls within a case decides what
  // hides what. Everything irregular comes from ArtHash with the seed, a number for the purpose
  // and k: the same arguments give the same picture again, and a new element should take its own
  // number or it will line up with another.
  Canvas c(w, h, kClear);
  const int hz = h * 55 / 100;  // the horizon of most places
  switch (place) {
    case kValley:
    case kValleyDusk:
    case kValleyNight:
    case kGarden: {
      // A seed whose landscape is a clear day (the dusk is painted over it).
      uint32_t s = seed * 7;
      while ((ArtHash(s, 1) % 4 == 0) != (place == kValleyNight) || ArtHash(s, 2) % 3 == 0) ++s;
      // Replaces the whole canvas, so nothing may be painted before it. s passes the night test
      // only for kValleyNight, the same test as SeedOf in places.cpp, and the last argument asks
      // for water only in the garden.
      c = Landscape(w, h, s, place == kGarden);
      if (place == kValleyDusk) {
        // Sunset light over the sky whatever the seed chose.
        for (int y = 0; y < hz; ++y)
          for (int x = 0; x < w; ++x) {
            const uint8_t v = c.Get(x, y);
            // Stretches the 15 sky shades over 16 of sunset: shade 7 stays 7, shade 14 becomes 15.
            // Only sky colours change, so the hills and clouds in other ramps keep theirs.
            if (v >= kSky && v < kSky + 15) c.Set(x, y, static_cast<uint8_t>(kSunset + (v - kSky) * 15 / 14));
          }
      }
      for (int k = 0; k < 3; ++k)
        DrawHouse(c, w / 8 + k * w / 3 + static_cast<int>(ArtHash(seed, 40, k) % 20), h * 78 / 100 + k * 3, w / 9,
                  h / 10, kEarth + 12, kRed + 5 + k, place != kValley && place != kGarden);
      break;
    }
    case kForest:
    case kForestPath: {
      const bool path = place == kForestPath;
      c.VRamp(0, 0, w, h, path ? kGreen + 6 : kGreen, 8);
      // Far trunks, then the canopy, then near trees.
      for (int k = 0; k < 14; ++k) {
        const int tx = static_cast<int>(ArtHash(seed, 1, k) % w);
        c.Fill(tx, 0, 4 + k % 4, h, static_cast<uint8_t>(kGreen + 3 + k % 3));
      }
      for (int k = 0; k < 40; ++k)
        c.Ball(ArtHash(seed, 2, k) % w, ArtHash(seed, 3, k) % (h / 3), 14 + k % 12, 10 + k % 8, kGreen + (path ? 2 : 0),
               10);
      // Light shafts.
      for (int k = 0; k < 4; ++k) {
        const int sx = static_cast<int>(ArtHash(seed, 4, k) % w);
        for (int y = 0; y < h * 3 / 4; ++y)
          for (int i = 0; i < 6; ++i)
            if ((i + y) % 3 == 0) c.Set(sx + i + y / 4, y, kGold + 13);
      }
      // Laid over the lower ends of the trunks and light shafts, so it has to follow them.
      c.VRamp(0, h * 7 / 10, w, h * 3 / 10, kGreen + 4, 8);
      if (path)
        for (int y = h * 7 / 10; y < h; ++y) {
          // The path widens towards the viewer: at 320 x 200 it is 20 wide at row 140, and before
          // the bottom it is wider than the picture.
          const int half = (y - h * 7 / 10) * w / (h * 3 / 5) + 10;
          c.Fill(w / 2 - half, y, 2 * half, 1, static_cast<uint8_t>(kEarth + 9 + ((y / 3) % 2)));
        }
      for (int k = 0; k < 5; ++k) {
        const int tx = static_cast<int>(ArtHash(seed, 5, k) % w);
        DrawTree(c, tx, h * 8 / 10 + static_cast<int>(ArtHash(seed, 6, k) % 20),
                 h / 2 + static_cast<int>(ArtHash(seed, 7, k) % (h / 4)), k % 2, kGreen);
      }
      for (int k = 0; k < 30; ++k)
        DrawFlower(c, ArtHash(seed, 8, k) % w, h * 3 / 4 + ArtHash(seed, 9, k) % (h / 5), 0.7,
                   k % 2 ? kPink + 6 : kGold + 8);
      break;
    }
    case kCamp: {
      c.VRamp(0, 0, w, hz, kSunset, 16, false);
      Ridge(c, hz, h * 0.2, 0.02, seed, kStone + 1, 6, true);
      // May start 10 rows below the horizon because the ridge has already filled everything
      // beneath itself; without the ridge a bare band would show here.
      c.VRamp(0, hz + 10, w, h - hz - 10, kEarth + 2, 8);
      for (int k = 0; k < 4; ++k) {  // tents
        const int tx = w / 10 + k * w / 4, ty = hz + 30 + (k % 2) * 12, tw = w / 6, th = h / 6;
        // Each row has a left and a right half in two shades, growing from nothing at the top to
        // the full width at the ground, so the tent seems to have an edge towards the viewer.
        for (int j = 0; j < th; ++j) {
          const int half = j * tw / 2 / th;
          c.Fill(tx + tw / 2 - half, ty - th + j, half, 1, static_cast<uint8_t>(kRed + 5 + k % 2));
          c.Fill(tx + tw / 2, ty - th + j, half, 1, static_cast<uint8_t>(kRed + 3 + k % 2));
        }
        c.Fill(tx + tw / 2 - 3, ty - th / 2, 6, th / 2, kBlack);
        c.Line(tx + tw / 2, ty - th - 6, tx + tw / 2, ty - th, kEarth + 4);
        c.Fill(tx + tw / 2, ty - th - 6, 7, 4, kGold + 10);
      }
      c.Fill(w / 2 - 16, h * 85 / 100, 32, 4, kEarth + 1);
      DrawFlame(c, w / 2, h * 85 / 100, h / 7, static_cast<int>(seed % 4));
      for (int k = 0; k < 8; ++k) c.Fill(w * k / 8, h * 70 / 100 - 10, 3, 18, kEarth + 5);  // stakes
      break;
    }
    case kVolcano: {
      c.VRamp(0, 0, w, hz, kRed, 12);
      for (int k = 0; k < 30; ++k)
        c.Ellipse(ArtHash(seed, 1, k) % w, ArtHash(seed, 2, k) % hz, 10 + k % 9, 4, kRed + 2 + k % 3);
      // The burning mountain.
      for (int y = h / 6; y < h; ++y) {
        // The cone is 16 wide at the crater and gains 3 pixels a row on average.
        const int half = (y - h / 6) * 3 / 2 + 8;
        c.Fill(w / 2 - half, y, 2 * half, 1, static_cast<uint8_t>(kGrey + 2 + (y % 9 == 0)));
      }
      DrawGlow(c, w / 2, h / 6, h / 14, kSunset, 10);
      // One stream runs left, one straight down, one right. They drift 0.9 pixels a row against
      // the cone's 1.5, so even with their sway they stay on the mountain.
      for (int k = 0; k < 3; ++k)  // lava streams
        for (int y = h / 6; y < h * 3 / 4; ++y)
          c.Fill(w / 2 + static_cast<int>((y - h / 6) * (k - 1) * 0.9 + std::sin(y * 0.1 + k) * 5), y, 3, 1,
                 kSunset + 12 - (y % 4));
      Ridge(c, h * 0.82, h * 0.12, 0.03, seed + 9, kGrey + 1, 4, true);
      for (int k = 0; k < 6; ++k)
        DrawFlame(c, ArtHash(seed, 3, k) % w, h * 88 / 100 + static_cast<int>(ArtHash(seed, 4, k) % 12),
                  12 + static_cast<int>(ArtHash(seed, 5, k) % 16), k);
      for (int k = 0; k < 60; ++k) c.Set(ArtHash(seed, 6, k) % w, ArtHash(seed, 7, k) % h, kGold + 12);  // embers
      break;
    }
    case kMarsh: {
      c.VRamp(0, 0, w, hz, kTeal, 8);
      Ridge(c, hz, h * 0.08, 0.03, seed, kTeal + 2, 4, false);
      c.VRamp(0, hz + 5, w, h - hz - 5, kGreen + 1, 6);
      for (int k = 0; k < 6; ++k) {
        const int px = static_cast<int>(ArtHash(seed, 1, k) % w),
                  py = hz + 15 + static_cast<int>(ArtHash(seed, 2, k) % (h / 3));
        c.Ellipse(px, py, 20 + k * 4, 5 + k, kTeal + 4);
        c.Ellipse(px - 3, py - 1, 10 + k * 2, 2, kTeal + 7);
      }
      for (int k = 0; k < 4; ++k) {  // dead trees
        const int tx = static_cast<int>(ArtHash(seed, 3, k) % w), ty = hz + 30 + k * 10;
        c.Fill(tx, ty - h / 3, 3, h / 3, kEarth);
        for (int b = 0; b < 4; ++b)
          c.Line(tx + 1, ty - h / 3 + b * 10, tx + (b % 2 ? 14 : -14), ty - h / 3 + b * 10 - 8, kEarth);
      }
      for (int k = 0; k < 60; ++k) {  // reeds
        const int rx = static_cast<int>(ArtHash(seed, 4, k) % w),
                  ry = h * 2 / 3 + static_cast<int>(ArtHash(seed, 5, k) % (h / 4));
        c.Line(rx, ry, rx + 1, ry - 10, kGreen + 6);
        c.Fill(rx + 1, ry - 13, 2, 4, kEarth + 3);
      }
      // Each row of dots starts at another column, and a hash keeps about a third of them, so the
      // fog shows no grid. It is drawn last, over the trees and reeds.
      for (int y = hz - 10; y < hz + 30; y += 2)  // fog
        for (int x = (y * 7) % 5; x < w; x += 3)
          if (ArtHash(x, y, seed) % 3 == 0) c.Set(x, y, kTeal + 9);
      break;
    }
    case kGate:
    case kMountainRoad: {
      c.VRamp(0, 0, w, hz, kSky, 15);
      Clouds(c, 3, 8, hz / 2, seed, kGrey + 14);
      Ridge(c, hz, h * 0.3, 0.012, seed, kStone + 3, 8, true);
      // The range covers all 15 shades of the sky above; if one were left out, the sky itself
      // would be taken for a peak and get the snow.
      SnowCaps(c, kSky, kSky + 14, 5);
      // Comes after the snow so that these nearer hills stay green.
      Ridge(c, hz + h * 0.1, h * 0.1, 0.02, seed + 3, kGreen + 2, 6, false);
      c.VRamp(0, h * 7 / 10, w, h * 3 / 10, kEarth + 4, 8);
      if (place == kGate) {
        const int gx = w / 2 - w / 5, gw = w * 2 / 5, gy = h * 78 / 100, gh = h / 2;
        // Blocks 10 wide in courses 6 high. Adding 5 in every second course turns odd into even,
        // so the two shades swap places from course to course; the first row of each course is
        // three shades lower, as the joint.
        for (int y = gy - gh; y < gy; ++y)
          for (int x = gx; x < gx + gw; ++x)
            c.Set(x, y,
                  static_cast<uint8_t>(kStone + 6 + ((x / 10 + ((y / 6) % 2) * 5) % 2) * 2 + (y % 6 == 0 ? -3 : 0)));
        // The ellipse makes the round top of the opening, and the rectangle below squares it off
        // down to the ground.
        c.Ellipse(w / 2, gy - gh / 3, gw / 4.0, gh / 2.2, kBlack);
        c.Fill(w / 2 - gw / 4, gy - gh / 3, gw / 2, gh / 3, kBlack);
        c.Fill(gx - 4, gy - gh - 6, gw + 8, 6, kStone + 12);
        for (int k = 0; k < 6; ++k)
          c.Fill(gx + 2, gy + k * 4, gw - 4, 4, static_cast<uint8_t>(kStone + 9 - k));  // steps
        DrawTree(c, gx - 20, gy, h / 3, true);
        DrawTree(c, gx + gw + 20, gy, h / 3, true);
      } else {
        for (int y = h * 7 / 10; y < h; ++y) {
          const int cx = w / 2 + static_cast<int>(std::sin(y * 0.05) * 30);
          const int half = (y - h * 7 / 10) / 2 + 6;
          c.Fill(cx - half, y, 2 * half, 1, kEarth + 10);
        }
        for (int k = 0; k < 6; ++k) DrawTree(c, (k * w / 6 + 20) % w, h * 8 / 10 + (k % 3) * 8, h / 4, true);
      }
      break;
    }
    case kSnowCity:
    case kSnowPeak: {
      c.VRamp(0, 0, w, hz, kWhite + 4, 10, false);
      Ridge(c, hz, h * 0.3, 0.015, seed, kStone + 6, 8, true);
      SnowCaps(c, kWhite, kWhite + 14, 10);
      c.VRamp(0, h * 68 / 100, w, h * 32 / 100, kWhite, 6);
      if (place == kSnowCity) {
        DrawCastle(c, w / 6, h * 75 / 100, w * 2 / 3, h / 3, kStone + 4, true, seed);
        // Starts at kWhite + 4 because the first pass left kWhite and kWhite + 1 on the ridge;
        // those must now count as something that stands out, not as sky. Where a tower rises above
        // the ridge, it gets the cap.
        SnowCaps(c, kWhite + 4, kWhite + 14, 3);
        for (int k = 0; k < 4; ++k)
          DrawHouse(c, k * w / 4 + 6, h * 88 / 100, w / 8, h / 12, kStone + 10, kWhite + 2, true);
      } else {
        for (int k = 0; k < 7; ++k)
          DrawTree(c, ArtHash(seed, 1, k) % w, h * 80 / 100 + (k % 3) * 6, h / 5, true, kTeal);
      }
      for (int k = 0; k < 200; ++k) c.Set(ArtHash(seed, 2, k) % w, ArtHash(seed, 3, k) % h, kWhite);  // snowflakes
      break;
    }
    case kCastle:
    case kRampart:
    case kTowerTop: {
      c.VRamp(0, 0, w, hz + 20, place == kTowerTop ? kRed : kNight, place == kTowerTop ? 6 : 10);
      DrawStars(c, 0, 0, w, hz, w / 3, seed);
      if (place == kTowerTop)
        c.Ball(w * 0.72, h * 0.2, h * 0.12, h * 0.12, kRed + 6, 10);
      else
        c.Ball(w * 0.8, h * 0.15, h * 0.07, h * 0.07, kGrey + 8, 8);
      Clouds(c, 4, 10, hz / 2, seed, kNight + 5);
      if (place == kCastle) {
        Ridge(c, hz + 10, h * 0.15, 0.02, seed, kNight + 1, 4, true);
        DrawCastle(c, w / 4, hz + 10, w / 2, h / 2, kNight + 1, true, seed);
        c.VRamp(0, h * 7 / 10, w, h * 3 / 10, kNight + 1, 4);
        for (int y = h * 7 / 10; y < h; ++y)
          c.Fill(w / 2 - 10 - (y - h * 7 / 10) / 2, y, 20 + (y - h * 7 / 10), 1, kStone + 3);
      } else if (place == kRampart) {
        // seed + 1 gives this distant castle other towers than kCastle has for the same seed. Its
        // foot is hidden by the rampart painted next.
        DrawCastle(c, w / 2, hz, w / 2, h / 3, kNight + 2, true, seed + 1);
        for (int y = h * 6 / 10; y < h; ++y)
          for (int x = 0; x < w; ++x)
            c.Set(x, y, static_cast<uint8_t>(kStone + 2 + ((x / 12 + (y / 7) % 2) % 2) + (y % 7 == 0 ? -1 : 1)));
        for (int x = 0; x < w; x += 20) c.Fill(x, h * 6 / 10 - 10, 12, 10, kStone + 3);
        for (int k = 0; k < 3; ++k) {
          c.Fill(30 + k * 110, h * 6 / 10 - 40, 3, 40, kEarth + 2);
          DrawFlame(c, 31 + k * 110, h * 6 / 10 - 40, 12, k);
        }
      } else {
        for (int y = h * 6 / 10; y < h; ++y) c.Fill(0, y, w, 1, static_cast<uint8_t>(kGrey + 2 + ((y / 6) % 2)));
        for (int x = 0; x < w; x += 24) c.Fill(x, h * 6 / 10 - 14, 14, 14, kGrey + 3);
        DrawStarStone(c, w / 2, h * 6 / 10 - 30, 12);
        // The glow goes over the stone. Its disc has a radius of 8 against the stone's 12, so the
        // upper and lower points still show outside it.
        DrawGlow(c, w / 2, h * 6 / 10 - 30, 8, kPurple, 12);
      }
      break;
    }
    case kThrone:
    case kHall: {
      const bool dark = place == kThrone;
      const uint8_t wall = dark ? kNight : kGold;
      c.VRamp(0, 0, w, h * 2 / 3, wall, dark ? 6 : 10);
      // Floor in perspective tiles.
      for (int y = h * 2 / 3; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Rows below the far edge of the floor, plus 4 so that the first row does not divide by
          // zero. A tile is d / 8 pixels wide, 5 at d = 40, and 400 / d makes the rows of tiles
          // lower with distance, which gives the perspective.
          const double d = (y - h * 2 / 3 + 4.0);
          const int u = static_cast<int>((x - w / 2) * 8 / d + 100), v = static_cast<int>(400 / d);
          c.Set(x, y,
                static_cast<uint8_t>((dark ? kPurple : kStone + 6) + ((u + v) % 2) * 2 +
                                     std::min(3, static_cast<int>(d / 20))));
        }
      for (int k = 0; k < 4; ++k) {
        // The first two pillars are placed from the left wall, the other two from the right: w =
        // 320 gives 20, 70, 262 and 212. Their bases reach 6 rows onto the floor, so the floor
        // must be painted first.
        const int px = k < 2 ? 20 + k * 50 : w - 20 - (k - 1) * 50 + 12;
        Pillar(c, px, 10, 16, h * 2 / 3 - 4, dark ? kStone : kStone + 2);
        if (dark)
          DrawFlame(c, px + 8, 34, 10, k);
        else
          c.Fill(px + 2, 30, 12, 40, kRed + 6 + (k % 2));
      }
      // The throne or the high window at the back.
      if (dark) {
        c.Fill(w / 2 - 20, h / 3, 40, h / 3, kPurple + 2);
        c.Fill(w / 2 - 26, h / 3 - 20, 52, 24, kPurple + 4);
        c.Fill(w / 2 - 14, h / 2, 28, 8, kRed + 4);
        DrawGlow(c, w / 2, h / 3 - 8, 6, kPurple, 8);
      } else {
        c.Ellipse(w / 2, h / 4, 30, 30, kSky + 12);
        c.Fill(w / 2 - 30, h / 4, 60, h / 4, kSky + 12);
        c.Line(w / 2, h / 4 - 30, w / 2, h / 2, kGold + 4);
        c.Line(w / 2 - 30, h / 3, w / 2 + 30, h / 3, kGold + 4);
        c.Fill(w / 2 - 40, h * 2 / 3 - 6, 80, 6, kRed + 7);
      }
      break;
    }
    case kRiver: {
      c = Landscape(w, h, seed * 3 + 11, false);
      // Covers the landscape from 72% down. The stilts below start at 70% and are drawn
      // afterwards, so they stand in the water.
      Water(c, 0, h * 72 / 100, w, h * 28 / 100, true);
      for (int k = 0; k < 4; ++k) {
        const int hx = 10 + k * w / 4;
        DrawHouse(c, hx, h * 70 / 100, w / 7, h / 8, kEarth + 11, kStone + 5, false);
        for (int p = 0; p < 3; ++p) c.Fill(hx + p * 12, h * 70 / 100, 2, 14, kEarth + 2);  // stilts
      }
      for (int k = 0; k < 2; ++k) {  // boats
        // The range w - 40 keeps the hull, 36 wide, inside the picture; w must therefore be more
        // than 40.
        const int bx = static_cast<int>(ArtHash(seed, 1, k) % (w - 40)), by = h * 85 / 100 + k * 8;
        for (int j = 0; j < 5; ++j) c.Fill(bx + j, by + j, 36 - 2 * j, 1, kEarth + 4);
        c.Line(bx + 18, by, bx + 18, by - 18, kEarth + 2);
        for (int j = 0; j < 14; ++j) c.Fill(bx + 19, by - 18 + j, j / 2 + 1, 1, kWhite + 2);
      }
      break;
    }
    case kHermitage: {
      c.VRamp(0, 0, w, hz, kSky + 2, 13);
      Clouds(c, 5, 10, hz, seed, kWhite + 1);
      Ridge(c, h * 0.45, h * 0.25, 0.02, seed, kStone + 4, 8, true);
      // A second bank of clouds between the two ridges: in front of the mountains, but behind the
      // near hills painted next.
      Clouds(c, 4, hz - 10, hz + 10, seed + 5, kWhite);
      Ridge(c, h * 0.72, h * 0.12, 0.025, seed + 2, kGreen + 2, 8, false);
      DrawHouse(c, w * 2 / 3, h * 74 / 100, w / 5, h / 7, kEarth + 9, kGrey + 4, true);
      DrawTree(c, w * 2 / 3 - 20, h * 75 / 100, h / 3, true, kGreen);
      for (int k = 0; k < 3; ++k) {  // bamboo
        const int bx = 20 + k * 9;
        for (int y = h / 3; y < h * 8 / 10; ++y)
          c.Set(bx, y, static_cast<uint8_t>(kGreen + 8 + ((y % 14) == 0 ? -5 : 0)));
        c.Line(bx, h / 3 + 20, bx + 10, h / 3 + 14, kGreen + 9);
      }
      break;
    }
    case kShrine:
    case kShrineNight: {
      if (place == kShrineNight)
        c.VRamp(0, 0, w, hz, kNight, 10);
      else
        c.VRamp(0, 0, w, hz, kSky + 1, 14);
      if (place == kShrineNight) DrawStars(c, 0, 0, w, hz, w / 2, seed);
      if (place == kShrine) Clouds(c, 3, 10, hz / 2, seed, kGrey + 14);
      Ridge(c, hz, h * 0.15, 0.02, seed, place == kShrine ? kGreen + 1 : kNight + 2, 6, false);
      c.VRamp(0, hz + 10, w, h - hz - 10, place == kShrine ? kStone + 8 : kStone + 3, 6);
      for (int k = 0; k < 8; ++k)
        c.Fill(w / 2 - 60 + k * 4, h * 85 / 100 - k * 6, 120 - k * 8, 6, static_cast<uint8_t>(kStone + 10 - k / 2));
      Torii(c, w / 2 - 55, h * 86 / 100, 110, h / 2);
      c.Fill(w / 2 - 12, h * 85 / 100 - 56, 24, 8, kStone + 12);
      // With radius 9 the lowest point lies 57 rows above the foot line, just over the slab whose
      // top is at 56. Move the two together.
      DrawStarStone(c, w / 2, h * 85 / 100 - 66, 9);
      for (int k = 0; k < 2; ++k) {
        const int lx = k ? w - 40 : 30;
        c.Fill(lx, h * 75 / 100, 10, 30, kStone + 9);
        c.Fill(lx - 3, h * 75 / 100 - 6, 16, 6, kStone + 12);
        c.Fill(lx + 3, h * 75 / 100 + 4, 4, 5, kGold + 14);
      }
      break;
    }
    case kSkyTemple: {
      c.VRamp(0, 0, w, h, kSky + 4, 11);
      DrawGlow(c, w / 5, h / 6, h / 12, kGold, 12);
      Clouds(c, 8, h / 2, h * 9 / 10, seed, kWhite + 1);
      Clouds(c, 6, h * 3 / 4, h, seed + 1, kWhite);
      const int tx = w / 2, ty = h * 6 / 10;
      for (int tier = 0; tier < 3; ++tier) {
        // Each tier is 30 narrower and 30 higher than the one below: 120, 90 and 60 wide. Body and
        // roof together take just over 30 rows, so each tier rests on the roof beneath it;
        // changing one height means changing the step.
        const int tw = 120 - tier * 30, top = ty - tier * 30;
        c.Fill(tx - tw / 2 + 8, top - 22, tw - 16, 22, kRed + 7);
        for (int k = 0; k < 10; ++k) c.Fill(tx - tw / 2 - 8 + k, top - 22 - k, tw + 16 - 2 * k, 1, kGold + 6 + (k % 3));
      }
      c.Fill(tx - 60, ty, 120, 8, kStone + 12);
      break;
    }
    case kIllusion: {
      c.VRamp(0, 0, w, h, kPurple, 8);
      // From the largest ring to the smallest, as each covers the middle of the one before.
      for (int r = std::max(w, h); r > 0; r -= 14)
        c.Ellipse(w * 0.6, h * 0.4, r * 1.2, r * 0.8, static_cast<uint8_t>(kPurple + (r / 14) % 6));
      for (int k = 0; k < 14; ++k) {  // floating shapes
        const int sx = static_cast<int>(ArtHash(seed, 1, k) % w),
                  sy = static_cast<int>(ArtHash(seed, 2, k) % (h * 3 / 4));
        const int s = 5 + static_cast<int>(ArtHash(seed, 3, k) % 12);
        if (k % 3 == 0)
          c.Ball(sx, sy, s, s, kPink, 16);
        else if (k % 3 == 1)
          for (int j = 0; j < s; ++j) c.Fill(sx - j / 2, sy + j, j + 1, 1, kTeal + 8 + j % 4);
        else
          c.Fill(sx, sy, s, s, kGold + 8);
      }
      for (int y = h * 3 / 4; y < h; ++y)
        for (int x = 0; x < w; ++x)
          c.Set(x, y, static_cast<uint8_t>(((x / 16 + y / 8) % 2) ? kPurple + 6 : kNight + 3));
      break;
    }
    case kCave: {
      c.VRamp(0, 0, w, h, kStone, 5);
      for (int k = 0; k < 30; ++k) {  // stalactites
        const int sx = static_cast<int>(ArtHash(seed, 1, k) % w),
                  sl = 10 + static_cast<int>(ArtHash(seed, 2, k) % (h / 4));
        // Narrows from sl / 3 + 1 pixels at the roof to a single one at the tip.
        for (int j = 0; j < sl; ++j) c.Fill(sx - (sl - j) / 6, j, (sl - j) / 3 + 1, 1, kStone + 3 + (k % 3));
      }
      for (int r = 6; r >= 1; --r)
        c.Ellipse(w / 2, h * 0.58, w * 0.05 * r, h * 0.05 * r, static_cast<uint8_t>(kStone + r / 2));
      for (int k = 0; k < 14; ++k) {  // crystals in the cycling colours
        const int cx = static_cast<int>(ArtHash(seed, 3, k) % w),
                  cy = h * 6 / 10 + static_cast<int>(ArtHash(seed, 4, k) % (h / 4));
        DrawStarStone(c, cx, cy, 8 + k % 8);
        DrawStarStone(c, cx + 7, cy + 4, 5 + k % 4);
      }
      // The floor comes last and covers the lower parts of crystals that reach below 85%, so they
      // seem to grow out of it.
      c.VRamp(0, h * 85 / 100, w, h * 15 / 100, kStone + 2, 4);
      break;
    }
    case kNightField: {
      c.VRamp(0, 0, w, hz + 20, kNight, 12);
      DrawStars(c, 0, 0, w, hz, w, seed);
      c.Ball(w * 0.25, h * 0.18, h * 0.08, h * 0.08, kGold + 8, 8);
      Ridge(c, hz + 10, h * 0.1, 0.015, seed, kNight + 2, 4, false);
      Grass(c, h * 64 / 100, kNight + 1, seed);
      for (int k = 0; k < 25; ++k)
        c.Set(ArtHash(seed, 5, k) % w, h * 2 / 3 + ArtHash(seed, 6, k) % (h / 4), kGold + 15);  // fireflies
      break;
    }
    case kSea:
    default: {
      c.VRamp(0, 0, w, hz, kSunset, 16, false);
      // The centre is only 6 rows above the horizon, so most of the lower half of the sun goes
      // below it; the water painted afterwards hides that part, and the sun seems to set.
      c.Ball(w * 0.6, hz - 6, h * 0.1, h * 0.1, kGold + 8, 8);
      Clouds(c, 4, 10, hz / 2, seed, kSunset + 13);
      Water(c, 0, hz, w, h - hz, true);
      // The reflection: a bar every fourth row, one pixel shorter each time and shifted a little
      // from side to side.
      for (int y = hz; y < h; y += 4)
        c.Fill(static_cast<int>(w * 0.6 - 20 + (y % 8)), y, 40 - (y - hz) / 4, 1, kGold + 13);
      for (int y = h * 8 / 10; y < h; ++y) c.Fill(0, y, (y - h * 8 / 10) * 3, 1, kEarth + 12);
      break;
    }
  }
  // Last of all, so that the strip covers whatever the place has painted there.
  if (strip) Strip(c);
  return c;
}

// ---- Letters -------------------------------------------------------------------

namespace {
// Rows of each glyph, 5 bits each, most significant on the left.
struct Glyph {
  char ch;
  uint8_t rows[7];
};
// Capitals, digits and a few signs only. There are no small letters and no space, so text has to
// be given in capitals.
const Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'.', {0, 0, 0, 0, 0, 0, 4}},        {'-', {0, 0, 0, 14, 0, 0, 0}},
    {'*', {4, 21, 14, 31, 14, 21, 4}},   {'&', {12, 18, 20, 8, 21, 18, 13}},
};
// Gives null for a character without a glyph, which DrawWord takes as a blank.
const Glyph* FindGlyph(char ch) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return &g;
  return nullptr;
}
}  // namespace

// Each character takes 6 * scale, 5 for the glyph and 1 for the gap, and the gap after the last is
// taken off: two letters at scale 2 are 24 - 2 = 22 wide. Empty text is 0, not -scale. Characters
// without a glyph count too, as in DrawWord.
int WordWidth(const std::string& s, int scale) {
  return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale;
}

void DrawWord(Canvas& c, const std::string& s, int x, int y, int scale, uint8_t ink, uint8_t edge) {
  // All the edges first, then all the ink. An edge block reaches one pixel beyond its square on
  // every side, so in a single pass it would paint over ink already set next to it. With edge at
  // kTransp the first pass is left out.
  for (int pass = edge == kTransp ? 1 : 0; pass < 2; ++pass)
    for (size_t k = 0; k < s.size(); ++k) {
      const Glyph* g = FindGlyph(s[k]);
      // Nothing is drawn, but the position comes from k, so the next letter still leaves the gap.
      if (!g) continue;
      for (int r = 0; r < 7; ++r)
        for (int q = 0; q < 5; ++q) {
          if (!(g->rows[r] & (16 >> q))) continue;
          const int px = x + static_cast<int>(k) * 6 * scale + q * scale, py = y + r * scale;
          if (pass == 0)
            c.Fill(px - 1, py - 1, scale + 2, scale + 2, edge);
          else
            c.Ink(px, py, scale, scale, ink);
        }
    }
}

void DrawWordCentred(Canvas& c, const std::string& s, int cx, int cy, int maxW, int maxH, uint8_t ink, uint8_t edge) {
  // The largest scale from 1 to 8 that fits, with 2 pixels added each way for the edge. Three
  // letters in 100 x 20 get scale 2: 36 x 16 fits, while scale 3 needs 23 rows. Scale 1 is not
  // tested, so a long word may stick out of a small box.
  int scale = 1;
  while (WordWidth(s, scale + 1) + 2 <= maxW && 7 * (scale + 1) + 2 <= maxH && scale < 8) ++scale;
  DrawWord(c, s, cx - WordWidth(s, scale) / 2, cy - 7 * scale / 2, scale, ink, edge);
}
