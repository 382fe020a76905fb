// The walking hero of MOV0.PIC (tile style "walker"): sprite ids as
// content/sites/hero.txt lays them out; transparent around the figure.
#include "tools/content/canvas.h"

namespace {

enum class Facing { kLeft, kRight, kBack, kFront };

// The figure: head, hair, tunic, belt, legs in stride, a sword on the back.
void DrawHero(Canvas& c, Facing f, int cx, int stride) {
  const int top = 6;
  const bool side = f == Facing::kLeft || f == Facing::kRight;
  const int dir = f == Facing::kLeft ? -1 : 1;
  // Legs: together standing, apart in a stride (side views), one lifted
  // (back and front views).
  int legX[2] = {cx - 3, cx + 1};
  int lifted = -1;
  if (stride != 0 && side) {
    const int s = (stride == 1 ? 3 : -3) * dir;
    legX[0] = cx - 1 - s;
    legX[1] = cx - 1 + s;
  } else if (stride != 0) {
    lifted = stride - 1;
  }
  for (int k = 0; k < 2; ++k) {
    const int ly = top + 19 - (k == lifted ? 2 : 0);
    c.Fill(legX[k], ly, 3, 29 - ly, kEarth + 3);
    c.Fill(legX[k] - (dir < 0 && side ? 1 : 0), 29 - (k == lifted ? 2 : 0), 4, 2, kGrey + 2);
  }
  // Tunic and belt.
  c.Ball(cx + 0.5, top + 14, 5.5, 6.5, kTeal + 3, 10);
  c.Fill(cx - 5, top + 17, 11, 2, kGold + 6);
  // Arms swinging with the stride.
  const int swing = stride == 1 ? 2 : stride == 2 ? -2 : 0;
  if (side) {
    c.Line(cx, top + 10, cx + dir * 2 + swing * dir, top + 17, kSkin + 8);
  } else {
    c.Line(cx - 5, top + 10, cx - 6, top + 16 + swing, kSkin + 8);
    c.Line(cx + 5, top + 10, cx + 6, top + 16 - swing, kSkin + 8);
  }
  // Head and hair.
  c.Ball(cx + 0.5, top + 4.5, 4.2, 4.5, kSkin + 4, 10);
  switch (f) {
    case Facing::kBack:
      c.Ellipse(cx + 0.5, top + 4, 4.4, 4.4, kHair + 5);
      c.Line(cx + 3, top + 7, cx - 4, top + 17, kGrey + 10);  // the sword across the back
      break;
    case Facing::kFront:
      c.Fill(cx - 4, top, 9, 2, kHair + 5);
      c.Set(cx - 1, top + 4, kBlack);
      c.Set(cx + 2, top + 4, kBlack);
      break;
    default:
      // Hair at the back of the head, one eye on the facing side.
      c.Ellipse(cx - dir * 1.5 + 0.5, top + 3, 3.5, 3.5, kHair + 5);
      c.Set(cx + dir * 2, top + 4, kBlack);
      c.Line(cx - dir * 4, top + 9, cx - dir * 4, top + 17, kGrey + 10);  // the sword
      break;
  }
}

Canvas WalkerTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  if (id < 15) {
    DrawHero(c, Facing::kLeft, 8 + 4 * (id / 3), id % 3);
  } else if (id >= 16 && id < 31) {
    DrawHero(c, Facing::kRight, 8 + 4 * ((id - 16) / 3), (id - 16) % 3);
  } else if (id >= 32 && id < 35) {
    DrawHero(c, Facing::kBack, 8, id - 32);
  } else if (id >= 35 && id < 38) {
    DrawHero(c, Facing::kFront, 8, id - 35);
  } else {
    DrawHero(c, Facing::kFront, 16, 0);
  }
  return c;
}

}  // namespace

TILE_STYLE("walker", WalkerTile);
