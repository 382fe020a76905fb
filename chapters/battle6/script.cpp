#include "chapters/battle6/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory14() {
  // The branch is chosen first: any other state ends the game unsaved.
  if (CurStg.Location != 46 || CurStg.Story != 14) return -1;
  // TODO(scripts): the branch (46 / 14); a win hands over to VUNK (11).
  return HandOver(0, false);
}
