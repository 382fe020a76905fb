// The story's pictures: the backgrounds of the talk scenes, the victory and
// name banners, single scene pictures and insets, the pictures that move
// over a scene, and the party's items and allies.
#include <map>
#include <vector>

#include "tools/content/art/faces.h"
#include "tools/content/art/scenery.h"

namespace {

// ---- Backgrounds: the place each talk scene is set in ------------------------------
struct Backdrop {
  int n, place;
};
const Backdrop kBackdrops[] = {
    {83, kValley},     {118, kValley},   {119, kGarden},       {120, kValleyDusk}, {425, kSnowCity},
    {594, kThrone},    {776, kSea},      {777, kMountainRoad}, {778, kShrine},     {779, kSkyTemple},
    {780, kGarden},    {781, kForest},   {782, kForestPath},   {783, kCave},       {784, kCamp},
    {785, kHermitage}, {786, kVolcano},  {787, kRiver},        {788, kIllusion},   {789, kMarsh},
    {790, kGate},      {791, kSnowPeak}, {792, kCastle},       {793, kNightField}, {794, kThrone},
    {795, kRampart},   {796, kTowerTop},
};

Canvas Scene(int n, int w, int h) {
  int place = static_cast<int>(ArtHash(n) % kPlaceCount);
  for (const Backdrop& b : kBackdrops)
    if (b.n == n) place = b.place;
  return DrawPlace(place, SizeOr(w, 320), SizeOr(h, 200), static_cast<uint32_t>(n), true);
}

// ---- Banners ------------------------------------------------------------------------
// A gold ribbon with a word on it, w x h, the ends cut in a swallowtail.
Canvas Ribbon(const std::string& word, int w, int h, uint8_t ramp, uint8_t ink) {
  Canvas c(w, h, kTransp);
  c.VRamp(0, 0, w, h, ramp, 16, false);
  for (int y = 0; y < h; ++y) {
    const int cut = std::abs(y - h / 2) < h / 4 ? std::min(5, w / 10) - std::abs(y - h / 2) : 0;
    for (int x = 0; x < cut; ++x) {
      c.Set(x, y, kTransp);
      c.Set(w - 1 - x, y, kTransp);
    }
  }
  for (int x = 6; x < w - 6; ++x) {
    c.Set(x, 1, static_cast<uint8_t>(ramp + 15));
    c.Set(x, h - 2, static_cast<uint8_t>(ramp + 2));
  }
  DrawWordCentred(c, word, w / 2, h / 2, w - 12, h, ink, static_cast<uint8_t>(ramp + 1));
  return c;
}

// The bouncing victory banner: 494-497 squash and stretch in place, 510-513
// unroll from the right, a roller at their left end.
Canvas Victory(int n, int w, int h) {
  w = SizeOr(w, 101);
  h = SizeOr(h, 19);
  const Canvas full = Ribbon("VICTORY", 101, 19, kGold, kRed + 3);
  Canvas c(w, h, kTransp);
  if (n < 510) {  // squashed to its height
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.Set(x, y, full.Get(x * 101 / w, y * 19 / h));
    return c;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, full.Get(101 - w + x, y * 19 / h));
  for (int x = 0; x < std::min(w, 6); ++x)
    c.Fill(x, 0, 1, h, static_cast<uint8_t>(kEarth + 6 + (x < 3 ? x * 2 : (6 - x) * 2)));
  return c;
}

// The name banners of the review and the finale.
Canvas Names(int n, int w, int h) {
  // clang-format off
  static const std::map<int, std::string> kWords = {
      {944, "A TALE OF"},  {945, "MIREL"},      {946, "THE HERO"},   {947, "YUN FEI"},
      {948, "THE PRINCESS"}, {949, "SHUANG YUE"}, {950, "THE MASTER"}, {951, "XUAN BO"},
      {952, "THE SHADOW"}, {953, "DEFEATED"},   {957, "THANK YOU FOR PLAYING"},
  };
  // clang-format on
  auto it = kWords.find(n);
  const bool second = n % 2 == 1 && n < 957;
  return Ribbon(it != kWords.end() ? it->second : "MIREL", SizeOr(w, 160), SizeOr(h, 16), second ? kTeal : kGold,
                second ? kWhite : kRed + 2);
}

// ---- Single pictures -------------------------------------------------------------------
// A person at a place: the full pictures of the story chapters.
Canvas Still(int n, int w, int h) {
  w = SizeOr(w, 320);
  h = SizeOr(h, 200);
  switch (n) {
    case 937: {  // the shadow over the valley
      Canvas c = DrawPlace(kCastle, w, h, 937, false);
      DrawDragon(c, w / 3, h / 4, 120, 1, kPurple);
      return c;
    }
    case 938: {  // the star stone taken from the tower
      Canvas c = DrawPlace(kTowerTop, w, h, 938, false);
      DrawPerson(c, w / 2 + 40, h * 6 / 10, 60, kPurple, 0, true, kGrey + 1);
      return c;
    }
    case 939: {  // the hero sets out at dusk
      Canvas c = DrawPlace(kMountainRoad, w, h, 939, false);
      DrawPerson(c, w / 2, h * 9 / 10, 70, kSky + 1, 1, true);
      return c;
    }
    case 941: {  // the shrine at night, the stone glowing
      Canvas c = DrawPlace(kShrineNight, w, h, 941, false);
      DrawGlow(c, w / 2, h * 85 / 100 - 66, 14, kTeal, 12);
      return c;
    }
    case 942: {  // the valley burning far below the castle walls
      Canvas c = DrawPlace(kRampart, w, h, 942, false);
      DrawPerson(c, w / 3, h * 6 / 10, 50, kSky + 1, 0, true);
      c.VRamp(0, h - 12, w, 12, kNight + 1, 3);
      return c;
    }
    case 909: {  // the temple above the clouds
      Canvas c = DrawPlace(kSkyTemple, w, h, 909, false);
      DrawPerson(c, w / 2, h * 6 / 10, 36, kWhite + 2, 0, false, kGold + 12);
      return c;
    }
    case 955:
    case 956: {  // the finale: the hero and the princess at sunrise; 956 adds what the falling banner wipes in
      // They stand on the ridge, above the place where the banner comes to
      // rest (rows 136 to 151), which so leaves them whole.
      Canvas c = DrawPlace(kValleyDusk, w, h, 955, false);
      if (n == 956) {
        for (int k = 0; k < 40; ++k)
          DrawFlower(c, 24 + static_cast<int>(ArtHash(n, k) % 270), 56 + static_cast<int>(ArtHash(n, k, 1) % 90), 0.8,
                     k % 2 ? kPink + 8 : kGold + 10);
        DrawStarStone(c, w / 2, 44, 12);
        DrawGlow(c, w / 2, 44, 9, kGold, 12);
      }
      DrawPerson(c, w / 2 - 20, 114, 44, kSky + 1, 0, true);
      DrawPerson(c, w / 2 + 20, 114, 41, kPink, 0, false, kGrey + 2);
      return c;
    }
    default: return DrawPlace(static_cast<int>(ArtHash(n) % kPlaceCount), w, h, static_cast<uint32_t>(n), true);
  }
}

// ---- Pictures that move over a scene ------------------------------------------------
Canvas Moving(int n, int w, int h) {
  if (n == 82) {  // a spirit bird rising with spread wings
    w = SizeOr(w, 127);
    h = SizeOr(h, 103);
    Canvas c(w, h, kTransp);
    for (int side = -1; side <= 1; side += 2)
      for (int k = 0; k < 7; ++k) {
        const int tipX = w / 2 + side * (w / 2 - 2 - k * 3), tipY = 10 + k * 9;
        c.Line(w / 2, h / 2, tipX, tipY, static_cast<uint8_t>(kSunset + 15 - k));
        c.Line(w / 2, h / 2 + 1, tipX, tipY + 3, static_cast<uint8_t>(kSunset + 12 - k));
        c.Line(w / 2, h / 2 + 2, tipX - side * 2, tipY + 6, static_cast<uint8_t>(kGold + 12 - k));
      }
    c.Ball(w / 2.0, h / 2.0 + 6, 8, 16, kSunset + 4, 12);
    c.Ball(w / 2.0, h / 2.0 - 14, 6, 6, kGold + 4, 12);
    c.Set(w / 2 + 2, h / 2 - 15, kBlack);
    for (int k = 0; k < 5; ++k)
      c.Line(w / 2, h / 2 + 20, w / 2 + (k - 2) * 8, h - 2, static_cast<uint8_t>(kRed + 10 + k));
    return c;
  }
  // 78: an old map unrolled, mountains, a river and the castle marked.
  w = SizeOr(w, 238);
  h = SizeOr(h, 67);
  Canvas c(w, h, kTransp);
  c.VRamp(6, 2, w - 12, h - 4, kEarth + 10, 5);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 6; ++i)
      c.Fill(side ? w - 6 + i : i, 0, 1, h, static_cast<uint8_t>(kEarth + 3 + (i < 3 ? i * 2 : (6 - i) * 2)));
  for (int k = 0; k < 6; ++k) {
    const int mx = 20 + k * 18, my = 26 + (k % 2) * 6;
    for (int j = 0; j < 10; ++j) c.Fill(mx - j, my + j, 2 * j + 1, 1, j == 0 ? kStone + 2 : kEarth + 6);
  }
  for (int x = 10; x < w - 10; ++x) c.Set(x, static_cast<int>(h / 2 + 14 + std::sin(x * 0.07) * 6), kSky + 6);
  for (int k = 0; k < 4; ++k) c.Ball(140 + k * 10, 20 + (k % 2) * 6, 5, 5, kGreen + 2, 8);
  DrawCastle(c, w - 60, 40, 34, 24, kStone, false, 78);
  c.Line(w - 70, 10, w - 50, 30, kRed + 8);
  c.Line(w - 50, 10, w - 70, 30, kRed + 8);
  for (int x = 40; x < w - 70; x += 6) c.Set(x, 48 + static_cast<int>(std::sin(x * 0.05) * 5), kRed + 6);
  return c;
}

