/*
 * Picks one of two battles by location and story; a state that matches neither is handed over to
 * program 0, BASE.bin.
 */
#include "chapters/battle3/script.h"

#include "chapters/battle3/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory26To28() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 91 && story == 26) {
    // A win sets Story to 27, the value the branch for location 92 tests.
    const BattleBranch b = {20,   20, 1831, DlgScene40, "DlgScene40", 13, true, PlayWinScene13, "PlayWinScene13",
                            1830, 27, 90,   2};
    return PlayBattleBranch(b, kFightStd);
  }
  if (loc == 92 && story == 27) {
    const BattleBranch b = {21,   8,  1851, DlgScene41, "DlgScene41", 14, true, PlayWinScene14, "PlayWinScene14",
                            1850, 28, 91,   1};
    return PlayBattleBranch(b, kFightStd);
  }
  return HandOver(0, false);
}
