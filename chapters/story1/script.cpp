#include "chapters/story1/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory22To26() {
  // TODO(scripts): the branches (65 / 22; 65 / 24; 85 / 25), each writing its own location
  // records. A state that matches no branch goes back to the hub as it came.
  return HandOver(0, false);
}
