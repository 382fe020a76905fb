/*
 * Runs the one battle at location 108 in story 31; any other state is handed over to program 0,
 * BASE.bin.
 */
#include "chapters/battle7/script.h"

#include "chapters/battle7/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory31To32() {
  TakeRetryBudget();
  if (CurStg.Location == 108 && CurStg.Story == 31) {
    const BattleBranch b = {25,   21, 2171, DlgScene45, "DlgScene45", 17, true, PlayWinScene17, "PlayWinScene17",
                            2170, 32, 107,  1};
    return PlayBattleBranch(b, kFightStd);
  }
  return HandOver(0, false);
}
