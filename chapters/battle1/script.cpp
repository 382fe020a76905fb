#include "chapters/battle1/script.h"

#include "chapters/battle1/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

int16_t RunStory1To14() {
  TakeRetryBudget();
  const int16_t loc = CurStg.Location, story = CurStg.Story;
  if (loc == 17 && (story == 1 || story == 3)) {
    // clang-format off
    const BattleBranch b = {.keyList = 0, .song = 22, .scene = SCENE(DlgScene10), .sceneFlag = 350, .battle = 4,
                            .retry = story == 3, .winScene = SCENE(PlayWinSceneA), .winFlag = 351, .newStory = 4,
                            .back = 16, .entry = 1};
    // clang-format on
    return PlayBattleBranch(b, kFightB1);
  }
  if (loc == 25 && story >= 7 && story <= 9) {
    // clang-format off
    const BattleBranch b = {.keyList = 2, .song = 23, .scene = SCENE(DlgScene15), .sceneFlag = 510, .battle = 5,
                            .retry = story == 9, .winScene = SCENE(PlayWinSceneB), .winFlag = 511, .newStory = 10,
                            .back = 26, .entry = 0};
    // clang-format on
    BranchOpening(b);
    FightLoop(b.battle, CurStg.ActAtk, b.retry, kFightB1);
    const Outcome o = BattleOutcome(WinFlag != 0);
    // A first defeat here moves the story on: the next arrival is Story 8.
    if (o == Outcome::kLost && CurStg.Story == 7) CurStg.Story = 8;
    return BranchOutcome(b, o);
  }
  if (loc == 34 && story == 13) {
    // No dialogue scene and no victory scene; the alternative attack, the
    // battle's own view, and the song only once the battle is chosen.
    const BattleBranch b = {.keyList = 4, .battle = 7, .winFlag = 690, .newStory = 14, .back = 33, .entry = 1};
    BranchOpening(b);
    BattleView = 7;
    const int16_t act = CurStg.ActAlt;
    PlaySong(21, kBranchSong);
    FightLoop(b.battle, act, b.retry, kFightB1);
    return BranchOutcome(b, BattleOutcome(WinFlag != 0));
  }
  return HandOver(0, false);
}
