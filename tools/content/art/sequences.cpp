// The picture sequences of the cut-scenes, the introduction and the ending.
//
// A sequence is one drawn place in which something happens inside an action
// box: frame 0 shows the place whole (320 x 200 at 0,0; 304 x 184 at 8,8
// for an inset) or a part of it, and every later frame is the part of the
// screen from the frame's place to the far corner of the action box, cut
// from the place as it stands at that frame. Drawn over each other at
// their places the frames so play the happening. The places below are the
// ones the programs' frame lists give; where the lists leave a place open
// it is the action box's corner.
#include <map>
#include <vector>

#include "tools/content/art/scenery.h"

namespace {

const double kPi = 3.14159265358979;

// What happens in the action box at time t (0 for frame 0).
typedef void (*Happening)(Canvas& c, const ArtRect& box, int t);
// The frames of the sequence being drawn, for happenings that spread
// their course over the whole of it.
int SeqFrames = 10;

// A walker crosses the box from the right to the left, coming home.
void WalkHome(Canvas& c, const ArtRect& b, int t) {
  if (t == 0) return;
  const int x = b.x + b.w - 10 - t * (b.w - 20) / 7;
  DrawPerson(c, x, b.y + b.h - 14, b.h * 6 / 10, kSky + 1, t, true);
}

// A dragon flies across the box, breathing fire on the last frames.
void DragonRaid(Canvas& c, const ArtRect& b, int t) {
  if (t == 0) return;
  const double u = std::min(1.0, t / 9.0);
  const int x = static_cast<int>(b.x + b.w * (1.0 - u) - 10 + 30 * u),
            y = static_cast<int>(b.y + b.h * 0.35 + b.h * 0.25 * u);
  DrawDragon(c, x, y, std::min(b.w, b.h) * 8 / 10, t, kRed);
  if (t >= 4) DrawFlame(c, x + std::min(b.w, b.h) * 3 / 10, b.y + b.h - 4, b.h / 4 + (t % 2) * 6, t);
}

// Flowers open one after another over the ground of the box.
void Bloom(Canvas& c, const ArtRect& b, int t) {
  if (t == 0) return;
  for (int k = 0; k < 10; ++k) {
    const double open = std::clamp((t - k * 0.35) / 3.0, 0.0, 1.0);
    if (open <= 0) continue;
    DrawFlower(c, b.x + 10 + static_cast<int>(ArtHash(k, 3) % std::max(1, b.w - 20)),
               b.y + b.h / 3 + static_cast<int>(ArtHash(k, 4) % std::max(1, b.h / 2)), open,
               k % 2 ? kPink + 6 : kGold + 9);
  }
}

// The star stone shines ever brighter in the middle of the box.
void StoneShine(Canvas& c, const ArtRect& b, int t) {
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2, r = std::min(b.w, b.h) / 2;
  if (t > 0) DrawGlow(c, cx, cy, std::min(r * 6 / 10, 4 + t * r / 12), kGold, 12, t * 0.13);
  DrawStarStone(c, cx, cy, std::max(5, r / 5));
}

// A cloaked shadow comes nearer and grows; at the end it raises a dark burst.
void ShadowApproach(Canvas& c, const ArtRect& b, int t) {
  const int h = std::min(b.h - 4, 16 + t * (b.h - 20) / 16);
  const int x = b.x + b.w / 2 + static_cast<int>(std::sin(t * 0.5) * b.w / 8);
  for (int k = 0; k < 24 + h; ++k) {  // its dark aura
    const double a = k * 2 * kPi / (24 + h);
    c.Set(x + static_cast<int>(std::cos(a) * h * 0.32),
          b.y + b.h - 2 - h / 2 + static_cast<int>(std::sin(a) * h * 0.55),
          static_cast<uint8_t>(kPurple + 3 + (k + t) % 4));
  }
  if (t >= 15) DrawBurst(c, x, b.y + b.h - h * 8 / 10, b.h / 2 - 2 + (t - 15) * 3, kPurple, static_cast<uint32_t>(t));
  DrawPerson(c, x, b.y + b.h - 2, h, kNight + 2, t, false, kGrey + 1);
  for (int k = 0; k < 2; ++k) c.Set(x - 1 + k * 3, b.y + b.h - 2 - h * 35 / 40, kRed + 14);
}

// A magic circle kindles and its flames flicker (a loop from frame 8 on).
void Spell(Canvas& c, const ArtRect& b, int t) {
  const int cx = b.x + b.w / 2, cy = b.y + b.h * 3 / 4;
  const int grow = std::min(t, 7);
  const int phase = t >= 8 ? (t - 8) % 3 : t;
  if (t == 0) return;
  for (int r = 0; r < 3; ++r) {
    const double rx = b.w * (0.2 + 0.1 * r) * grow / 7.0, ry = rx * 0.3;
    for (int k = 0; k < 120; ++k) {
      const double a = k * 2 * kPi / 120 + phase * 0.3;
      c.Set(cx + static_cast<int>(std::cos(a) * rx), cy + static_cast<int>(std::sin(a) * ry),
            static_cast<uint8_t>(kCycle + (k + r) % 8));
    }
  }
  for (int k = 0; k < 5; ++k) {
    const double a = k * 2 * kPi / 5 + phase * 0.4;
    DrawFlame(c, cx + static_cast<int>(std::cos(a) * b.w * 0.3 * grow / 7),
              cy + static_cast<int>(std::sin(a) * b.w * 0.09 * grow / 7), 6 + grow * 4 + ((k + phase) % 3) * 4,
              phase + k);
  }
  if (grow >= 5) DrawGlow(c, cx, cy - b.h / 3, 6 + (phase % 3) * 2, kPurple, 8, phase * 0.4);
}

// A falling star, then the sky twinkles (a loop from frame 2 on).
void Twinkle(Canvas& c, const ArtRect& b, int t) {
  if (t == 1) {
    for (int k = 0; k < 40; ++k) c.Set(b.x + b.w - 10 - k * 3, b.y + 8 + k, static_cast<uint8_t>(kGold + 15 - k / 3));
    c.Ellipse(b.x + b.w - 130, b.y + 48, 3, 3, kWhite);
  }
  if (t >= 2)
    for (int k = 0; k < 12; ++k) {
      const int x = b.x + static_cast<int>(ArtHash(k, 8) % b.w), y = b.y + static_cast<int>(ArtHash(k, 9) % b.h);
      const int s = (k + t) % 3 + 1;
      c.Line(x - s, y, x + s, y, kWhite);
      c.Line(x, y - s, x, y + s, kWhite);
    }
}

// A sword comes down from the sky into the stone and flares.
void Sword(Canvas& c, const ArtRect& b, int t) {
  const int cx = b.x + b.w / 2, ground = b.y + b.h - 10;
  const int tip = std::min(ground, b.y + 4 + t * (b.h - 10) / 3);
  c.Fill(cx - 25, ground, 50, 10, kStone + 6);
  for (int y = tip - 50; y < tip; ++y) c.Fill(cx - 2, y, 4, 1, y < tip - 6 ? kWhite + 1 : kWhite);
  c.Fill(cx - 10, tip - 52, 20, 4, kGold + 10);
  c.Fill(cx - 2, tip - 64, 4, 12, kEarth + 4);
  if (tip >= ground) DrawGlow(c, cx, ground, 8 + t * 2, kGold, 10, t * 0.2);
}

// The gate's doors swing open onto light (the arch of the stone gate place).
void GateOpen(Canvas& c, const ArtRect& b, int t) {
  const double open = std::min(1.0, t / 6.0);
  const double cx = 160, cy = 156 - 100 / 3.0, rx = 32, ry = 100 / 2.2;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const bool inside = (dx * dx + dy * dy <= 1.0 || (y >= cy && std::abs(dx) <= 1.0)) && y < 156;
      if (!inside) continue;
      const bool door = std::abs(x + 0.5 - cx) > open * rx;
      c.Set(x, y,
            door ? static_cast<uint8_t>(kEarth + 4 + ((x / 4) % 2) + ((y % 16) == 0 ? -2 : 0))
                 : static_cast<uint8_t>(kGold + 15 - std::min(8, static_cast<int>(std::abs(x - cx) / 4))));
    }
}

