#include "chapters/story5/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory32() {
  // Anything but Location 110 with Story 32 ends the game unsaved.
  if (CurStg.Location != 110 || CurStg.Story != 32) return -1;
  // TODO(scripts): the branch (moves to Location 109, then 108, through
  // SwapLocFlags) and its scenes; until then the state goes back as it came.
  return HandOver(0, true);
}
