// The dialogue and victory scenes of battle8: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene34();
int16_t PlayWinScene12();
