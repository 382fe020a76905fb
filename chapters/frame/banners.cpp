/*
 * Builds the flight paths of the name banners and plays a pair of them on a cleared screen.
 * BannerPair supplies the picture numbers and the two paths, and ShowPair, shared by the three
 * public show functions, loads, moves and frees the pictures. Callers with paths of their own go
 * through ShowPicAnims or ShowPicAnimsFade, which differ only in the fade flag.
 */
#include "chapters/frame/banners.h"

#include "gfxlib/draw.h"
#include "gfxlib/image.h"

BannerPairRec BannerPair(int k) {
  BannerPairRec p{{{-1, nullptr}, {-1, nullptr}}, {}, {}};
  const auto a = [](std::initializer_list<SeqPlace> at) { return PathOfPlaces(at, kBannerW1, kBannerH); };
  const auto b = [](std::initializer_list<SeqPlace> at) { return PathOfPlaces(at, kBannerW2, kBannerH); };
  switch (k) {
    // The steps shrink towards the place of rest: along x pathA moves by 64, 64, 32, 16, 4, 2 and
    // 1.
    case 1:  // in from the right; in from the left
      p.pathA = a({{263, 64}, {199, 64}, {135, 64}, {103, 64}, {87, 64}, {83, 64}, {81, 64}, {80, 64}});
      p.pathB = b({{1, 112}, {65, 112}, {97, 112}, {113, 112}, {117, 112}, {119, 112}, {120, 112}});
      break;
    case 2:  // down from the top; up from below
      p.pathA = a({{80, 9}, {80, 41}, {80, 57}, {80, 61}, {80, 63}, {80, 63}});
      p.pathB = b({{120, 167}, {120, 135}, {120, 119}, {120, 115}, {120, 113}, {120, 112}});
      break;
    case 3:  // from the upper left; from the lower right
      p.pathA = a({{25, 9}, {57, 41}, {73, 57}, {77, 61}, {79, 63}, {80, 64}});
      p.pathB = b({{303, 175}, {239, 159}, {175, 143}, {143, 127}, {127, 119}, {123, 115}, {121, 113}, {120, 112}});
      break;
    case 4:  // from the upper right; from the lower left
      p.pathA = a({{135, 9}, {103, 41}, {87, 57}, {83, 61}, {81, 63}, {80, 64}});
      p.pathB = b({{1, 159}, {65, 143}, {97, 127}, {113, 119}, {117, 115}, {119, 113}, {120, 112}});
      break;
    case 5:  // from the left; from the right
      p.pathA = a({{25, 64}, {57, 64}, {73, 64}, {77, 64}, {79, 64}, {80, 64}});
      p.pathB = b({{239, 112}, {175, 112}, {143, 112}, {127, 112}, {123, 112}, {121, 112}, {120, 112}});
      break;
    // Leaves before the ids are set, so they stay -1 and both paths stay empty.
    default: return p;
  }
  // Even numbers go to the wide banner and odd ones to the narrow: k = 3 gives 948 and 949.
  p.pics[0].id = static_cast<int16_t>(942 + 2 * k);
  p.pics[1].id = static_cast<int16_t>(943 + 2 * k);
  return p;
}

namespace {

int16_t ShowPair(SprRef pics[2], const PathStep* pathA, int16_t countA, const PathStep* pathB, int16_t countB,
                 bool fades) {
  if (!LoadSprList(pics, 2)) return 0;
  SetVScr(&PageA);
  // Drawing is turned to page A for the clear alone, then back to the display.
  SetDrawVScr(1);
  ClearScr(15);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  // The cleared picture is already on the display when the fade starts.
  if (fades) FadeIn();
  PathMoveImg(pics[0].img, pathA, countA);
  PathMoveImg(pics[1].img, pathB, countB);
  Hold(fades ? 18 : 36);
  if (fades) FadeOut();
  FreeSprList(pics, 2);
  return -1;
}

}  // namespace

int16_t ShowPicAnims(SprRef pics[2], const PathStep* pathA, int16_t countA, const PathStep* pathB, int16_t countB) {
  return ShowPair(pics, pathA, countA, pathB, countB, false);
}

int16_t ShowPicAnimsFade(SprRef pics[2], const PathStep* pathA, int16_t countA, const PathStep* pathB, int16_t countB) {
  return ShowPair(pics, pathA, countA, pathB, countB, true);
}

int16_t ShowBannerPair(int k, bool fades) {
  BannerPairRec p = BannerPair(k);
  return ShowPair(p.pics, p.pathA.data(), static_cast<int16_t>(p.pathA.size()), p.pathB.data(),
                  static_cast<int16_t>(p.pathB.size()), fades);
}