// An army marches across the plain, then lightning strikes among it.
void MarchStorm(Canvas& c, const ArtRect& b, int t) {
  const int march = std::min(t, 10);
  for (int k = 0; k < 9; ++k) {
    const int x = b.x + 10 + k * 30 + march * 6, y = b.y + b.h - 12 - (k % 3) * 8;
    if (x < b.x + b.w - 10) DrawPerson(c, x, y, 26 + (k % 3) * 3, kPurple, march + k, true, kGrey + 1);
  }
  if (t > 10) {
    DrawBolt(c, b.x + 40 + (t * 53) % (b.w - 80), b.y, b.y + b.h - 20, static_cast<uint32_t>(t));
    if (t % 2) DrawBolt(c, b.x + 20 + (t * 97) % (b.w - 40), b.y, b.y + b.h / 2, static_cast<uint32_t>(t + 7));
  }
}

// A dark tower sinks into the ground in dust and breaks.
void Collapse(Canvas& c, const ArtRect& b, int t) {
  const int w = b.w / 3, sink = std::min(b.h, t * b.h / 14);
  const int x = b.x + b.w / 2 - w / 2, top = b.y + 6 + sink;
  for (int y = top; y < b.y + b.h; ++y)
    c.Fill(x + ((y + t) % 5 == 0 && t > 2 ? 2 : 0), y, w, 1,
           static_cast<uint8_t>(kStone + 5 + ((y / 8 + (y % 8 == 0)) % 2) * 2));
  for (int k = 0; k < w / 6; ++k) c.Fill(x + k * 6, top - 4, 3, 4, kStone + 6);
  for (int k = 0; k < 3; ++k)
    if (top + 10 + k * 18 < b.y + b.h)
      c.Fill(x + w / 2 - 2, top + 10 + k * 18, 4, 6, t > 0 && k == 0 ? kRed + 12 : kGold + 12);
  for (int k = 0; k < t * 4; ++k) {
    const int dx = static_cast<int>(ArtHash(k, 1) % b.w), dy = static_cast<int>(ArtHash(k, 2) % (b.h / 3 + 1));
    c.Ellipse(b.x + dx, b.y + b.h - 4 - dy, 5, 3, static_cast<uint8_t>(kGrey + 6 + k % 4));
  }
}

