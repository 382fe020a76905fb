// The dialogue and victory scenes of battle6: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene20();
int16_t PlayWinScene8();
