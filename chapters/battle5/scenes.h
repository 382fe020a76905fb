// The dialogue and victory scenes of battle5: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene49();
int16_t DlgScene50();
int16_t DlgScene51();
int16_t PlayWinScene18();
