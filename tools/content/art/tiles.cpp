// Tiles of the tile banks: foreground overlays and the walking hero.
#include "tools/content/canvas.h"

namespace {

// The id modulo 5 picks the motif, so id 7 gives roof tiles; the number stamped on at the end
// tells apart tiles that share one.
Canvas ForegroundTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  switch (id % 5) {
    case 0:  // leaves
      for (int k = 0; k < 6; ++k)
        c.Ball(static_cast<int>(ArtHash(id, k) % w), static_cast<int>(ArtHash(id, k, 1) % h), w * 0.3, h * 0.25, kGreen,
               12);
      break;
    case 1:  // a stone pillar
      c.Fill(w / 4, 0, w / 2, h, kStone + 8);
      c.Fill(w / 4, 0, 2, h, kStone + 13);
      c.Fill(w * 3 / 4 - 2, 0, 2, h, kStone + 3);
      break;
    case 2:  // roof tiles
      // Each band of four rows moves the dark joint three columns left: x = 0, 8 in rows 0 to 3,
      // then x = 5, 13 in rows 4 to 7.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.Set(x, y, static_cast<uint8_t>(kRed + 4 + ((x + (y / 4) * 3) % 8 < 1 ? 0 : 5)));
      break;
    case 3:  // a fence
      c.Fill(0, h / 3, w, 2, kEarth + 9);
      c.Fill(0, h * 2 / 3, w, 2, kEarth + 9);
      for (int x = 1; x < w; x += 5) c.Fill(x, 1, 2, h - 1, kEarth + 12);
      break;
    default:  // a crystal in the cycling colours
      for (int y = 0; y < h; ++y) {
        // The half width grows from 0 at the top row to the middle and shrinks again, which makes
        // a diamond.
        const int half = std::min(y, h - 1 - y) * w / h;
        for (int x = w / 2 - half; x <= w / 2 + half; ++x) c.Set(x, y, static_cast<uint8_t>(kCycle + (x + y) % 8));
      }
  }
  DrawNumber(c, id, 1, 1, 1, kText, kBlack);
  return c;
}

// The id packs frame, direction and cloth: 43 is frame 3, direction 1, in red because it is 32 or
// more.
Canvas HeroTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  const int dir = (id / 8) % 4, frame = id % 8;
  // Eight frames make one sine cycle; the casts below cut toward zero, so the legs shift at most 2
  // pixels.
  const double swing = std::sin(frame * 3.14159 / 4) * 3;
  const uint8_t cloth = id < 32 ? static_cast<uint8_t>(kSky + 2) : static_cast<uint8_t>(kRed + 4);
  // Legs, body, arms, head, hair.
  c.Fill(w / 2 - 4 + static_cast<int>(swing), h - 10, 3, 9, kEarth + 3);
  c.Fill(w / 2 + 1 - static_cast<int>(swing), h - 10, 3, 9, kEarth + 3);
  c.Ball(w / 2.0, h * 0.58, w * 0.2, h * 0.2, cloth, 8);
  c.Fill(w / 2 - 8, h / 2 - 2 - static_cast<int>(swing / 2), 3, 8, kSkin + 8);
  c.Fill(w / 2 + 5, h / 2 - 2 + static_cast<int>(swing / 2), 3, 8, kSkin + 8);
  c.Ball(w / 2.0, h * 0.27, w * 0.17, h * 0.17, kSkin + 4, 11);
  if (dir == 2) {
    c.Ball(w / 2.0, h * 0.24, w * 0.17, h * 0.15, kHair + 4, 6);  // seen from behind
  } else {
    c.Ellipse(w / 2.0, h * 0.15, w * 0.18, h * 0.07, kHair + 6);
    // Directions 0 and 1 push both eyes sideways; 3 keeps them centred.
    const int look = dir == 0 ? -2 : dir == 1 ? 2 : 0;
    c.Set(w / 2 - 2 + look, static_cast<int>(h * 0.27), kBlack);
    c.Set(w / 2 + 2 + look, static_cast<int>(h * 0.27), kBlack);
  }
  return c;
}

}  // namespace

TILE_STYLE("foreground", ForegroundTile);
TILE_STYLE("hero", HeroTile);
