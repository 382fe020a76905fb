// The walk: the site's recorded key list moves the hero cell by cell; keys
// the player presses meanwhile are thrown away. RunSite places the hero and
// walks until an event that ends the walk, an exit, or a raised menu flag.
// Every cell's move code says, for each key, what the hero does: the step
// automata turn a code into animation frames, cell moves and walk states.
#pragma once
#include <cstdint>

#include "engine/site/step.h"

enum : int16_t {
  kWalkStanding = 0,
  kWalkFirstStep = 1,
  kWalkWalking = 2,
  kWalkSecondHalf = 3,
  kWalkStopping = 4,
};

extern int16_t WalkState;
extern int16_t StepDone;     // 1: the step is complete, the next key is due
extern uint16_t CurMove;     // the code being executed
extern int16_t StepCounter;  // key fetches, 0..StepPeriod, then 0 again

// The walk loop of the battle programs, or of the story programs and VUNK
// (where a type-0 event ends the walk only while the step counter is 0).
enum class WalkKind { kBattle, kStory };
extern WalkKind SiteWalkKind;

// The move code of a key from a cell's move-code word: the key's nibble
// masked and left in place; 0 for a key that is not a walk key.
uint16_t MoveCodeOf(uint16_t movCode, uint16_t key);

// The step automata: the first step out of standing, steps while walking
// (the second half of two-part moves too), and the stop animation of
// LastMove. 1: the walk goes on; 0: the hero stopped or left the site.
int16_t StartStep(uint16_t code);
int16_t ContStep(uint16_t code);
void StopStep();

// What each code does, for tools and the content compiler's walk check.
struct MoveInfo {
  bool hasStart, startExit, startStop;  // first-step entry; exit / stop outcome
  bool hasCont, contExit, contStop;     // walking entry; exit / stop outcome
  int16_t dx1, dy1, dx2, dy2;           // cell deltas of the halves (one-part: second 0)
  bool twoPart;
  bool hasStop;                                   // stop entry of LastMove
  int16_t startAni, contAni1, contAni2, stopAni;  // AniTab entries, -1 none
  StepDrawer startDrawer, contDrawer1, contDrawer2, stopDrawer;
};
// False for a code without any entry.
bool LookUpMove(uint16_t code, MoveInfo* info);

// One tick: 0 when it ended the hero's movement (stopping, an exit, or a
// completed step that met an event), else 1.
int16_t WalkTick(uint16_t key);
int16_t WalkLoop();
int16_t WalkLoopStep0();
int16_t WalkSite();
// Places the hero (the entry point when LeftFlag is set) and walks until
// the walk ends; -1. 0 when the start it uses is not inside the site: the
// entry index not below the entry count, or the hero's cell outside the grid
// (a message says which).
int16_t RunSite();
// The same with the step counter starting at a given value instead of a
// random one from 0 to StepPeriod - 1 (tools that try every start).
int16_t RunSiteFrom(int16_t counter);
