// The dialogue and victory scenes of battle4: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene31();
int16_t DlgScene56();
int16_t DlgScene32();
int16_t PlayWinScene11();
