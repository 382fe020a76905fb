// The name banners that fly in and come to rest, two at a time: in the
// launcher's picture show and in VUNQ's review. Banner pair k (1 to 5) is
// ZOV.PIC pictures 942 + 2k (160 x 16, resting at 80,64, or 80,63 in pair
// 2) and 943 + 2k (80 x 16, resting at 120,112), each on its own path.
#pragma once
#include <cstdint>
#include <vector>

#include "chapters/frame/steps.h"

enum : int16_t { kBannerPairs = 5, kBannerW1 = 160, kBannerW2 = 80, kBannerH = 16 };

struct BannerPairRec {
  SprRef pics[2];
  std::vector<PathStep> pathA, pathB;
};
// Pair k with empty image pointers; an empty pair (no paths, ids -1) for a k
// outside 1..5.
BannerPairRec BannerPair(int k);

// Both pictures of a two-entry list loaded; page A cleared with colour 15
// and copied whole to the display; the first picture moved along pathA, the
// second along pathB; a hold of 36; the pictures freed. -1, or 0 when the
// pictures do not load.
int16_t ShowPicAnims(SprRef pics[2], const PathStep* pathA, int16_t countA, const PathStep* pathB, int16_t countB);
// The same between a fade in (after the clear) and a fade out (after a hold
// of 18 instead of 36).
int16_t ShowPicAnimsFade(SprRef pics[2], const PathStep* pathA, int16_t countA, const PathStep* pathB, int16_t countB);
// Pair k shown by either of them.
int16_t ShowBannerPair(int k, bool fades);
