#include "chapters/story4/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory0To5() {
  // TODO(scripts): the branches (9 / 0 or 1; 14 / 0 or 2; 23 / 4). A state that matches no branch goes
  // back to the hub as it came.
  return HandOver(0, true);
}
