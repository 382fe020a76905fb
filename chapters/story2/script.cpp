#include "chapters/story2/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory17To19() {
  // TODO(scripts): the branches (43 / 17; 54 / 18). A state that matches no branch goes
  // back to the hub as it came.
  return HandOver(0, true);
}
