// The dialogue and victory scenes of battle3: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene40();
int16_t DlgScene41();
int16_t PlayWinScene13();
int16_t PlayWinScene14();
