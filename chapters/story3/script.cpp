#include "chapters/story3/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory8To17() {
  // TODO(scripts): the branches (117 / 8; 36 / 10; 40 / 12; 52 / 15; 50 / 16). A state that matches no branch goes
  // back to the hub as it came.
  return HandOver(0, true);
}
