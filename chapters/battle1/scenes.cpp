/*
 * Plays battle1's scenes by passing picture numbers and places to the shared scene steps.
 */
#include "chapters/battle1/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene10() { return PlayCastScene(10); }

int16_t DlgScene15() { return PlayCastScene(15); }

int16_t PlayWinSceneA() {
  // The whole-face frame has the portrait's own place, 111,38; move both together.
  FaceFrame frames[2] = {
      {{593, nullptr}, 147, 82, 13, 8, 0, 0},
      {{588, nullptr}, 111, 38, 98, 142, 0, 0},
  };
  return WinSceneAB(587, 111, 38, 781, frames);
}

int16_t PlayWinSceneB() {
  FaceFrame frames[2] = {
      {{569, nullptr}, 146, 70, 13, 9, 0, 0},
      {{564, nullptr}, 106, 12, 108, 168, 0, 0},
  };
  return WinSceneAB(563, 106, 12, 784, frames);
}
