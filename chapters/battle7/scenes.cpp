/*
 * Plays battle7's talk and its victory scene through the steps shared by the chapters.
 */
#include "chapters/battle7/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene45() { return PlayCastScene(45); }

int16_t PlayWinScene17() {
  FaceFrame frames[2] = {
      {{534, nullptr}, 156, 71, 14, 9, 0, 0},
      {{529, nullptr}, 110, 15, 100, 165, 0, 0},
  };
  return WinSceneAB(528, 110, 15, 794, frames);
}