// Lightning over a stormy sea.
void Bolts(Canvas& c, const ArtRect& b, int t) {
  if (t == 0) return;
  DrawBolt(c, b.x + 30 + (t * 71) % (b.w - 60), b.y, b.y + b.h - 10, static_cast<uint32_t>(t * 3));
}

// The hero runs across the box (one stride a frame).
void RunAcross(Canvas& c, const ArtRect& b, int t) {
  const int x = b.x + 14 + t * (b.w - 28) / std::max(1, SeqFrames - 1);
  DrawPerson(c, x, b.y + b.h - 6, b.h * 7 / 10, kSky + 1, t, true);
}

// The star stone spins in a vision framed in the box.
void Vision(Canvas& c, const ArtRect& b, int t) {
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      c.Set(x, y,
            static_cast<uint8_t>(kNight + 1 + (std::abs(x - b.x - b.w / 2) + std::abs(y - b.y - b.h / 2)) / 12 % 4));
  c.Frame(b.x, b.y, b.w, b.h, kGold + 13, kGold + 3);
  c.Frame(b.x + 2, b.y + 2, b.w - 4, b.h - 4, kGold + 9, kGold + 5);
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2, r = b.h / 4;
  DrawGlow(c, cx, cy, r * 2 / 3 + t * 2, kTeal, 8, t * 0.4);
  const int half = std::max(2, static_cast<int>(r * std::abs(std::cos(t * 0.6))));
  for (int j = -r; j <= r; ++j) {
    const int hw = (r - std::abs(j)) * half / r;
    for (int i = -hw; i <= hw; ++i) c.Set(cx + i, cy + j, static_cast<uint8_t>(kCycle + ((i + j + 16 + t) / 2 & 7)));
  }
}

