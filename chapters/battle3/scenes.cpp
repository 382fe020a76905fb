/*
 * Plays battle3's scenes by passing picture numbers and places to the shared scene steps.
 */
#include "chapters/battle3/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene40() { return PlayCastScene(40); }

int16_t DlgScene41() { return PlayCastScene(41); }

int16_t PlayWinScene13() {
  // The second frame has the main picture's place, 99,33; move both together.
  FaceFrame frames[2] = {
      {{541, nullptr}, 156, 79, 15, 7, 0, 0},
      {{536, nullptr}, 99, 33, 122, 147, 0, 0},
  };
  return WinSceneAB(535, 99, 33, 789, frames);
}

int16_t PlayWinScene14() {
  FaceFrame frames[2] = {
      {{562, nullptr}, 133, 71, 12, 7, 0, 0},
      {{557, nullptr}, 119, 19, 82, 161, 0, 0},
  };
  return WinSceneAB(556, 119, 19, 790, frames);
}
