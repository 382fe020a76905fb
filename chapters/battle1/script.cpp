#include "chapters/battle1/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory1To14() {
  // TODO(scripts): the branches (17 / 1 or 3; 25 / 7, 8 or 9; 34 / 13) with their walk, song, scene,
  // battle loop and outcome. Until they are built every state is one that
  // matches no branch: it goes to the hub with NextProg 0.
  return HandOver(0, false);
}
