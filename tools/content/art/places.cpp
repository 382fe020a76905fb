// Site pictures drawn from the site sources (picture kind "place"; the
// battle views of their battle events, kind "placeview", below): the
// picture of SITE.PIC number n is that of the site in content/sites/ whose
// `picture` line names n. The cells the hero walks are drawn as a path, its
// theme gives the ground, the scenery beside the path and the water (in the
// cycling colours 136 to 143: a river across the site, which the path fords,
// or a pond where the site is farthest from the path; never along its edge),
// so the picture shows the way the walk takes.
// The picture covers the grid's cells 1..19 x 1..10: cell (c, r) is the
// 16 x 16 square at (16 c - 16, 16 r - 16).

#include <map>
#include <string>

#include "engine/site/evt.h"
#include "tools/content/art/landscape.h"
#include "tools/content/canvas.h"
#include "tools/writers/sitesrc.h"

namespace {

const std::map<int, SiteSrc>& SitesByPicture() {
  static std::map<int, SiteSrc> sites;
  static bool read = false;
  if (read) return sites;
  read = true;
  std::vector<SiteSrc> all;
  std::string err;
  ReadSiteSources(std::string(MIREL_CONTENT_DIR) + "/sites", &all, &err);  // the sites kind reports a bad one
  for (SiteSrc& s : all) sites[s.Picture] = std::move(s);
  return sites;
}

enum Water { kDry, kPond, kRiver };

struct Theme {
  uint8_t ground;   // ramp of 8 or more
  uint8_t path;     // ramp of the path
  uint8_t scenery;  // ramp of trees, rocks, houses
  int kind;         // 0 trees, 1 rocks, 2 houses, 3 pillars, 4 crystals, 5 stars
  Water water;
};

Theme ThemeOf(const std::string& t) {
  if (t == "forest") return {kGreen, kEarth + 4, kGreen, 0, kPond};
  if (t == "pass") return {kEarth + 4, kStone + 6, kStone, 1, kDry};
  if (t == "ford") return {kGreen + 4, kEarth + 8, kGreen, 0, kRiver};
  if (t == "shore") return {kGold + 4, kEarth + 8, kStone, 1, kRiver};
  if (t == "cave") return {kStone, kStone + 6, kPurple, 4, kPond};
  if (t == "ruin" || t == "fort") return {kStone + 2, kStone + 8, kStone, 3, kDry};
  if (t == "town" || t == "village") return {kGreen + 6, kEarth + 6, kRed, 2, kPond};
  if (t == "dream") return {kNight + 2, kPurple + 3, kPink, 5, kDry};
  return {kGreen + 6, kEarth + 6, kGreen, 0, kPond};
}

void Scenery(Canvas& c, const Theme& th, int x, int y, uint32_t h) {
  switch (th.kind) {
    case 0:  // a tree
      c.Fill(x + 6, y + 8, 4, 8, kEarth + 2);
      c.Ball(x + 8, y + 5, 7, 7, th.scenery, 14);
      break;
    case 1:  // a rock
      c.Ball(x + 8, y + 10, 6, 4.5, kStone + 1, 12);
      break;
    case 2:  // a house: wall, roof, door
      c.Fill(x + 2, y + 7, 12, 8, kEarth + 10);
      for (int k = 0; k < 7; ++k) c.Fill(x + 1 + k, y + 7 - k, 14 - 2 * k, 1, static_cast<uint8_t>(th.scenery + 6 + k));
      c.Fill(x + 7, y + 11, 3, 4, kEarth + 2);
      break;
    case 3:  // a broken pillar
      c.Fill(x + 5, y + 2 + static_cast<int>(h % 5), 6, 13 - static_cast<int>(h % 5), kStone + 9);
      c.Fill(x + 4, y + 14, 8, 2, kStone + 5);
      break;
    case 4:  // a crystal, in the scenery ramp's lighter half (8 colours)
      for (int k = 0; k < 10; ++k)
        c.Fill(x + 8 - k / 3, y + 4 + k, 1 + 2 * (k / 3), 1, static_cast<uint8_t>(th.scenery + 3 + k / 3));
      break;
    default:  // stars
      c.Set(x + static_cast<int>(h % 16), y + static_cast<int>((h >> 4) % 16), kWhite);
      c.Set(x + static_cast<int>((h >> 8) % 16), y + static_cast<int>((h >> 12) % 16), kGrey + 12);
      break;
  }
}

Canvas Place(int n, int w, int h) {
  w = SizeOr(w, 304);
  h = SizeOr(h, 160);
  Canvas c(w, h, kClear);
  auto it = SitesByPicture().find(n);
  if (it == SitesByPicture().end()) {
    c.VRamp(0, 0, w, h, kGreen + 4, 8);
    DrawNumberCentred(c, n, w / 2, h / 2, w / 3, h / 3, kWhite, kBlack);
    return c;
  }
  const SiteSrc& s = it->second;
  const Theme th = ThemeOf(s.Theme);
  // Which cells the hero can stand on: any cell with a move code, every
  // entry point and the cells an event link names.
  bool walk[11][21] = {};
  for (int i = 0; i < 231; ++i)
    if (s.Grd.Cells[static_cast<size_t>(i)].Mov) walk[i / 21][i % 21] = true;
  for (const GrdEntry& e : s.Grd.Entries)
    if (e.X >= 0 && e.X < 21 && e.Y >= 0 && e.Y < 11) walk[e.Y][e.X] = true;
  for (const SiteSrcLink& l : s.Links) walk[l.Row][l.Col] = true;
  auto near = [&](int cc, int rr) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int a = cc + dc, b = rr + dr;
        if (a >= 0 && a < 21 && b >= 0 && b < 11 && walk[b][a]) return true;
      }
    return false;
  };
  // Ground, lighter towards the bottom.
  c.VRamp(0, 0, w, h, th.ground, 8);
  for (int k = 0; k < w * h / 40; ++k)
    c.Set(static_cast<int>(ArtHash(n, 1, k) % w), static_cast<int>(ArtHash(n, 2, k) % h),
          static_cast<uint8_t>(th.ground + ArtHash(n, 3, k) % 8));
  // Water, in the cells it fills (no scenery there), never in the top or
  // bottom row of cells. A river runs along the inner row the path touches
  // least, the path fording it; a pond lies round the inner cell farthest
  // from the path, when that is three cells or more away.
  bool wet[11][21] = {};
  auto waterAt = [&](int x, int y) { c.Set(x, y, static_cast<uint8_t>(kCycle + (x / 5 + y) % 8)); };
  if (th.water == kRiver) {
    int bestRow = 5, bestFree = -1;
    for (int r = 3; r <= 8; ++r) {
      int free = 0;
      for (int cc = 1; cc <= 19; ++cc) free += near(cc, r) ? 0 : 1;
      if (free > bestFree) {
        bestFree = free;
        bestRow = r;
      }
    }
    for (int cc = 1; cc <= 19; ++cc) {
      if (walk[bestRow][cc]) continue;
      wet[bestRow][cc] = true;
      const int x0 = 16 * cc - 16, y0 = 16 * bestRow - 16;
      for (int x = x0; x < x0 + 16; ++x) {
        const int bank = static_cast<int>(std::lround(2 * std::sin(x / 9.0)));
        for (int y = y0 + 2 + bank; y < y0 + 14 + bank; ++y) waterAt(x, y);
      }
    }
  } else if (th.water == kPond) {
    // Of the cells equally far from the path, the one nearest the middle.
    int bc = 0, br = 0, bd = 0, bm = 0;
    for (int r = 2; r <= 9; ++r)
      for (int cc = 2; cc <= 18; ++cc) {
        int d = 99;
        for (int rr = 0; rr < 11; ++rr)
          for (int k = 0; k < 21; ++k)
            if (walk[rr][k]) d = std::min(d, std::max(std::abs(k - cc), std::abs(rr - r)));
        const int m = std::abs(cc - 10) + std::abs(r - 5);
        if (d > bd || (d == bd && m < bm)) {
          bd = d;
          bm = m;
          bc = cc;
          br = r;
        }
      }
    if (bd >= 3) {
      const double px = 16.0 * bc - 8, py = 16.0 * br - 8;
      const double rx = std::min({16.0 * std::min(bd - 1, 3) - 4, px - 6, w - 6 - px});
      const double ry = std::min({16.0 * std::min(bd - 1, 2) - 6, py - 18, h - 18 - py});
      c.Ellipse(px, py, rx + 2, ry + 2, static_cast<uint8_t>(th.path + 2));  // its shore
      for (int y = static_cast<int>(py - ry) - 1; y <= static_cast<int>(py + ry) + 1; ++y)
        for (int x = static_cast<int>(px - rx) - 1; x <= static_cast<int>(px + rx) + 1; ++x) {
          const double dx = (x + 0.5 - px) / rx, dy = (y + 0.5 - py) / ry;
          if (dx * dx + dy * dy <= 1.0) waterAt(x, y);
        }
      for (int r = 1; r <= 10; ++r)
        for (int cc = 1; cc <= 19; ++cc) {
          const double dx = (16.0 * cc - 8 - px) / (rx + 10), dy = (16.0 * r - 8 - py) / (ry + 10);
          if (dx * dx + dy * dy <= 1.0) wet[r][cc] = true;
        }
    }
  }
  // The path: each walkable cell, joined to its walkable neighbours.
  for (int r = 1; r <= 10; ++r)
    for (int cc = 1; cc <= 19; ++cc) {
      if (!walk[r][cc]) continue;
      const int x0 = 16 * cc - 16, y0 = 16 * r - 16;
      c.Ball(x0 + 8, y0 + 8, 9, 7, th.path, 6);
      if (cc < 19 && walk[r][cc + 1]) c.Fill(x0 + 8, y0 + 2, 16, 12, static_cast<uint8_t>(th.path + 3));
      if (r < 10 && walk[r + 1][cc]) c.Fill(x0 + 3, y0 + 8, 10, 16, static_cast<uint8_t>(th.path + 3));
      for (int dc : {-1, 1})
        if (r < 10 && cc + dc >= 1 && cc + dc <= 19 && walk[r + 1][cc + dc] && !walk[r + 1][cc] && !walk[r][cc + dc])
          for (int k = 0; k < 16; ++k)
            c.Fill(x0 + 8 + dc * k - 5, y0 + 8 + k - 4, 10, 8, static_cast<uint8_t>(th.path + 3));
      // Pebbles on the path.
      c.Set(x0 + static_cast<int>(ArtHash(n, cc, r) % 14) + 1, y0 + static_cast<int>(ArtHash(n, r, cc) % 12) + 2,
            static_cast<uint8_t>(th.path));
    }
  // Scenery beside the path, never on it.
  for (int r = 1; r <= 10; ++r)
    for (int cc = 1; cc <= 19; ++cc) {
      if (near(cc, r) || wet[r][cc]) continue;
      const uint32_t hsh = ArtHash(n, 100 + cc, r);
      if (hsh % 3 == 0) continue;
      Scenery(c, th, 16 * cc - 16, 16 * r - 16, hsh);
    }
  return c;
}

