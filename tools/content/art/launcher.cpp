// The launcher's pictures: the splash, the introduction's scenes, its small
// animals and the falling apple, the picture show's text box and frame.
#include "tools/content/art/scenery.h"

namespace {

// TESK.PIC's splash: the star stone over the maker's name.
Canvas Title(int, int, int) {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 200, kNight, 10);
  DrawStars(c, 0, 0, 320, 200, 160, 5);
  for (int r = 70; r > 0; r -= 7)
    c.Ellipse(160, 80, r * 1.5, r * 0.9, static_cast<uint8_t>(kNight + 2 + (70 - r) / 10));
  DrawGlow(c, 160, 80, 30, kGold, 16, 0.1);
  DrawStarStone(c, 160, 80, 26);
  DrawWordCentred(c, "MIREL", 160, 148, 200, 30, kGold + 14, kGold + 2);
  DrawWord(c, "PRESENTS", 160 - WordWidth("PRESENTS", 1) / 2, 172, 1, kGrey + 12, kTransp);
  return c;
}

// The valley at dawn, and the game's name that dissolves in over it.
Canvas Dawn(int, int, int) { return DrawPlace(kValleyDusk, 320, 200, 72, false); }
Canvas TitleWords(int, int, int) {
  Canvas c(320, 200, kTransp);
  DrawWordCentred(c, "MIREL", 160, 60, 300, 60, kGold + 13, kRed + 2);
  DrawWordCentred(c, "THE STAR STONE", 160, 104, 240, 18, kWhite, kNight + 1);
  DrawStarStone(c, 160, 140, 14);
  return c;
}

// 68: the inside of the master's hut, a round window open (colour 15) in
// its left half; 69 rises behind it: the night sky and the moon over the peaks.
Canvas Hut(int, int, int) {
  Canvas c(320, 200, kClear);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, static_cast<uint8_t>(kEarth + 5 + ((x / 20) % 2) + ((x % 20) == 0 ? -3 : 0)));
  c.VRamp(0, 150, 320, 50, kEarth + 3, 6);
  c.Ellipse(84, 86, 66, 76, kEarth + 1);
  c.Ellipse(84, 86, 60, 70, kClear);
  c.Fill(82, 16, 4, 140, kEarth + 2);  // the lattice
  c.Fill(24, 84, 120, 4, kEarth + 2);
  // A lamp, a scroll on the wall, a low table.
  c.Fill(250, 40, 40, 70, kEarth + 13);
  c.Frame(250, 40, 40, 70, kEarth + 2, kEarth + 2);
  for (int k = 0; k < 6; ++k) c.Fill(258, 50 + k * 9, 24, 2, kGrey + 3);
  c.Fill(190, 150, 110, 8, kEarth + 8);
  c.Fill(196, 158, 6, 20, kEarth + 4);
  c.Fill(288, 158, 6, 20, kEarth + 4);
  DrawFlame(c, 210, 148, 10, 1);
  return c;
}
Canvas NightBehind(int, int w, int h) {
  w = SizeOr(w, 153);
  h = SizeOr(h, 195);
  Canvas c(w, h, kClear);
  c.VRamp(0, 0, w, h, kNight, 12);
  DrawStars(c, 0, 0, w, h, w, 69);
  c.Ball(w / 2.0, 40, 20, 20, kGold + 6, 10);
  for (int x = 0; x < w; ++x) {
    const int top = static_cast<int>(h * 0.62 - std::abs(std::sin(x * 0.04)) * 40);
    for (int y = top; y < h; ++y) c.Set(x, y, static_cast<uint8_t>(kNight + 3 + (y - top) / 12));
  }
  return c;
}

