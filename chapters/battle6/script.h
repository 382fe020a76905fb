// The chapter script of battle6 (VUNF.bin).
#pragma once
#include <cstdint>

int16_t RunStory14();
