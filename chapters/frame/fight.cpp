/*
 * Runs a battle branch from its walk, song and scene through a fight that can repeat, to the
 * changes a win or loss makes in CurStg and the hand-over. Once FightLoop ends, BattleOutcome
 * ranks the shared flags into one Outcome, which BranchOutcome acts on. TakeRetryBudget has to run
 * before FightLoop, whose retry test reads the two values it stores.
 */
#include "chapters/frame/fight.h"

#include "chapters/frame/frame.h"
#include "chapters/frame/steps.h"
#include "engine/battle/battle.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "platform/dos.h"

const FightKind kFightStd = {BeginBattleStd, RunBattle, AskRetry};
const FightKind kFightB1 = {BeginBattle, RunBattle, AskRetry};
const FightKind kFightKey = {BeginBattleKey, RunBattle, AskRetry};
const FightKind kFight3 = {BeginBattleStd, RunBattle3, AskRetryClr};

namespace {

[[noreturn]] void BattleFailed(const char* what) {
  ScriptFailed("MIREL.DAM", "battle %d at location %d: %s", BattleNo, CurStg.Location, what);
}

}  // namespace

void TakeRetryBudget() {
  HpReserve = CurStg.Hp;
  // The division rounds down: MaxHp 50 gives 12, so a reserve of 12 still earns the retry menu and
  // 11 does not.
  HpQuarter = static_cast<int16_t>(CurStg.MaxHp / 4);
}

void FlaggedScene(int16_t flag, const NamedScene& scene) {
  if (!FlagIsSet(flag)) return;
  SceneOrFail(scene);
  // Cleared before PutLocFlags, so the record is written with the scene already spent.
  SetFlag(flag, 0);
  PutLocFlags(CurStg.Location);
}

void FightLoop(int16_t battle, int16_t act, bool canRetry, const FightKind& kind) {
  BattleNo = battle;
  BattleAct = act;
  do {
    DosClearFail();  // what a set-up fails on is noted from here
    if (!kind.setUp()) BattleFailed("the battle cannot be set up");
    kind.run();
    EndBattle();
    if (CurStg.Hp <= 0 && canRetry && HpReserve >= HpQuarter) {
      DosClearFail();
      if (!kind.askRetry()) BattleFailed("the retry menu cannot be set up");
    }
  } while (RetryFlag);
}

Outcome BattleOutcome(bool won) {
  // Quit and load outrank a win, so neither goes on to WinSteps even when won is true.
  if (QuitFlag) return Outcome::kQuit;
  if (LoadedFlag) return Outcome::kLoaded;
  if (won) return Outcome::kWon;
  return Outcome::kLost;
}

int16_t HandOverLoaded() { return HandOver(0, true); }

void WinSteps(int16_t winFlag, int16_t story) {
  SetFlag(winFlag, 0);
  CurStg.Story = story;
  PutLocFlags(CurStg.Location);
}

void LossSteps(int16_t b, int16_t e) {
  // Has to precede the change of Location, or the call would name b instead of the place of the
  // battle.
  PutLocFlags(CurStg.Location);
  CurStg.LeftFlag = -1;
  CurStg.EntryIdx = e;
  CurStg.Location = b;
  CurStg.Site = b;
}

void BranchOpening(const BattleBranch& b) {
  SiteWalk(kBattleSite, b.keyList);
  if (b.song >= 0) PlaySong(b.song, kBranchSong);
  if (b.sceneFlag >= 0) FlaggedScene(b.sceneFlag, b.scene);
}

int16_t BranchOutcome(const BattleBranch& b, Outcome o) {
  switch (o) {
    // Only a quit returns without calling HandOver.
    case Outcome::kQuit: return -1;
    case Outcome::kLoaded: return HandOverLoaded();
    case Outcome::kWon:
      if (b.winScene.play) SceneOrFail(b.winScene);
      WinSteps(b.winFlag, b.newStory);
      break;
    case Outcome::kLost: LossSteps(b.back, b.entry); break;
  }
  return HandOver(0, false);
}

int16_t PlayBattleBranch(const BattleBranch& b, const FightKind& kind) {
  BranchOpening(b);
  FightLoop(b.battle, CurStg.ActAtk, b.retry, kind);
  return BranchOutcome(b, BattleOutcome(WinFlag != 0));
}