// ---- Items and allies ---------------------------------------------------------------
// The party's things: 235 a healing herb, 236 the gate key, 237 a jade
// amulet, 239 the dragon-scale shield (the key item against the dragon
// knight), 811 the spirit bell, 812 the phoenix feather; their large
// pictures 251, 255, 253, 256 and 258 show them bigger on a card.
void Thing(Canvas& c, int item, double cx, double cy, double s) {
  switch (item) {
    case 235:
      for (int k = 0; k < 5; ++k)
        c.Ball(cx + std::cos(k * 1.25) * s * 0.25, cy + std::sin(k * 1.25) * s * 0.25 - s * 0.1, s * 0.18, s * 0.1,
               kGreen + 2, 12);
      c.Line(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cx), static_cast<int>(cy + s * 0.4),
             kGreen + 4);
      c.Ellipse(cx, cy - s * 0.1, s * 0.06, s * 0.06, kRed + 10);
      break;
    case 236:
      c.Ellipse(cx - s * 0.2, cy, s * 0.18, s * 0.18, kGold + 10);
      c.Ellipse(cx - s * 0.2, cy, s * 0.08, s * 0.08, kTransp);
      c.Fill(static_cast<int>(cx - s * 0.05), static_cast<int>(cy - s * 0.04), static_cast<int>(s * 0.45),
             static_cast<int>(s * 0.08) + 1, kGold + 9);
      c.Fill(static_cast<int>(cx + s * 0.25), static_cast<int>(cy), static_cast<int>(s * 0.06) + 1,
             static_cast<int>(s * 0.15) + 1, kGold + 7);
      c.Fill(static_cast<int>(cx + s * 0.35), static_cast<int>(cy), static_cast<int>(s * 0.06) + 1,
             static_cast<int>(s * 0.1) + 1, kGold + 7);
      break;
    case 237:
      c.Line(static_cast<int>(cx - s * 0.25), static_cast<int>(cy - s * 0.4), static_cast<int>(cx),
             static_cast<int>(cy - s * 0.1), kRed + 6);
      c.Line(static_cast<int>(cx + s * 0.25), static_cast<int>(cy - s * 0.4), static_cast<int>(cx),
             static_cast<int>(cy - s * 0.1), kRed + 6);
      c.Ball(cx, cy + s * 0.1, s * 0.25, s * 0.25, kGreen + 4, 12);
      c.Ellipse(cx, cy + s * 0.1, s * 0.08, s * 0.08, kTransp);
      break;
    case 239:
      for (int j = 0; j < static_cast<int>(s * 0.8); ++j) {
        const double t = j / (s * 0.8);
        const double half = s * 0.38 * (t < 0.5 ? 1 : std::sqrt(std::max(0.0, 1 - (t - 0.5) * 2)));
        for (int i = static_cast<int>(-half); i <= static_cast<int>(half); ++i)
          c.Set(static_cast<int>(cx) + i, static_cast<int>(cy - s * 0.4) + j,
                static_cast<uint8_t>(kTeal + 4 + ((i + 100) / 3 + j / 3) % 2 * 3 + (i < 0 ? 2 : 0)));
      }
      c.Frame(static_cast<int>(cx - s * 0.38), static_cast<int>(cy - s * 0.4), static_cast<int>(s * 0.76) + 1, 2,
              kGold + 12, kGold + 12);
      c.Ellipse(cx, cy - s * 0.05, s * 0.1, s * 0.12, kRed + 8);
      break;
    case 811:
      c.Ball(cx, cy, s * 0.3, s * 0.32, kGold, 16);
      c.Fill(static_cast<int>(cx - s * 0.34), static_cast<int>(cy + s * 0.18), static_cast<int>(s * 0.68),
             static_cast<int>(s * 0.08) + 1, kGold + 5);
      c.Ellipse(cx, cy + s * 0.32, s * 0.07, s * 0.07, kGold + 2);
      c.Line(static_cast<int>(cx), static_cast<int>(cy - s * 0.32), static_cast<int>(cx),
             static_cast<int>(cy - s * 0.45), kRed + 6);
      break;
    default:  // 812
      for (int j = 0; j < static_cast<int>(s * 0.8); ++j) {
        const double t = j / (s * 0.8);
        const double half = s * 0.18 * std::sin(t * 3.14159);
        const int x = static_cast<int>(cx - s * 0.3 + t * s * 0.6), y = static_cast<int>(cy + s * 0.35 - t * s * 0.7);
        c.Line(x, y, static_cast<int>(x - half), static_cast<int>(y - half),
               static_cast<uint8_t>(kSunset + 8 + static_cast<int>(t * 7)));
        c.Line(x, y, static_cast<int>(x + half), static_cast<int>(y + half * 0.4),
               static_cast<uint8_t>(kRed + 8 + static_cast<int>(t * 6)));
      }
      c.Line(static_cast<int>(cx - s * 0.35), static_cast<int>(cy + s * 0.4), static_cast<int>(cx + s * 0.3),
             static_cast<int>(cy - s * 0.35), kGold + 14);
  }
}

