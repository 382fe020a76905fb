// Battle pictures: the enemies of the road (a pose, a weapon flash drawn
// over it, a flinch and a fall for each) and the hero's action frames (a
// slash for an attack, a shield for a guard).
#include "tools/content/canvas.h"

namespace {

// The enemy of a battle: body colours and build from its number.
struct Look {
  uint8_t body, cloth, trim;
  double wide;
};
Look LookOf(int battle) {
  // The remainders cycle at different lengths (5, 7 and 4), so a whole look returns only after 140
  // battles. Battle 9 gets skin + 8, the green cloth, gold + 12 and a width of 0.9. The number
  // must not be negative, because it picks the array entry.
  const uint8_t cloths[] = {kRed + 4, kPurple + 4, kGreen + 4, kEarth + 4, kTeal + 4, kNight + 6, kSunset + 4};
  return {static_cast<uint8_t>(kSkin + 4 + battle % 5), cloths[battle % 7],
          static_cast<uint8_t>(kGold + 8 + battle % 5), 0.8 + (battle % 4) * 0.1};
}

// Standing (lean 0) or flinching (lean > 0: pushed back, mouth open).
void Figure(Canvas& c, const Look& k, double lean, bool hurt) {
  // Each unit of lean moves the body 6 pixels right and the head 3 more, so the flinch's lean of 2
  // shifts the head by 18 in all. The arms also rise 3 pixels per unit.
  const double cx = c.w / 2.0 + lean * 6, top = 6;
  const double bw = c.w * 0.22 * k.wide;
  // Legs, body, arms, head.
  c.Fill(static_cast<int>(cx - bw * 0.6), static_cast<int>(c.h * 0.62), static_cast<int>(bw * 0.45),
         static_cast<int>(c.h * 0.36), static_cast<uint8_t>(k.cloth - 2));
  c.Fill(static_cast<int>(cx + bw * 0.15), static_cast<int>(c.h * 0.62), static_cast<int>(bw * 0.45),
         static_cast<int>(c.h * 0.36), static_cast<uint8_t>(k.cloth - 2));
  // The cloth colours sit at least 4 above their ramp's start, so taking off 3 here, or 2 for the
  // legs, stays inside the ramp. A new cloth colour must keep that margin.
  c.Ball(cx, c.h * 0.45, bw, c.h * 0.2, static_cast<uint8_t>(k.cloth - 3), 6);
  c.Fill(static_cast<int>(cx - bw), static_cast<int>(c.h * 0.44), static_cast<int>(bw * 2), 3, k.trim);
  c.Ball(cx - bw * 1.1, c.h * 0.42 - lean * 3, bw * 0.3, c.h * 0.14, k.body, 4);
  c.Ball(cx + bw * 1.1, c.h * 0.42 - lean * 3, bw * 0.3, c.h * 0.14, k.body, 4);
  c.Ball(cx + lean * 3, top + c.h * 0.13, c.w * 0.13, c.h * 0.12, k.body, 6);
  c.Set(static_cast<int>(cx + lean * 3 - 4), static_cast<int>(top + c.h * 0.12), kBlack);
  c.Set(static_cast<int>(cx + lean * 3 + 4), static_cast<int>(top + c.h * 0.12), kBlack);
  if (hurt) {
    c.Ellipse(cx + lean * 3, top + c.h * 0.18, 3, 2, kRed + 2);
    for (int s = 0; s < 5; ++s)
      c.Line(static_cast<int>(cx - 14 + s * 7), 2, static_cast<int>(cx - 10 + s * 7), 8, kWhite);
  } else {
    c.Line(static_cast<int>(cx + lean * 3 - 3), static_cast<int>(top + c.h * 0.19), static_cast<int>(cx + lean * 3 + 3),
           static_cast<int>(top + c.h * 0.19), kBlack);
  }
}

Canvas Enemy(int n, int w, int h) {
  // Four pictures belong to each battle, counted from 1100: 1109 is battle 2, role 1, its weapon
  // flash. Battles 0 to 24 end at 1199, just below the numbers Action counts from.
  const int battle = (n - 1100) / 4, role = (n - 1100) % 4;
  const Look k = LookOf(battle);
  switch (role) {
    case 0: {  // pose
      Canvas c(SizeOr(w, 64), SizeOr(h, 88), kTransp);
      Figure(c, k, 0, false);
      return c;
    }
    case 1: {  // the weapon's flash as it strikes
      Canvas c(SizeOr(w, 48), SizeOr(h, 40), kTransp);
      c.Line(2, c.h - 3, c.w - 3, 2, kWhite);
      c.Line(3, c.h - 3, c.w - 2, 3, kGrey + 12);
      // The trim colour ties the blade to the belt of the same enemy's pose.
      c.Line(2, c.h - 4, c.w - 4, 2, k.trim);
      for (int s = 0; s < 6; ++s) c.Ball(c.w - 8 - s * 5, 6 + s * 5, 2.5, 2.5, kGold + 10, 3);
      return c;
    }
    case 2: {  // flinch
      Canvas c(SizeOr(w, 64), SizeOr(h, 88), kTransp);
      Figure(c, k, 2.0, true);
      return c;
    }
    // For numbers from 1100 up this is role 3; as the default it also makes every path return a
    // canvas.
    default: {  // fallen
      Canvas c(SizeOr(w, 88), SizeOr(h, 40), kTransp);
      c.Ball(c.w * 0.5, c.h * 0.7, c.w * 0.35, c.h * 0.22, static_cast<uint8_t>(k.cloth - 3), 6);
      c.Ball(c.w * 0.15, c.h * 0.6, c.w * 0.1, c.h * 0.2, k.body, 6);
      c.Fill(static_cast<int>(c.w * 0.6), static_cast<int>(c.h * 0.75), static_cast<int>(c.w * 0.35), 5,
             static_cast<uint8_t>(k.cloth - 2));
      c.Line(2, c.h - 2, c.w - 3, c.h - 2, kGrey + 4);
      return c;
    }
  }
}

// The hero's actions: 1200 + record number.
Canvas Action(int n, int w, int h) {
  const int a = n - 1200;
  // Records 0 and 17 to 21 are guards, the rest attacks: 1217 gives a = 17, a shield in teal + 3,
  // while 1209 gives a = 9, a slash with a purple glow.
  const bool guard = a == 0 || (a >= 17 && a <= 21);
  Canvas c(SizeOr(w, guard ? 48 : 72), SizeOr(h, guard ? 56 : 72), kTransp);
  if (guard) {
    c.Ball(c.w / 2.0, c.h / 2.0, c.w * 0.42, c.h * 0.46, static_cast<uint8_t>(kTeal + 2 + a % 4), 10);
    c.Frame(c.w / 2 - 2, 6, 4, c.h - 12, kGold + 14, kGold + 6);
    c.Fill(8, c.h / 2 - 2, c.w - 16, 4, kGold + 12);
  } else {
    const uint8_t glow = static_cast<uint8_t>((a >= 9 && a <= 14) ? kPurple + 10 : kSky + 8);
    for (int t = -2; t <= 2; ++t) c.Line(4 + t, c.h - 6, c.w - 6, 4 + t, t == 0 ? static_cast<uint8_t>(kWhite) : glow);
    // On a 72 by 72 canvas the sparks run from (10, 60) to (58, 12), right on the white middle
    // line from (4, 66) to (66, 4). Their step is a fixed 12 pixels, so at other sizes they can
    // leave that line.
    for (int s = 0; s < 5; ++s) c.Ball(10 + s * 12, c.h - 12 - s * 12, 3, 3, kWhite + 12, 2);
  }
  return c;
}

}  // namespace

PICTURE_KIND("enemy", Enemy);
PICTURE_KIND("action", Action);
