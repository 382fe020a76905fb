#include "chapters/battle5/script.h"

#include "chapters/battle5/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "gfxlib/music.h"

// Every path here names the next program itself: VUNO after the win, the
// hub otherwise, a state this program cannot play included (whatever
// NextProg slot 6 held, which could name this program again).
int16_t RunStory34To35() {
  TakeRetryBudget();
  if (CurStg.Location != 110 || CurStg.Story != 34) return HandOver(0, false);
  if (FlagIsSet(2212) && CurStg.MusicOn) PlayMus(54, 0);  // CurSong kept
  SCENE_OR_FAIL(DlgScene49);
  const BattleBranch b = {27, 2, 2212, DlgScene50, "DlgScene50", 18, true, nullptr, nullptr, 2211, 35, 109, 1};
  BranchOpening(b);
  FightLoop(b.battle, CurStg.ActAtk, b.canRetry, kFightStd);
  switch (BattleOutcome(WinFlag != 0)) {
    case Outcome::kQuit:
      return -1;
    case Outcome::kLoaded:
      return HandOverLoaded();
    case Outcome::kWon:
      SCENE_OR_FAIL(PlayWinScene18);
      SCENE_OR_FAIL(DlgScene51);
      SetFlag(2211, 0);
      SetFlag(2213, 1);
      BranchWalk(b.kbd);  // the way on from the battle's place
      CurStg.Story = 35;
      PutLocFlags(CurStg.Location);
      return HandOver(15, false);
    case Outcome::kLost:
      LossSteps(b.back, b.entry);
      break;
  }
  return HandOver(0, false);
}
