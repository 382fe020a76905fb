#include "chapters/vunk/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory14And29() {
  // Location 46 with any Story but 14 ends the game unsaved.
  if (CurStg.Location == 46 && CurStg.Story != 14) return -1;
  // TODO(scripts): the branches (46 / 14; 106 / 29). A state that matches no branch goes
  // back to the hub as it came.
  return HandOver(0, true);
}
