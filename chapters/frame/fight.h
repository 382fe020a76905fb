// What the battle chapter scripts share beside the frame's walk, song and
// scene check: the retry budget, the flagged dialogue scene, the battle
// loop with its retries, and the outcome steps (quit, a loaded save, a win,
// a loss) with the hand-over. Every set-up that fails once the script has
// begun (the site, a battle, the retry menu, a scene) ends the program with
// exit code 1 and a message, handing nothing over (ScriptFailed).
#pragma once
#include <cstdint>

#include "chapters/frame/frame.h"

// HpReserve := Hp, HpQuarter := MaxHp / 4: the first step of every battle
// script (battle6 takes it once its one branch is chosen).
void TakeRetryBudget();

// When the branch's scene flag is set: the scene, the flag cleared, the
// location record written (PutLocFlags).
void FlaggedScene(int16_t flag, const NamedScene& scene);

// How a battle is fought: its set-up (BeginBattle, BeginBattleStd or
// BeginBattleKey), its rounds (RunBattle or RunBattle3) and its retry menu
// (AskRetry or AskRetryClr).
struct FightKind {
  int16_t (*setUp)();
  int16_t (*run)();
  int16_t (*askRetry)();
};
extern const FightKind kFightStd;  // BeginBattleStd, RunBattle, AskRetry
extern const FightKind kFightB1;   // BeginBattle, RunBattle, AskRetry
extern const FightKind kFightKey;  // BeginBattleKey, RunBattle, AskRetry
extern const FightKind kFight3;    // BeginBattleStd, RunBattle3, AskRetryClr

// BattleNo := battle, BattleAct := act, then the battle loop: set-up,
// rounds, EndBattle, and while the hero has fallen, the retry is offered
// (canRetry) and the reserve holds a quarter, the retry menu; again while
// it chose retry. A set-up or retry menu that cannot be made ends the
// program (ScriptFailed, naming MIREL.DAM, the battle and the location).
void FightLoop(int16_t battle, int16_t act, bool canRetry, const FightKind& kind);

// The outcome of the battle, in the order the scripts test it.
enum class Outcome { kQuit, kLoaded, kWon, kLost };
// won: WinFlag, or battle9's round limit.
Outcome BattleOutcome(bool won);

// A loaded save: its location record written back as the record of the
// loaded Location, then the hand-over to the hub.
int16_t HandOverLoaded();
// A win: winFlag cleared, Story := story, the location record written.
void WinSteps(int16_t winFlag, int16_t story);
// A loss: the location record written, LeftFlag -1, entry e, Location and
// Site := b.
void LossSteps(int16_t b, int16_t e);

// The plain branch of a battle chapter from its walk to the hand-over, one
// row of the branch table; a field left out of a row takes the default
// here.
struct BattleBranch {
  int16_t keyList = 0;     // of the walk
  int16_t song = -1;       // after the walk (-1: the script plays it)
  NamedScene scene{};      // the dialogue scene (none: no scene)
  int16_t sceneFlag = -1;  // that plays it
  int16_t battle = 0;
  bool retry = true;            // the branch's retry condition
  NamedScene winScene{};        // the victory scene (none: no scene)
  int16_t winFlag = 0;          // cleared on a win
  int16_t newStory = 0;         // Story after a win
  int16_t back = 0, entry = 0;  // where a loss puts the hero
};
// Walk, song (when b.song >= 0), flagged scene (when b.sceneFlag >= 0).
void BranchOpening(const BattleBranch& b);
// The outcome steps and the tail with NextProg 0: nothing on a quit; a
// loaded save, a win (b's victory scene, flag and Story) or a loss (b's
// back-location and entry) handed over. -1.
int16_t BranchOutcome(const BattleBranch& b, Outcome o);
// The whole plain branch: opening, the battle loop with kind's routines and
// ActAtk, outcome (WinFlag decides the win) and tail. -1.
int16_t PlayBattleBranch(const BattleBranch& b, const FightKind& kind);
