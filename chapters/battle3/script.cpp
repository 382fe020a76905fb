#include "chapters/battle3/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory26To28() {
  // TODO(scripts): the branches (91 / 26; 92 / 27) with their walk, song, scene,
  // battle loop and outcome. Until they are built every state is one that
  // matches no branch: it goes to the hub with NextProg 0.
  return HandOver(0, false);
}
