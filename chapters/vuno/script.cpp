#include "chapters/vuno/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory35And37() {
  if (CurStg.Location != 110) return -1;
  // TODO(scenes): Story 35 plays SceneSt35A..D and becomes 36; Story 37
  // plays song 24, SceneSt35B, SceneSt35C and becomes 38.
  // Every state at Location 110 goes on to VUNQ.
  return HandOver(17, false);
}
