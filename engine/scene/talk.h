// Captions and talk scenes: a caption strip at the bottom of the screen and
// a speaking portrait whose eyes blink and mouth moves with the characters
// of each line.
#pragma once
#include <cstdint>

#include "engine/scene/pages.h"

// The caption strip: x 0, y 182, 320 x 16; 40 columns of 8 pixels.
enum : int16_t { kCaptionY = 182, kCaptionH = 16, kCaptionCols = 40 };

// The six Big5 marks that close the mouth, in this order: comma, full stop,
// question mark, exclamation mark, ellipsis, semicolon.
extern const uint8_t PunctTab[6][2];

// Talk-scene flags.
enum : int16_t { kDlgFadeIn = 1, kDlgFadeOut = 2 };

// -1 when the two bytes at s are one of PunctTab's marks, else 0.
int16_t IsPunct(const char* s);
// Draws one caption line centred in the strip over page A's background.
// Result: the number of double-byte characters (bytes div 2); 0 for null.
int16_t DrawCaption(const char* text);
// The caption, then the face animated once per character: a blink on
// characters 1, 7, 13, ... (eyes[0] then eyes[1]), the mouth frame m
// (1 at a punctuation mark, else alternating from 0), a hold of 2 each.
// eyes and mouth point at pairs, or are null.
void ShowCaption(const char* text, const FaceFrame* eyes, const FaceFrame* mouth, PutFn put);
void ShowCaption2(const char* text, const FaceFrame* eyes, const FaceFrame* mouth, PutFn put);
// One speaker turn: background bg and portrait face (loaded here) at x,y,
// then count lines from `lines`, then a hold of 9; flags kDlgFadeIn /
// kDlgFadeOut. -1, or 0 when a picture cannot be loaded or the work pages
// do not exist.
int16_t PlayDlgScene(SprRef* bg, SprRef* face, int16_t x, int16_t y, FaceFrame* eyes, FaceFrame* mouth,
                     const char* const* lines, int16_t count, int16_t flags);
// The same player under the name one chapter program links it by.
int16_t PlayDlgScene2(SprRef* bg, SprRef* face, int16_t x, int16_t y, FaceFrame* eyes, FaceFrame* mouth,
                      const char* const* lines, int16_t count, int16_t flags);
