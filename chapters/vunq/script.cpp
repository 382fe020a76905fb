#include "chapters/vunq/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory36And38() {
  if (CurStg.Location != 110) return -1;
  // TODO(scenes): Story 36 plays the review and hands Story 37 to VUNO (15);
  // Story 38 plays the finale and ends the game. Any other Story (and, until
  // the scenes exist, these two) ends the game unsaved.
  return -1;
}
