#include "chapters/battle1/script.h"

#include "chapters/battle1/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

int16_t RunStory1To14() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 17 && (story == 1 || story == 3)) {
    const BattleBranch b = {0,    22, 350, DlgScene10, "DlgScene10", 4, story == 3, PlayWinSceneA, "PlayWinSceneA",
                            351,  4,  16,  1};
    return PlayBattleBranch(b, kFightB1);
  }
  if (loc == 25 && story >= 7 && story <= 9) {
    const BattleBranch b = {2,   23, 510, DlgScene15, "DlgScene15", 5, story == 9, PlayWinSceneB, "PlayWinSceneB",
                            511, 10, 26,  0};
    BranchOpening(b);
    FightLoop(b.battle, CurStg.ActAtk, b.canRetry, kFightB1);
    const Outcome o = BattleOutcome(WinFlag != 0);
    // A first defeat here moves the story on: the next arrival is Story 8.
    if (o == Outcome::kLost && CurStg.Story == 7) CurStg.Story = 8;
    return BranchOutcome(b, o);
  }
  if (loc == 34 && story == 13) {
    // No dialogue scene and no victory scene; the alternative attack, the
    // battle's own view, and the song only once the battle is chosen.
    const BattleBranch b = {4, -1, -1, nullptr, nullptr, 7, true, nullptr, nullptr, 690, 14, 33, 1};
    BranchOpening(b);
    BattleView = 7;
    const int16_t act = CurStg.ActAlt;
    BranchSong(21);
    FightLoop(b.battle, act, b.canRetry, kFightB1);
    return BranchOutcome(b, BattleOutcome(WinFlag != 0));
  }
  return HandOver(0, false);
}
