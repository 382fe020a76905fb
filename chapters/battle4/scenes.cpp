/*
 * Plays battle4's talks and its victory scene, whose second face frame must keep the main
 * picture's place, 101,37.
 */
#include "chapters/battle4/scenes.h"

#include "chapters/frame/steps.h"

int16_t DlgScene31() { return PlayCastScene(31); }

int16_t DlgScene56() { return PlayCastScene(56); }

int16_t DlgScene32() { return PlayCastScene(32); }

int16_t PlayWinScene11() {
  FaceFrame frames[2] = {
      {{581, nullptr}, 144, 79, 17, 8, 0, 0},
      {{576, nullptr}, 101, 37, 118, 143, 0, 0},
  };
  return WinSceneAB(575, 101, 37, 788, frames);
}
