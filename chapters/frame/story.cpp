/*
 * Overwrites four fields of the shared CurStg; the others keep their values.
 */
#include "chapters/frame/story.h"

void PlaceHero(int16_t x, int16_t y, int16_t lastMove) {
  CurStg.HeroX = x;
  CurStg.HeroY = y;
  CurStg.LastMove = lastMove;
  CurStg.LeftFlag = 0;
}
