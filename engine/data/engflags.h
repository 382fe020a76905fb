// The engine's flag words (signed 16-bit, -1 set, 0 clear) and battle
// selectors, shared by the walk, the menus and the battle: the walk clears
// the menu flags and ends when one is set, and sets the battle selectors from
// the event that ends it.
#pragma once
#include <cstdint>

extern int16_t MenuLeave;
extern int16_t QuitFlag;
extern int16_t LoadedFlag;
extern int16_t AbortFlag;
extern int16_t RetryFlag;
extern int16_t WinFlag;
extern int16_t RoundLimitFlag;

extern int16_t BattleNo;
extern int16_t BattleView;
extern int16_t BattleAct;
extern int16_t FallPending;