// The sun rises behind the hills and the sky lightens.
void Sunrise(Canvas& c, const ArtRect& b, int t) {
  const int cx = b.x + b.w * 2 / 3, cy = b.y + b.h + 10 - t * b.h / 5, r = b.h / 6;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      const uint8_t v = c.Get(x, y);
      const bool sky = (v >= kSunset && v < kSunset + 16) || (v >= kSky && v < kSky + 15);
      if (!sky) continue;
      const double d = std::hypot(x - cx, (y - cy) * 1.6) / b.w;
      const int lift = static_cast<int>(t * 3 * std::max(0.0, 1 - d * 1.5));
      if (v >= kSunset && v < kSunset + 16) c.Set(x, y, static_cast<uint8_t>(std::min(kSunset + 15, v + lift)));
      if (v >= kSky && v < kSky + 15) c.Set(x, y, static_cast<uint8_t>(std::min(kSky + 14, v + lift)));
      if (d * b.w < r * 1.0)
        c.Set(x, y, kGold + 14);
      else if (d * b.w < r * 1.3)
        c.Set(x, y, kGold + 11);
    }
}

// Light bursts out of the castle in rings.
void Burst(Canvas& c, const ArtRect& b, int t) {
  if (t == 0) return;
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  for (int k = 0; k < t; ++k) DrawBurst(c, cx, cy, 8 + k * 12, kGold, static_cast<uint32_t>(k));
  DrawGlow(c, cx, cy, 6 + t * 2, kWhite, 8, t * 0.3);
}

// Fireworks over the village at night, four frames that loop.
void Fireworks(Canvas& c, const ArtRect& b, int t) {
  const int f = t % 4;
  for (int k = 0; k < 3; ++k) {
    const int age = (f + k) % 4;
    const int x = b.x + 40 + k * (b.w - 80) / 2, y = b.y + 30 + (k % 2) * 30;
    if (age == 0)
      c.Line(x, b.y + b.h, x, y + 20, kGold + 12);
    else
      DrawBurst(c, x, y, 8 + age * 10, k == 0 ? kRed : k == 1 ? kGold : kPink, static_cast<uint32_t>(k * 10 + age));
  }
}

// Lanterns rise into the evening sky.
void Lanterns(Canvas& c, const ArtRect& b, int t) {
  for (int k = 0; k < 8; ++k) {
    const int x = b.x + 12 + k * (b.w - 24) / 7, y = b.y + b.h - 14 - ((t * 12 + k * 17) % (b.h - 20));
    c.Ball(x, y, 5, 7, kRed + 6, 8);
    c.Fill(x - 2, y - 1, 5, 4, kGold + 14);
  }
}

// A boat rocks on the waves and gulls wheel, four frames that loop.
void Shore(Canvas& c, const ArtRect& b, int t) {
  const int f = t % 4;
  const int bx = b.x + b.w / 2, by = b.y + b.h * 2 / 3 + (f == 1 ? 2 : f == 3 ? -2 : 0);
  for (int j = 0; j < 8; ++j) c.Fill(bx - 30 + j, by + j, 60 - 2 * j, 1, kEarth + 4);
  c.Line(bx, by, bx, by - 34, kEarth + 2);
  for (int j = 0; j < 28; ++j) c.Fill(bx + 1, by - 34 + j, j * 2 / 3 + 1, 1, kWhite + 1);
  for (int k = 0; k < 3; ++k) {
    const int gx = b.x + 30 + k * 50 + f * 6, gy = b.y + 20 + k * 8;
    const int up = (f + k) % 2 ? -3 : 2;
    c.Line(gx - 5, gy + up, gx, gy, kWhite);
    c.Line(gx, gy, gx + 5, gy + up, kWhite);
  }
}

struct Seq {
  std::vector<int> ids;                 // the pictures of the list in order (a number may come back)
  std::vector<std::pair<int, int>> at;  // the place of each frame
  int place;
  uint32_t seed;
  ArtRect box;
  Happening what;
  int t0 = 0;           // the happening's time at frame 0 (a list that goes on from another)
  bool inset = false;   // drawn within the inset at 8,8
  bool strip = false;   // the caption strip kept dark
  bool framed = false;  // a gold frame round the box (a part shown on a cleared screen)
};

