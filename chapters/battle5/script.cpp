#include "chapters/battle5/script.h"

#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory34To35() {
  // TODO(scripts): the branch (110 / 34); a won battle hands Story 35 to VUNO.
  // A state that matches no branch goes to the hub with NextProg 0 (rather
  // than to whatever program slot 6 happened to name).
  return HandOver(0, false);
}
