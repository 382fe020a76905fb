// The dialogue and victory scenes of battle7: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene45();
int16_t PlayWinScene17();
