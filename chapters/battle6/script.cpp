#include "chapters/battle6/script.h"

#include "chapters/battle6/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/battle/battle.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"

namespace {

constexpr int16_t kKeyItemPic = 239;

// The party's key item, searched from the last item to the first: it
// weakens the enemy, gives the guard action 19 (and in game mode 0 the
// defence 18) and makes a retry possible.
void LookForKeyItem() {
  const uint16_t n = ItemCount(CurStg);
  for (int k = (n > 45 ? 45 : n) - 1; k >= 0; --k) {
    if (CurStg.PartyItem[k].Pic != kKeyItemPic) continue;
    KeyItemFlag = -1;
    CurStg.ActGuard = 19;
    if (CurStg.GameMode == 0) CurStg.HeroDef = 18;
    return;
  }
}

}  // namespace

int16_t RunStory14() {
  // The branch is chosen first: any other state ends the game unsaved.
  if (CurStg.Location != 46 || CurStg.Story != 14) return FrameNoBranch();
  TakeRetryBudget();
  KeyItemFlag = 0;
  LookForKeyItem();
  PlaySong(21, kBranchSong);  // before the walk
  // clang-format off
  const BattleBranch b = {.keyList = 9, .scene = SCENE(DlgScene20), .sceneFlag = 930, .battle = 8,
                          .retry = KeyItemFlag != 0, .winScene = SCENE(PlayWinScene8), .winFlag = 931, .newStory = 14,
                          .back = 45, .entry = 1};
  // clang-format on
  BranchOpening(b);
  FightLoop(b.battle, CurStg.ActAtk, b.retry, kFightKey);
  const Outcome o = BattleOutcome(WinFlag != 0);
  if (o == Outcome::kWon) {
    SceneOrFail(b.winScene);
    WinSteps(b.winFlag, b.newStory);
    return HandOver(11, false);  // VUNK follows
  }
  return BranchOutcome(b, o);
}
