/*
 * Runs the battle at location 83 in story 23 and gives an item for winning it.
 */
#include "chapters/battle8/script.h"

#include "chapters/battle8/scenes.h"
#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/party.h"
#include "engine/data/stg.h"

namespace {

// The item a win gives: type 0, so it cannot be used or dropped.
const PartyItem kWonItem = {812, {0, 0, 0, 0}, 258, {0, 0}, 0, 0, 0};

}  // namespace

int16_t RunStory23To24() {
  TakeRetryBudget();
  if (CurStg.Location == 83 && CurStg.Story == 23) {
    const int16_t kbd = CurStg.EntryIdx == 0 ? 17 : 18;
    // The victory scene stays null in the branch because it is played below by hand: the item has
    // to be added after the scene and before BranchOutcome.
    const BattleBranch b = {kbd, 23, 1671, DlgScene34, "DlgScene34", 12, true, nullptr, nullptr, 1670, 24, 82, 0};
    BranchOpening(b);
    FightLoop(b.battle, CurStg.ActAtk, b.canRetry, kFightStd);
    const Outcome o = BattleOutcome(WinFlag != 0);
    if (o == Outcome::kWon) {
      SCENE_OR_FAIL(PlayWinScene12);
      AddItems(&kWonItem, 1);
    }
    return BranchOutcome(b, o);
  }
  return HandOver(0, false);
}
