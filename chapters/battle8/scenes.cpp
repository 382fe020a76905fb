/*
 * Plays battle8's talk and its victory scene, whose four banner pictures have one place and size
 * in common.
 */
#include "chapters/battle8/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene34() { return PlayCastScene(34); }

int16_t PlayWinScene12() {
  FaceFrame banner[4] = {
      {{494, nullptr}, 170, 80, 101, 19, 0, 5},
      {{495, nullptr}, 170, 80, 101, 19, 0, 3},
      {{496, nullptr}, 170, 80, 101, 19, 0, 5},
      {{497, nullptr}, 170, 80, 101, 19, 0, 0},
  };
  return WinSceneC(493, 100, 13, 425, banner);
}
