// What the story chapter scripts share beside the frame's walk and scene
// check and the scene steps' songs: the hero placed for his next walk, and
// the constant records they hand to the party lists.
#pragma once
#include <cstdint>

#include "engine/data/stg.h"

// The facings of LastMove.
enum : int16_t { kFacesRight = 240, kFacesLeft = 15 };
// The hero's next walk of a site starts at cell (x, y) with the facing
// lastMove, not at an entry point: HeroX, HeroY, LastMove, LeftFlag 0.
void PlaceHero(int16_t x, int16_t y, int16_t lastMove);

// An ally as the scripts list it (picture, action record, flag), image 0.
constexpr AllyRec Ally(int16_t pic, int16_t act, int16_t alt) {
  return AllyRec{.Pic = pic, .Img = {0, 0, 0, 0}, .Act = act, .AltFlag = alt};
}
// A story item: picture, first word of its data (the large picture), the
// rest 0.
constexpr PartyItem StoryItem(int16_t pic, int16_t big) {
  return PartyItem{
      .Pic = pic, .Img = {0, 0, 0, 0}, .BigPic = big, .Data = {0, 0}, .Type = 0, .HpGain = 0, .GaugeGain = 0};
}