// An item's picture; one at least three times as wide as high is a row of
// the item menu: the thing in an h x h square and its name beside it.
Canvas ItemPic(int n, int w, int h) {
  w = SizeOr(w, 32);
  h = SizeOr(h, 32);
  Canvas c(w, h, kTransp);
  if (w < 3 * h) {
    Thing(c, n, w / 2.0, h / 2.0, std::min(w, h));
    return c;
  }
  static const std::map<int, const char*> kNames = {{235, "HERB"},   {236, "GATE KEY"}, {237, "AMULET"},
                                                    {239, "SHIELD"}, {811, "BELL"},     {812, "FEATHER"}};
  Thing(c, n, h / 2.0, h / 2.0, h);
  auto it = kNames.find(n);
  if (it != kNames.end()) DrawWord(c, it->second, h + 4, (h - 7) / 2, 1, kWhite, kTransp);
  return c;
}

Canvas LargeItem(int n, int w, int h) {
  static const std::map<int, int> kOf = {{251, 235}, {253, 237}, {255, 236}, {256, 811}, {258, 812}};
  w = SizeOr(w, 96);
  h = SizeOr(h, 64);
  Canvas c(w, h, kTransp);
  c.Fill(2, 2, w - 4, h - 4, kNight + 2);
  c.Frame(1, 1, w - 2, h - 2, kGold + 12, kGold + 3);
  c.Ball(w / 2.0, h / 2.0, h * 0.42, h * 0.42, kNight + 3, 6);
  auto it = kOf.find(n);
  Thing(c, it != kOf.end() ? it->second : 239, w / 2.0, h / 2.0, h - 8);
  for (int y = 0; y < h; ++y)  // the card's clear ground shows through
    for (int x = 0; x < w; ++x)
      if (c.Get(x, y) == kTransp && x > 1 && y > 1 && x < w - 2 && y < h - 2) c.Set(x, y, kNight + 2);
  return c;
}

