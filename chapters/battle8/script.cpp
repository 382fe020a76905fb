#include "chapters/battle8/script.h"

#include "chapters/battle8/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"

namespace {

// The item a win gives: type 0, so it cannot be used or dropped.
const PartyItem kWonItem = {
    .Pic = 812, .Img = {0, 0, 0, 0}, .BigPic = 258, .Data = {0, 0}, .Type = 0, .HpGain = 0, .GaugeGain = 0};

}  // namespace

int16_t RunStory23To24() {
  TakeRetryBudget();
  if (CurStg.Location == 83 && CurStg.Story == 23) {
    const int16_t kbd = CurStg.EntryIdx == 0 ? 17 : 18;
    // clang-format off
    const BattleBranch b = {.keyList = kbd, .song = 23, .scene = SCENE(DlgScene34), .sceneFlag = 1671, .battle = 12,
                            .winScene = SCENE(PlayWinScene12), .winFlag = 1670, .newStory = 24, .back = 82, .entry = 0};
    // clang-format on
    BranchOpening(b);
    FightLoop(b.battle, CurStg.ActAtk, b.retry, kFightStd);
    const Outcome o = BattleOutcome(WinFlag != 0);
    if (o == Outcome::kWon) {
      // The item comes after the victory scene, before the flag is cleared.
      SceneOrFail(b.winScene);
      AddItems(&kWonItem, 1);
      WinSteps(b.winFlag, b.newStory);
      return HandOver(0, false);
    }
    return BranchOutcome(b, o);
  }
  return HandOver(0, false);
}
