// The dialogue and victory scenes of battle1: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene10();
int16_t DlgScene15();
int16_t PlayWinSceneA();
int16_t PlayWinSceneB();
