// The dialogue and victory scenes of battle2: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene55();
int16_t DlgScene18();
int16_t DlgScene28();
int16_t PlayWinScene6();
int16_t PlayWinSceneC();
