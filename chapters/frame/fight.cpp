#include "chapters/frame/fight.h"

#include <cstdio>

#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "engine/battle/battle.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/program.h"

const FightKind kFightStd = {BeginBattleStd, RunBattle, AskRetry};
const FightKind kFightB1 = {BeginBattle, RunBattle, AskRetry};
const FightKind kFightKey = {BeginBattleKey, RunBattle, AskRetry};
const FightKind kFight3 = {BeginBattleStd, RunBattle3, AskRetryClr};

void FightFailed(const char* what) {
  char line[160];
  snprintf(line, sizeof line, "\n battle %d at location %d: %s\n", BattleNo, CurStg.Location,
           what ? what : "cannot be set up");
  ConPuts(line);
  snprintf(line, sizeof line, "battle %d at location %d: %s", BattleNo, CurStg.Location,
           what ? what : "cannot be set up");
  SayFailed("MIREL.DAM", line);
  ChainFlag = 0;
  DosExit(1);
}

void TakeRetryBudget() {
  HpReserve = CurStg.Hp;
  HpQuarter = static_cast<int16_t>(CurStg.MaxHp / 4);
}

void BranchWalk(int16_t kbd) {
  DosClearFail();
  if (!LoadSite(kbd)) FrameSiteFailed("cannot be set up");
  if (!RunSite()) FrameSiteFailed("the hero's start is not inside the site");
  FreeSite();
}

void BranchSong(int16_t s) {
  CurSong = s;
  if (CurStg.MusicOn) PlayMus(static_cast<uint16_t>(s), 0);
}

void SceneOrFail(int16_t (*scene)(), const char* name) {
  if (PlayScene(scene) != 0) return;
  char what[80];
  snprintf(what, sizeof what, "scene %s did not load", name);
  FightFailed(what);
}

void FlaggedScene(int16_t flag, int16_t (*scene)(), const char* name) {
  if (!FlagIsSet(flag)) return;
  SceneOrFail(scene, name);
  SetFlag(flag, 0);
  PutLocFlags(CurStg.Location);
}

void FightLoop(int16_t battle, int16_t act, bool canRetry, const FightKind& kind) {
  BattleNo = battle;
  BattleAct = act;
  do {
    DosClearFail();  // what a set-up fails on is noted from here
    if (!kind.setUp()) FightFailed("the battle cannot be set up");
    kind.run();
    EndBattle();
    if (CurStg.Hp <= 0 && canRetry && HpReserve >= HpQuarter) {
      DosClearFail();
      if (!kind.askRetry()) FightFailed("the retry menu cannot be set up");
    }
  } while (RetryFlag);
}

Outcome BattleOutcome(bool won) {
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
  PutLocFlags(CurStg.Location);
  CurStg.LeftFlag = -1;
  CurStg.EntryIdx = e;
  CurStg.Location = b;
  CurStg.Site = b;
}

void BranchOpening(const BattleBranch& b) {
  BranchWalk(b.kbd);
  if (b.song >= 0) BranchSong(b.song);
  if (b.sceneFlag >= 0) FlaggedScene(b.sceneFlag, b.scene, b.sceneName);
}

int16_t BranchOutcome(const BattleBranch& b, Outcome o) {
  switch (o) {
    case Outcome::kQuit:
      return -1;
    case Outcome::kLoaded:
      return HandOverLoaded();
    case Outcome::kWon:
      if (b.winScene) SceneOrFail(b.winScene, b.winSceneName);
      WinSteps(b.winFlag, b.newStory);
      break;
    case Outcome::kLost:
      LossSteps(b.back, b.entry);
      break;
  }
  return HandOver(0, false);
}

int16_t PlayBattleBranch(const BattleBranch& b, const FightKind& kind) {
  BranchOpening(b);
  FightLoop(b.battle, CurStg.ActAtk, b.canRetry, kind);
  return BranchOutcome(b, BattleOutcome(WinFlag != 0));
}
