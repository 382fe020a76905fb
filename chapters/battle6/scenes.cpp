/*
 * Plays battle6's talk and its victory scene through the steps shared by the chapters.
 */
#include "chapters/battle6/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene20() { return PlayCastScene(20); }

int16_t PlayWinScene8() {
  FaceFrame frames[2] = {
      {{555, nullptr}, 144, 76, 13, 6, 0, 0},
      {{550, nullptr}, 108, 21, 103, 159, 0, 0},
  };
  return WinSceneAB(549, 108, 21, 786, frames);
}