// An ally's row of the ally menu: the head of a face drawn as for the talk
// scenes, shrunk evenly into an h x h square, and the ally's name beside it.
Canvas Ally(int n, int w, int h) {
  w = SizeOr(w, 72);
  h = SizeOr(h, 14);
  static const struct {
    int face;
    const char* name;
  } kAllies[] = {{153, "MASTER"}, {493, "SPRITE"}, {488, "PRINCESS"}, {549, "KNIGHT"}, {587, "GUARDIAN"}};
  const auto& ally = kAllies[(n - 797 + 5) % 5];
  PortraitDesc p;
  p.face = ally.face;
  p.fx = 0;
  p.fy = 80;
  p.fw = 100;
  p.eye = ArtRect{26, 118, 48, 10};
  p.mouth = ArtRect{38, 140, 24, 12};
  const Canvas face = DrawFace(p, kEyesOpen, false);
  // The head: the drawing's width from its top, as a square.
  int x0 = face.w, x1 = -1, y0 = face.h;
  for (int y = 0; y < face.h; ++y)
    for (int x = 0; x < face.w; ++x)
      if (face.Get(x, y) != kTransp) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
      }
  Canvas c(w, h, kTransp);
  const int side = std::max(1, x1 - x0 + 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < h; ++x) {
      const uint8_t v = face.Get(x0 + x * side / h, y0 + y * side / h);
      if (v != kTransp) c.Set(x, y, v);
    }
  DrawWord(c, ally.name, h + 4, (h - 7) / 2, 1, kWhite, kTransp);
  return c;
}

}  // namespace

PICTURE_KIND("scene", Scene);
PICTURE_KIND("victory", Victory);
PICTURE_KIND("names", Names);
PICTURE_KIND("still", Still);
PICTURE_KIND("moving", Moving);
PICTURE_KIND("itempic", ItemPic);
PICTURE_KIND("largeitem", LargeItem);
PICTURE_KIND("ally", Ally);
