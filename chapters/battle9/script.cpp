#include "chapters/battle9/script.h"

#include "chapters/battle9/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

// Here the battle is won by holding out for three full rounds: beating the
// enemy sooner counts as a loss.
int16_t RunStory20To21() {
  TakeRetryBudget();
  RoundLimitFlag = 0;
  if (CurStg.Location == 57 && CurStg.Story == 20) {
    // clang-format off
    const BattleBranch b = {.keyList = 14, .song = 23, .scene = SCENE(DlgScene29), .sceneFlag = 1151, .battle = 10,
                            .winScene = SCENE(DlgScene30), .winFlag = 1150, .newStory = 21, .back = 56, .entry = 1};
    // clang-format on
    BranchOpening(b);
    FightLoop(b.battle, CurStg.ActAtk, b.retry, kFight3);
    return BranchOutcome(b, BattleOutcome(RoundLimitFlag != 0));
  }
  return HandOver(0, false);
}
