// Drawn places and the things the story's pictures are made of, shared by
// the scene, sequence, launcher and ending art.
#pragma once
#include <cstdint>
#include <string>

#include "tools/content/canvas.h"

// The places the story's pictures show.
enum Place {
  kValley,       // the hero's valley with its village
  kValleyDusk,   // the same at sunset
  kValleyNight,  // the same at night
  kGarden,       // a cottage garden by a stream
  kForest,       // the green forest
  kForestPath,   // a lighter path through the forest
  kCamp,         // the bandits' camp at dusk
  kVolcano,      // fire fields under a burning mountain
  kMarsh,        // the witch's marsh in fog
  kGate,         // the old stone gate in the mountains
  kSnowCity,     // the northern city in snow
  kSnowPeak,     // snowy peaks
  kCastle,       // the shadow castle at night, from outside
  kThrone,       // the shadow king's hall
  kRampart,      // the castle's walls at night
  kTowerTop,     // the top of the dark tower under a red moon
  kHall,         // a bright palace hall
  kRiver,        // the river village
  kHermitage,    // the old master's hut on the mountain
  kShrine,       // the shrine of the star stone
  kShrineNight,  // the same at night
  kSkyTemple,    // the temple above the clouds
  kIllusion,     // the illusionist's dream world
  kCave,         // a crystal cave
  kNightField,   // grassland under the stars
  kMountainRoad,
  kSea,  // the shore at evening
  kPlaceCount
};

// A place drawn over w x h, varied by seed. With strip set the bottom rows
// (180 and on, the caption strip) are kept dark so the text colour reads.
Canvas DrawPlace(int place, int w, int h, uint32_t seed, bool strip);

// ---- Things drawn into pictures ---------------------------------------------
void FillTriangle(Canvas& c, double x0, double y0, double x1, double y1, double x2, double y2, uint8_t colour);
// A standing or walking person, feet at x, y, h high; step 0..3 moves the
// legs; cloth is the first colour of a ramp.
void DrawPerson(Canvas& c, int x, int y, int h, uint8_t cloth, int step, bool sword = false, uint8_t hair = kHair + 3);
// A winged dragon flying, centre x, y, wing span s, wings at phase 0..3.
void DrawDragon(Canvas& c, int x, int y, int s, int phase, uint8_t ramp);
// A flame, foot at x, y, h high, flickering by phase.
void DrawFlame(Canvas& c, int x, int y, int h, int phase);
// A radiant light of radius r at x, y: rays and a white core.
void DrawGlow(Canvas& c, int x, int y, int r, uint8_t ramp, int rays = 8, double turn = 0);
// The star stone: a faceted gem in the cycling colours, r high.
void DrawStarStone(Canvas& c, int x, int y, int r);
// A round or pointed tree, foot at x, y, h high.
void DrawTree(Canvas& c, int x, int y, int h, bool pine, uint8_t leaves = kGreen);
// A house with a pitched roof, bottom left at x, y.
void DrawHouse(Canvas& c, int x, int y, int w, int h, uint8_t wall, uint8_t roof, bool lit);
// A castle silhouette standing on y from x to x + w, h high.
void DrawCastle(Canvas& c, int x, int y, int w, int h, uint8_t ramp, bool lit, uint32_t seed);
// A flower at x, y opened by open 0..1.
void DrawFlower(Canvas& c, int x, int y, double open, uint8_t petal);
// A lightning bolt from x, y0 down to y1.
void DrawBolt(Canvas& c, int x, int y0, int y1, uint32_t seed);
// A firework burst at x, y of radius r.
void DrawBurst(Canvas& c, int x, int y, int r, uint8_t ramp, uint32_t seed);
// Stars over a rectangle.
void DrawStars(Canvas& c, int x, int y, int w, int h, int n, uint32_t seed);

// ---- Letters: capitals, digits and a few signs on a 5 x 7 grid ---------------
int WordWidth(const std::string& s, int scale);
// Writes s with its top-left at x, y, each cell scale pixels, with a
// one-pixel outline in edge (kTransp: none).
void DrawWord(Canvas& c, const std::string& s, int x, int y, int scale, uint8_t ink, uint8_t edge);
// s as large as fits maxW x maxH, centred on cx, cy.
void DrawWordCentred(Canvas& c, const std::string& s, int cx, int cy, int maxW, int maxH, uint8_t ink, uint8_t edge);