std::vector<int> Run(int first, int n) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(first + k);
  return v;
}
std::vector<std::pair<int, int>> Places(int n, std::vector<std::pair<int, int>> given, std::pair<int, int> rest) {
  given.resize(static_cast<size_t>(n), rest);
  return given;
}

const std::vector<Seq>& Sequences() {
  // clang-format off
  static const std::vector<Seq> k = {
      // The introduction: the hero comes home to the valley; a dragon raids
      // it; flowers grow back; the star stone shines at the shrine.
      {Run(127, 8), {{0, 0}, {0, 91}, {0, 86}, {0, 85}, {24, 82}, {90, 82}, {139, 80}, {24, 0}}, kValley, 127,
       {139, 91, 181, 89}, WalkHome},
      {Run(135, 6), {{0, 0}, {0, 0}, {0, 0}, {61, 31}, {46, 6}, {122, 89}}, kValleyDusk, 135, {122, 89, 198, 91},
       DragonRaid},
      {{127, 141, 142, 143, 144, 145}, {{0, 0}, {75, 131}, {75, 80}, {103, 65}, {24, 0}, {0, 0}}, kValley, 127,
       {103, 131, 217, 49}, Bloom},
      {Run(146, 7), {{0, 0}, {55, 37}, {0, 38}, {213, 0}, {69, 0}, {0, 0}, {0, 0}}, kValleyNight, 146, {213, 38, 107, 142},
       StoneShine},
      // story1: the stone wakes at the shrine; a shadow comes over the
      // field and strikes; the illusionist's spell; a falling star.
      {Run(618, 9), Places(9, {{0, 0}, {3, 23}, {28, 23}}, {28, 23}), kShrineNight, 618, {28, 23, 264, 150}, StoneShine},
      {Run(627, 15), Places(15, {{8, 8}}, {50, 92}), kNightField, 627, {50, 92, 250, 100}, ShadowApproach, 0, true},
      {Run(642, 3), {{50, 92}, {16, 89}, {8, 87}}, kNightField, 627, {50, 92, 250, 100}, ShadowApproach, 15, true},
      {Run(645, 11), Places(11, {{0, 0}}, {90, 50}), kIllusion, 645, {90, 50, 140, 130}, Spell},
      {Run(656, 5), Places(5, {{0, 0}}, {40, 16}), kNightField, 656, {40, 16, 240, 100}, Twinkle, 0, false, true},
      // story3: the dragon comes down the mountain road; the sword in the stone.
      {Run(708, 10), Places(10, {{0, 0}, {144, 99}, {98, 99}}, {144, 99}), kMountainRoad, 708, {144, 99, 176, 81},
       DragonRaid},
      {Run(718, 5), Places(5, {{8, 8}, {48, 112}, {63, 102}}, {63, 112}), kGate, 718, {63, 112, 249, 80}, Sword, 0, true},
      // story4: the stone gate opens; the shadow army marches and the storm breaks.
      {Run(595, 7), Places(7, {{8, 8}, {99, 54}, {103, 57}}, {103, 57}), kGate, 595, {103, 57, 120, 99}, GateOpen, 0, true},
      {Run(602, 11), Places(11, {{8, 8}, {8, 29}, {8, 8}}, {8, 29}), kNightField, 602, {17, 29, 295, 163}, MarchStorm, 0, true},
      {Run(613, 5), {{8, 8}, {17, 8}, {10, 8}, {8, 8}, {8, 16}}, kNightField, 602, {17, 29, 295, 163}, MarchStorm, 11, true},
      // story5: the shadow's tower falls; the storm at sea; the hero's
      // run; the stone's vision; the sun rising behind the master's
      // mountain; the light from the castle.
      {Run(661, 5), {{8, 8}, {103, 35}, {101, 35}, {101, 62}, {115, 89}}, kCastle, 661, {123, 89, 189, 103}, Collapse, 0, true},
      {Run(666, 12), Places(12, {{123, 85}}, {123, 85}), kCastle, 661, {123, 89, 189, 103}, Collapse, 5, true},
      {Run(678, 5), Places(5, {{0, 0}}, {0, 0}), kSea, 678, {0, 0, 320, 120}, Bolts},
      {Run(683, 10), Places(10, {{8, 8}}, {8, 100}), kForestPath, 683, {8, 100, 304, 92}, RunAcross, 0, true},
      {Run(693, 5), Places(5, {{151, 66}}, {151, 66}), kCave, 693, {151, 66, 120, 100}, Vision},
      {Run(698, 5), Places(5, {{0, 0}}, {0, 0}), kHermitage, 698, {0, 0, 320, 112}, Sunrise},
      {Run(703, 5), Places(5, {{0, 0}}, {60, 20}), kCastle, 703, {60, 20, 200, 150}, Burst},
      // The ending: the shadow castle falls; the stone back at the shrine;
      // fireworks; the long road home; flowers; lanterns; the shore.
      {Run(771, 5), {{0, 0}, {164, 119}, {166, 78}, {141, 74}, {53, 0}}, kCastle, 771, {166, 119, 150, 81}, Collapse},
      {Run(723, 7), Places(7, {{0, 0}}, {100, 40}), kShrine, 723, {100, 40, 120, 120}, StoneShine, 0, false, true},
      {{730, 731, 732, 733, 730}, Places(5, {}, {0, 0}), kValleyNight, 730, {0, 0, 320, 130}, Fireworks},
      {Run(734, 21), Places(21, {{0, 0}}, {0, 110}), kMountainRoad, 734, {0, 110, 320, 72}, RunAcross},
      {Run(761, 6), Places(6, {{5, 102}}, {5, 102}), kGarden, 761, {5, 102, 150, 90}, Bloom, 0, false, false, true},
      {Run(755, 6), Places(6, {{0, 0}}, {60, 10}), kValleyDusk, 755, {60, 10, 200, 120}, Lanterns},
      {{767, 768, 769, 770, 767}, Places(5, {}, {0, 0}), kSea, 767, {0, 0, 320, 200}, Shore},
  };
  // clang-format on
  return k;
}