// The old master walking in (70, seen from the side) and turned to us (71).
Canvas Master(int n, int w, int h) {
  const bool side = n == 70;
  w = SizeOr(w, side ? 80 : 58);
  h = SizeOr(h, side ? 148 : 150);
  Canvas c(w, h, kTransp);
  const int cx = w / 2;
  for (int y = h / 4; y < h - 4; ++y) {  // the robe
    const double t = static_cast<double>(y - h / 4) / (h * 3 / 4);
    const int half = static_cast<int>(w * (side ? 0.18 : 0.22) + t * w * 0.18);
    c.Fill(cx - half, y, 2 * half, 1, static_cast<uint8_t>(kStone + 8 + static_cast<int>(t * 6)));
  }
  c.Fill(cx - 3, h / 4, 6, h * 3 / 4 - 4, kStone + 5);
  c.Ball(cx + (side ? -2 : 0), h * 0.16, w * (side ? 0.16 : 0.2), h * 0.08, kSkin + 4, 11);  // head
  for (int y = static_cast<int>(h * 0.19); y < h * 0.36; ++y)                                // the long white beard
    c.Fill(cx - (side ? 8 : 6) + (y % 3), y, side ? 10 : 12, 1, kWhite + (y % 4 == 0));
  c.Ellipse(cx, h * 0.1, w * 0.18, h * 0.035, kGrey + 14);
  if (side) {
    c.Set(cx - 8, static_cast<int>(h * 0.15), kBlack);
    c.Line(cx - 20, h / 5, cx - 26, h - 2, kEarth + 3);  // the staff
    c.Fill(cx - 24, h / 3, 8, 6, kSkin + 6);
  } else {
    c.Set(cx - 4, static_cast<int>(h * 0.15), kBlack);
    c.Set(cx + 4, static_cast<int>(h * 0.15), kBlack);
    c.Line(cx + w / 3, h / 6, cx + w / 3, h - 2, kEarth + 3);
    c.Fill(cx + w / 3 - 4, h / 3, 8, 6, kSkin + 6);
  }
  return c;
}

// 94: the village orchard, the apple tree's branch over x 146-170, the
// ground at row 128; 101 the sun, 102 a nest on the branch, 103 a butterfly.
Canvas Orchard(int, int, int) {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 128, kSky + 2, 13);
  for (int x = 0; x < 320; ++x) {
    const int top = static_cast<int>(100 - std::sin(x * 0.02) * 14);
    for (int y = top; y < 128; ++y) c.Set(x, y, static_cast<uint8_t>(kGreen + 8 + (y - top) / 6));
  }
  c.VRamp(0, 128, 320, 72, kGreen + 6, 8);
  for (int k = 0; k < 200; ++k) {
    const int x = static_cast<int>(ArtHash(k, 94) % 320), y = 128 + static_cast<int>(ArtHash(k, 95) % 72);
    c.Line(x, y, x + 1, y - 3, kGreen + 4);
  }
  c.Fill(208, 60, 14, 70, kEarth + 3);
  c.Fill(212, 60, 4, 70, kEarth + 5);
  c.Line(212, 70, 150, 64, kEarth + 3);
  c.Line(212, 71, 150, 65, kEarth + 3);
  c.Line(212, 72, 152, 66, kEarth + 2);
  c.Ball(200, 72, 48, 28, kGreen, 14);
  c.Ball(164, 62, 20, 12, kGreen + 1, 12);
  for (int k = 0; k < 8; ++k) c.Ball(182 + ArtHash(k, 3) % 50, 56 + ArtHash(k, 4) % 30, 3, 3, kRed + 8, 6);
  DrawHouse(c, 20, 128, 50, 30, kEarth + 12, kRed + 5, false);
  DrawTree(c, 290, 130, 60, true);
  return c;
}
Canvas Sun(int, int w, int h) {
  w = SizeOr(w, 56);
  h = SizeOr(h, 40);
  Canvas c(w, h, kTransp);
  DrawGlow(c, w / 2, h / 2, h / 3, kGold, 12);
  c.Set(w / 2 - 3, h / 2 - 2, kEarth + 2);
  c.Set(w / 2 + 3, h / 2 - 2, kEarth + 2);
  c.Line(w / 2 - 3, h / 2 + 3, w / 2 + 3, h / 2 + 3, kRed + 6);
  return c;
}
Canvas Nest(int, int w, int h) {
  w = SizeOr(w, 40);
  h = SizeOr(h, 24);
  Canvas c(w, h, kTransp);
  c.Ellipse(w / 2.0, h * 0.7, w * 0.45, h * 0.3, kEarth + 6);
  for (int k = 0; k < 8; ++k) c.Line(2 + k * 5, h - 4, 6 + k * 4, h / 2, kEarth + 3);
  for (int k = 0; k < 2; ++k) {
    c.Ball(w * 0.35 + k * 10, h * 0.4, 5, 5, kSky + 6, 8);
    c.Set(static_cast<int>(w * 0.35) + k * 10 + 2, static_cast<int>(h * 0.35), kBlack);
    c.Fill(static_cast<int>(w * 0.35) + k * 10 + 4, static_cast<int>(h * 0.4), 3, 2, kGold + 10);
  }
  return c;
}
Canvas Butterfly(int, int w, int h) {
  w = SizeOr(w, 20);
  h = SizeOr(h, 16);
  Canvas c(w, h, kTransp);
  c.Ellipse(w * 0.28, h * 0.35, w * 0.24, h * 0.3, kPink + 8);
  c.Ellipse(w * 0.72, h * 0.35, w * 0.24, h * 0.3, kPink + 8);
  c.Ellipse(w * 0.3, h * 0.72, w * 0.18, h * 0.22, kPurple + 5);
  c.Ellipse(w * 0.7, h * 0.72, w * 0.18, h * 0.22, kPurple + 5);
  c.Fill(w / 2 - 1, 2, 2, h - 4, kBlack);
  return c;
}

