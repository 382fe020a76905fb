/*
 * Plays battle2's scenes through the shared scene steps, one victory with face frames and one with
 * a banner.
 */
#include "chapters/battle2/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene55() { return PlayCastScene(55); }

int16_t DlgScene18() { return PlayCastScene(18); }

int16_t DlgScene28() { return PlayCastScene(28); }

int16_t PlayWinScene6() {
  FaceFrame frames[2] = {
      {{548, nullptr}, 152, 72, 18, 8, 0, 0},
      {{543, nullptr}, 100, 27, 119, 153, 0, 0},
  };
  return WinSceneAB(542, 100, 27, 786, frames);
}

int16_t PlayWinSceneC() {
  // All four banner pictures have the same place, 166,85, and size, 101 x 19, so they must be
  // moved together.
  FaceFrame banner[4] = {
      {{494, nullptr}, 166, 85, 101, 19, 0, 5},
      {{495, nullptr}, 166, 85, 101, 19, 0, 3},
      {{496, nullptr}, 166, 85, 101, 19, 0, 5},
      {{497, nullptr}, 166, 85, 101, 19, 0, 0},
  };
  return WinSceneC(570, 95, 19, 786, banner);
}
