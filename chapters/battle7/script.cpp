/*
 * Runs the one battle of its program, at location 108 in story 31, through PlayBattleBranch with
 * kFightStd.
 */
#include "chapters/battle7/script.h"

#include "chapters/battle7/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"

int16_t RunStory31To32() {
  TakeRetryBudget();
  if (CurStg.Location == 108 && CurStg.Story == 31) {
    // clang-format off
    const BattleBranch b = {.keyList = 25, .song = 21, .scene = SCENE(DlgScene45), .sceneFlag = 2171, .battle = 17,
                            .winScene = SCENE(PlayWinScene17), .winFlag = 2170, .newStory = 32, .back = 107,
                            .entry = 1};
    // clang-format on
    return PlayBattleBranch(b, kFightStd);
  }
  // Any other state hands over to program 0 without a battle.
  return HandOver(0, false);
}
