// The action battle: battle records (section 2 of MIREL.DAM) and the hero's
// action records (section 3), the hit-point bars, the rolled round starts,
// the set-up and tear-down of a battle, the rounds, the fades and the retry.
//
// A battle record is read in two keyed transfers: a 24-byte head (unread
// word, EndAtOnce, EnemyMaxHp, EnemyHp, EnemyDef, NStep, Steps (unread),
// PoseFrames, OverFrames, HitFrames, NFall, FallFrames) and the rest: the
// NStep 8-byte steps from offset 24 (type, defence, attack, text offset),
// the frame lists (10-byte SeqFrames: ZOV.PIC id, 4-byte image slot, x, y
// in the view) and the NUL-terminated step texts. An action record is an
// 8-byte head (NFrame, Frames, Values, unread word) and the rest: the
// frames from offset 8 and NFrame int16 values. Offsets count from the
// record's first byte; 0 means none.
#pragma once
#include <cstdint>

#include "engine/data/engflags.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"

enum : uint16_t { kBattleHeadSize = 24, kBattleStepSize = 8, kSeqFrameSize = 10, kActHeadSize = 8 };

struct BattleStep {
  int16_t Type;      // 1: the hero's attack can wound; 0, 2: it cannot
  int16_t Def;       // taken off the hero's attack value on top of EnemyDef
  int16_t Atk;       // the enemy's attack on the hero
  const char* Text;  // shown after the step, null none
};

// The battle in memory. Each frame list is its own array (null when the
// record has none).
struct BattleHeadRec {
  int16_t Word0;
  int16_t EndAtOnce;
  int16_t EnemyMaxHp;
  int16_t EnemyHp;
  int16_t EnemyDef;
  int16_t NStep;
  BattleStep* Steps;
  SeqFrame* PoseFrames;
  SeqFrame* OverFrames;
  SeqFrame* HitFrames;
  int16_t NFall;
  SeqFrame* FallFrames;
  void* Block;  // everything above points into it
};

struct ActRec {
  int16_t NFrame;
  SeqFrame* Frames;
  int16_t* Values;
  int16_t Word6;
  void* Block;
};

// One rolled round start: a step index 0..3.
struct RoundStartRec {
  int16_t Step;
};

// ---- The battle's state ---------------------------------------------------
extern BattleHeadRec BattleHead;
extern ActRec AtkAct;
extern ActRec GuardAct;
extern bool AtkLoaded;       // an attack record belongs to this battle
extern SprRef HpBarPics[3];  // 27 the hero's point, 28 the enemy's, 26 empty
extern RoundStartRec RoundStart[10];
extern int16_t RoundIdx;  // outlives a battle
extern int16_t FrameCount;
extern int16_t FallNo;
extern int16_t FallIdx;       // the fall frame shown next
extern int16_t AtkFrameNo;    // -1: no attack runs
extern int16_t GuardFrameNo;  // -1: no guard runs
extern int16_t PauseReq;
// Set by the chapter script: the retry budget, its quarter, the song it
// started, the key item of battle6.
extern int16_t HpReserve;
extern int16_t HpQuarter;
extern int16_t CurSong;
extern int16_t KeyItemFlag;
// Tests: the battle's state as a program finds it at its start, with the
// records and pictures it holds freed.
void ResetBattleForTest();

// The battle screen.
enum : int16_t {
  kViewX = 56,
  kViewY = 4,
  kViewW = 208,
  kViewH = 120,
  kComposeX = 112,
  kBarY = 188,
  kHeroBarX = 24,
  kEnemyBarX = 187,
  kStepTextX = 136,
  kStepTextY = 148,
};

// Record n of section 2 into BattleHead and a new block: -1, or 0 when n is
// not 0 <= n < Nelm, the record cannot be read or allocated, or it is
// damaged: NStep below 1, no pose list, NFall below 0 (or 0 without
// EndAtOnce 1), a list, step or text outside the record.
int16_t LoadBattleRec(int16_t n);
// Record n of section 3 into head: -1, or 0 likewise (NFrame below 1, no
// frame or value list, a list outside the record).
int16_t LoadActRec(int16_t n, ActRec* head);
// Frees a record's block (and nulls it); the images are the caller's.
void FreeBattleRec();
void FreeActRec(ActRec* head);
// Both bars on page A, one pixel a hit point.
void DrawHpBars();
// The ten round starts, each Random(4); when every one lands at or beyond
// NStep (a battle of fewer than four steps), they are clamped to its last
// step so the rounds still play.
void RollPatterns();
void InitBattle();
// The set-up of battle1, battle6 and the others: -1, or 0 at the first step
// that fails (what was built stays until EndBattle).
int16_t BeginBattle();
int16_t BeginBattleStd();
int16_t BeginBattleKey();
void EndBattle();

// ---- Rounds (engine/battle/round.cpp) -------------------------------------
int16_t RunBattle();
int16_t RunBattle3();
int16_t BattleRound();
void FadeViewFast();
void FadeView();
int16_t AskRetry();
int16_t AskRetryClr();

// The enemy frame lists and the action frames as one list each, for the
// loaders: loads every present list (-1, or 0 at the first failure).
int16_t LoadEnemyFrames();
void FreeEnemyFrames();