// 95-97: the cat under the house (open eyes, looking aside, shut eyes).
Canvas Cat(int n, int w, int h) {
  w = SizeOr(w, 22);
  h = SizeOr(h, 22);
  Canvas c(w, h, kTransp);
  const double cx = w / 2.0, cy = h * 0.6;
  for (int side = -1; side <= 1; side += 2)
    for (int j = 0; j < 7; ++j)
      c.Fill(static_cast<int>(cx + side * 6 - 3 + (side > 0 ? j / 2 : 0)), 3 + j, 7 - j, 1, kGrey + 6);
  c.Ball(cx, cy, w * 0.42, h * 0.36, kGrey + 4, 8);
  for (int side = -1; side <= 1; side += 2) {
    const int ex = static_cast<int>(cx + side * 4), ey = static_cast<int>(cy - 1);
    if (n == 95) {
      c.Line(ex - 1, ey, ex + 1, ey, kBlack);
    } else {
      c.Fill(ex - 1, ey - 1, 3, 3, kGreen + 12);
      c.Set(ex + (n == 97 ? 1 : 0), ey, kBlack);
    }
  }
  c.Set(static_cast<int>(cx), static_cast<int>(cy + 3), kPink + 6);
  for (int side = -1; side <= 1; side += 2)
    c.Line(static_cast<int>(cx + side * 3), static_cast<int>(cy + 4), static_cast<int>(cx + side * 10),
           static_cast<int>(cy + 3), kGrey + 13);
  return c;
}

// 98-100: the hen by the tree (standing, pecking, looking back).
Canvas Hen(int n, int w, int h) {
  w = SizeOr(w, 29);
  h = SizeOr(h, 33);
  Canvas c(w, h, kTransp);
  c.Ball(w * 0.5, h * 0.65, w * 0.38, h * 0.25, kWhite + 1, 6);
  c.Line(w / 2 - 2, h - 8, w / 2 - 3, h - 1, kGold + 8);
  c.Line(w / 2 + 2, h - 8, w / 2 + 3, h - 1, kGold + 8);
  double hx = w * 0.7, hy = h * 0.3;
  if (n == 99) {
    hx = w * 0.82;
    hy = h * 0.62;
  }
  if (n == 100) {
    hx = w * 0.3;
    hy = h * 0.28;
  }
  c.Ball(hx, hy, 5, 5, kWhite, 6);
  c.Fill(static_cast<int>(hx) - 1, static_cast<int>(hy) - 8, 4, 3, kRed + 9);
  const int dir = n == 100 ? -1 : 1;
  c.Fill(static_cast<int>(hx) + dir * 4 - (dir < 0 ? 2 : 0), static_cast<int>(hy), 3, 2, kGold + 10);
  c.Set(static_cast<int>(hx) + dir * 2, static_cast<int>(hy) - 1, kBlack);
  for (int k = 0; k < 4; ++k)
    c.Line(static_cast<int>(w * 0.15), static_cast<int>(h * 0.55), 1 + k, static_cast<int>(h * 0.35) + k * 2,
           kWhite + 3);
  return c;
}

