// What the story chapter scripts and scenes share beside the frame's walk,
// song and scene check: the face slide-out of a portrait, and the constant
// records they hand to the party lists.
#pragma once
#include <cstdint>

#include "engine/data/stg.h"

// Portrait p's face picture loaded, carried off to the right from the
// face's place with width w0 (the face slide-out), freed. -1, or 0 when it
// does not load or the portrait is unknown.
int16_t SlideOutFace(int16_t p, int16_t w0);

// An ally as the scripts list it (picture, action record, flag), image 0.
constexpr AllyRec Ally(int16_t pic, int16_t act, int16_t alt) {
  return AllyRec{.Pic = pic, .Img = {0, 0, 0, 0}, .Act = act, .AltFlag = alt};
}
// A story item: picture, first word of its data (the large picture), the
// rest 0.
constexpr PartyItem StoryItem(int16_t pic, int16_t big) {
  return PartyItem{.Pic = pic, .Img = {0, 0, 0, 0}, .BigPic = big, .Data = {0, 0}, .Type = 0, .HpGain = 0, .GaugeGain = 0};
}
