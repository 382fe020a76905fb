#include "chapters/battle5/script.h"

#include "chapters/battle5/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

// Every path here names the next program itself: VUNO after the win, the
// hub otherwise, a state this program cannot play included (whatever
// NextProg slot 6 held, which could name this program again).
int16_t RunStory34To35() {
  TakeRetryBudget();
  if (CurStg.Location != 110 || CurStg.Story != 34) return HandOver(0, false);
  if (FlagIsSet(2212)) PlaySong(54);  // CurSong kept
  SCENE_OR_FAIL(DlgScene49);
  // clang-format off
  const BattleBranch b = {.keyList = 27, .song = 2, .scene = SCENE(DlgScene50), .sceneFlag = 2212, .battle = 18,
                          .winScene = SCENE(PlayWinScene18), .winFlag = 2211, .newStory = 35, .back = 109, .entry = 1};
  // clang-format on
  BranchOpening(b);
  FightLoop(b.battle, CurStg.ActAtk, b.retry, kFightStd);
  switch (BattleOutcome(WinFlag != 0)) {
    case Outcome::kQuit: return -1;
    case Outcome::kLoaded: return HandOverLoaded();
    case Outcome::kWon:
      SceneOrFail(b.winScene);
      SCENE_OR_FAIL(DlgScene51);
      SetFlag(b.winFlag, 0);
      SetFlag(2213, 1);
      SiteWalk(kBattleSite, b.keyList);  // the way on from the battle's place
      CurStg.Story = b.newStory;
      PutLocFlags(CurStg.Location);
      return HandOver(15, false);
    case Outcome::kLost: LossSteps(b.back, b.entry); break;
  }
  return HandOver(0, false);
}
