// The foreground tiles of FRG0.PIC (tile style "overlay"): what the hero
// passes behind on the road's sites, 16 x 16 over transparency. Ids as the
// site sources use them: 0-2 reeds, 3-4 leaves, 5 a stalagmite, 6 a broken
// column, 7 a stall's awning, 8 a battlement, 9 a pillar, 10 a banner,
// 11-12 a fence, 13 a well's roof, 14 a crystal, 20-22 the glint of a
// treasure growing; the others leaves.
#include "tools/content/canvas.h"

namespace {

void Reeds(Canvas& c, int v) {
  for (int k = 0; k < 6; ++k) {
    const int x = 1 + k * 3 - (k % 2) + v;
    const int top = 3 + static_cast<int>(ArtHash(v, k) % 6);
    c.Line(x, 15, x + (k % 3) - 1, top, static_cast<uint8_t>(kGreen + 6 + k % 4));
    c.Set(x + (k % 3) - 1, top, kEarth + 10);
  }
}

void Leaves(Canvas& c, int v) {
  for (int k = 0; k < 7; ++k) c.Ball(3 + ArtHash(v, k) % 11, 5 + ArtHash(v, k, 1) % 10, 3.5, 3, kGreen + 2, 10);
}

Canvas OverlayTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  switch (id) {
    case 0:
    case 1:
    case 2: Reeds(c, id); break;
    case 3:
    case 4: Leaves(c, id); break;
    case 5:
      for (int y = 2; y < 16; ++y) c.Fill(8 - y / 3, y, 1 + 2 * (y / 3), 1, static_cast<uint8_t>(kStone + 3 + y / 3));
      break;
    case 6:
      c.Fill(4, 5, 8, 11, kStone + 9);
      for (int x = 4; x < 12; ++x) c.Fill(x, 3 + static_cast<int>(ArtHash(x) % 3), 1, 2, kStone + 11);
      c.Line(5, 7, 5, 15, kStone + 5);
      break;
    case 7:
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x) c.Set(x, y + 1, (x / 4) % 2 ? kRed + 10 : kWhite);
      c.Fill(1, 7, 2, 9, kEarth + 3);
      c.Fill(13, 7, 2, 9, kEarth + 3);
      break;
    case 8:
      c.Fill(0, 6, 16, 10, kStone + 7);
      for (int x = 0; x < 16; x += 6) c.Fill(x, 2, 4, 4, kStone + 9);
      c.Line(0, 11, 15, 11, kStone + 4);
      break;
    case 9:
      c.VRamp(5, 0, 6, 16, kStone + 6, 8);
      c.Fill(4, 0, 8, 2, kStone + 12);
      break;
    case 10:
      c.Line(3, 0, 3, 15, kEarth + 2);
      c.Fill(4, 1, 8, 7, kRed + 9);
      c.Fill(6, 3, 3, 3, kGold + 10);
      break;
    case 11:
    case 12:
      for (int x = 1 + (id - 11) * 2; x < 16; x += 5) c.Fill(x, 5, 2, 11, kEarth + 9);
      c.Fill(0, 8, 16, 2, kEarth + 7);
      c.Fill(0, 12, 16, 2, kEarth + 7);
      break;
    case 13:
      for (int k = 0; k < 7; ++k) c.Fill(1 + k, 7 - k, 14 - 2 * k, 1, static_cast<uint8_t>(kRed + 6 + k));
      c.Fill(2, 8, 2, 8, kEarth + 3);
      c.Fill(12, 8, 2, 8, kEarth + 3);
      break;
    case 14:
      for (int k = 0; k < 12; ++k)
        c.Fill(8 - k / 3, 3 + k, 1 + 2 * (k / 3), 1, static_cast<uint8_t>(kPurple + 3 + k / 2));
      c.Set(7, 5, kWhite);
      break;
    case 20:
    case 21:
    case 22: {
      const int r = 2 + 2 * (id - 20);
      c.Line(8 - r, 8, 8 + r, 8, kGold + 14);
      c.Line(8, 8 - r, 8, 8 + r, kGold + 14);
      c.Ball(8, 8, 1.5 + (id - 20), 1.5 + (id - 20), kGold + 8, 8);
      break;
    }
    default: Leaves(c, id); break;
  }
  return c;
}

}  // namespace

TILE_STYLE("overlay", OverlayTile);