// The place as it stands at time t of a sequence.
Canvas StateOf(const Seq& s, int t) {
  static std::map<std::pair<int, uint32_t>, Canvas> places;
  auto key = std::make_pair(s.place, s.seed);
  auto it = places.find(key);
  if (it == places.end()) it = places.emplace(key, DrawPlace(s.place, 320, 200, s.seed, s.strip)).first;
  Canvas c = it->second;
  Canvas drawn = c;
  SeqFrames = static_cast<int>(s.ids.size());
  s.what(drawn, s.box, s.t0 + t);
  // Only the action box changes.
  for (int y = s.box.y; y < s.box.y + s.box.h; ++y)
    for (int x = s.box.x; x < s.box.x + s.box.w; ++x) c.Set(x, y, drawn.Get(x, y));
  if (s.framed) {
    c.Frame(s.box.x, s.box.y, s.box.w, s.box.h, kGold + 13, kGold + 3);
    c.Frame(s.box.x + 1, s.box.y + 1, s.box.w - 2, s.box.h - 2, kGold + 9, kGold + 5);
  }
  return c;
}

Canvas Frame(int n, int, int) {
  for (const Seq& s : Sequences())
    for (size_t k = 0; k < s.ids.size(); ++k) {
      if (s.ids[k] != n) continue;
      const auto [px, py] = s.at[k];
      const Canvas state = StateOf(s, static_cast<int>(k));
      const int right = s.inset ? 312 : 320, bottom = s.inset ? 192 : 200;
      if (px == 0 && py == 0) return state;
      if (s.inset && px == 8 && py == 8 && k == 0) return state.Cut(8, 8, 304, 184);
      const int ex = std::min(right, s.box.x + s.box.w), ey = std::min(bottom, s.box.y + s.box.h);
      return state.Cut(px, py, std::max(1, ex - px), std::max(1, ey - py));
    }
  return DrawPlace(kValley, 320, 200, static_cast<uint32_t>(n), false);
}

}  // namespace

PICTURE_KIND("sequence", Frame);