// The site whose battle event names view n, or null.
const SiteSrc* SiteOfView(int n) {
  for (const auto& [pic, s] : SitesByPicture())
    for (const SiteSrcEvent& e : s.Events)
      if (e.Evt.View == n && (e.Evt.Type == kEvtStop || e.Evt.Type == kEvtStopOnce)) return &s;
  return nullptr;
}

// The first seed from `from` on whose landscape is a night scene or not.
uint32_t SeedOf(bool night, uint32_t from) {
  while ((ArtHash(from, 1) % 4 == 0) != night) ++from;
  return from;
}

// A battle view drawn for the site whose battle event names it (kind
// "placeview"): the place in its theme seen from the side, a strip of its
// ground across the lower part where the fighters stand, its scenery at
// both ends. Caves are rock walls with crystals, the dream a night sky.
Canvas PlaceView(int n, int w, int h) {
  w = SizeOr(w, 208);
  h = SizeOr(h, 120);
  const SiteSrc* s = SiteOfView(n);
  if (!s) {
    Canvas c(w, h, kClear);
    c.VRamp(0, 0, w, h, kStone + 2, 8);
    DrawNumberCentred(c, n, w / 2, h / 2, w / 3, h / 3, kWhite, kBlack);
    return c;
  }
  const Theme th = ThemeOf(s->Theme);
  const uint32_t seed = static_cast<uint32_t>(n) * 31 + 7;
  const int ground = h * 68 / 100;
  Canvas c(w, h, kClear);
  if (th.kind == 4) {
    // A cave: rock walls, darker towards the roof, with veins.
    c.VRamp(0, 0, w, ground, kStone, 8, false);
    for (int k = 0; k < w * ground / 25; ++k)
      c.Set(static_cast<int>(ArtHash(seed, 5, k) % w), static_cast<int>(ArtHash(seed, 6, k) % ground),
            static_cast<uint8_t>(kStone + ArtHash(seed, 7, k) % 5));
    for (int k = 0; k < 6; ++k) {
      const int x = static_cast<int>(ArtHash(seed, 8, k) % w);
      c.Ellipse(x, 0, 6 + ArtHash(seed, 9, k) % 8, 10 + ArtHash(seed, 10, k) % 14, kStone + 1);  // stalactites
    }
  } else {
    c = Landscape(w, h, SeedOf(th.kind == 5, seed), th.water == kRiver);
  }
  // The ground the fighters stand on, lighter towards the front.
  c.VRamp(0, ground, w, h - ground, th.ground, 8);
  for (int k = 0; k < w * (h - ground) / 20; ++k)
    c.Set(static_cast<int>(ArtHash(seed, 1, k) % w), ground + static_cast<int>(ArtHash(seed, 2, k) % (h - ground)),
          static_cast<uint8_t>(th.ground + ArtHash(seed, 3, k) % 8));
  const int pathY = ground + (h - ground) / 3;
  c.Fill(0, pathY, w, (h - ground) / 3, static_cast<uint8_t>(th.path + 3));
  for (int x = 0; x < w; x += 7) c.Set(x + static_cast<int>(ArtHash(seed, 4, x) % 5), pathY + 2, th.path);
  // Scenery at both ends, clear of the middle where the fight is.
  for (int k = 0; k < 3; ++k) {
    Scenery(c, th, 2 + 18 * k, ground - 15 + (k % 2) * 4, ArtHash(seed, 20, k));
    Scenery(c, th, w - 20 - 18 * k, ground - 15 + ((k + 1) % 2) * 4, ArtHash(seed, 21, k));
  }
  return c;
}

}  // namespace

PICTURE_KIND("place", Place);
PICTURE_KIND("placeview", PlaceView);
