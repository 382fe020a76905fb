/*
 * Defines the shared flag words and battle selectors, all clear at start.
 */
#include "engine/data/engflags.h"

int16_t MenuLeave = 0;
int16_t QuitFlag = 0;
int16_t LoadedFlag = 0;
int16_t AbortFlag = 0;
int16_t RetryFlag = 0;
int16_t WinFlag = 0;
int16_t RoundLimitFlag = 0;

int16_t BattleNo = 0;
int16_t BattleView = 0;
int16_t BattleAct = 0;
int16_t FallPending = 0;