// 104-107: the apple falls from the branch (104 the apple, 105 and 106
// falling with a streak above it, 107 landed in the grass).
Canvas Apple(int n, int w, int h) {
  w = SizeOr(w, 24);
  h = SizeOr(h, n == 107 ? 26 : n == 104 ? 22 : 25);
  Canvas c(w, h, kTransp);
  const double ay = n == 107 ? h - 9 : h - 11;
  if (n == 105 || n == 106)
    for (int k = 0; k < 3; ++k) c.Line(w / 2 - 4 + k * 4, 0, w / 2 - 4 + k * 4, static_cast<int>(ay) - 10, kWhite + 4);
  c.Ball(w / 2.0, ay, 8, 8, kRed + 4, 12);
  c.Line(w / 2, static_cast<int>(ay) - 7, w / 2 + 1, static_cast<int>(ay) - 10, kEarth + 2);
  c.Ellipse(w / 2.0 + 4, ay - 9, 3, 1.5, kGreen + 8);
  if (n == 107) {
    for (int k = 0; k < 6; ++k) c.Line(2 + k * 4, h - 1, 3 + k * 4, h - 5, kGreen + 9);
    c.Set(2, static_cast<int>(ay) - 6, kWhite);
    c.Set(w - 3, static_cast<int>(ay) - 5, kWhite);
  }
  return c;
}

// 126: the villagers gathered at dusk before the elder's house.
Canvas Gathering(int, int, int) {
  Canvas c = DrawPlace(kValleyDusk, 320, 200, 126, false);
  for (int k = 0; k < 6; ++k)
    DrawPerson(c, 90 + k * 28, 190 - (k % 2) * 6, 44 + (k % 3) * 4,
               k % 2   ? kPink
               : k % 3 ? kTeal
                       : kSky + 1,
               0, k == 2);
  return c;
}

// 74: the picture show's page: the hero reading by a lamp, and the text
// box (192,32 112 x 144) of the clear colour in a gold frame.
Canvas ShowPage(int, int, int) {
  Canvas c = DrawPlace(kHermitage, 320, 200, 74, false);
  c.Fill(186, 26, 124, 156, kGold + 4);
  c.Frame(186, 26, 124, 156, kGold + 14, kGold + 1);
  c.Frame(189, 29, 118, 150, kGold + 10, kGold + 6);
  c.Fill(192, 32, 112, 144, kClear);
  DrawPerson(c, 90, 186, 80, kSky + 1, 0, true);
  return c;
}

// 954: the show's frame, an ornate border round a transparent window.
Canvas ShowFrame(int, int, int) {
  Canvas c(320, 200, kTransp);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int d = std::min({x, y, 319 - x, 199 - y});
      if (d >= 10) continue;
      const bool bead = d >= 3 && d <= 6 && ((x + y) / 4) % 2 == 0;
      c.Set(x, y, bead ? static_cast<uint8_t>(kRed + 8) : static_cast<uint8_t>(kGold + 14 - std::abs(d - 5) * 2));
    }
  for (int k = 0; k < 4; ++k) {  // corner stones
    const int x = k % 2 ? 305 : 14, y = k / 2 ? 185 : 14;
    DrawStarStone(c, x, y, 9);
  }
  return c;
}

}  // namespace

PICTURE_KIND("title", Title);
PICTURE_KIND("dawn", Dawn);
PICTURE_KIND("titlewords", TitleWords);
PICTURE_KIND("hut", Hut);
PICTURE_KIND("nightbehind", NightBehind);
PICTURE_KIND("master", Master);
PICTURE_KIND("orchard", Orchard);
PICTURE_KIND("sun", Sun);
PICTURE_KIND("nest", Nest);
PICTURE_KIND("butterfly", Butterfly);
PICTURE_KIND("cat", Cat);
PICTURE_KIND("hen", Hen);
PICTURE_KIND("apple", Apple);
PICTURE_KIND("gathering", Gathering);
PICTURE_KIND("showpage", ShowPage);
PICTURE_KIND("showframe", ShowFrame);
