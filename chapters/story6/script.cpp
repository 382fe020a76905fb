#include "chapters/story6/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory5To7() {
  // TODO(scripts): the branches (22 / 5; 26 / 6). A state that matches no branch goes
  // back to the hub as it came.
  return HandOver(0, true);
}
