// The dialogue and victory scenes of battle9: each returns -1 when played,
// 0 when something it loads failed.
#pragma once
#include <cstdint>

int16_t DlgScene29();
int16_t DlgScene30();
