// The chapter script of battle2 (VUNB.bin).
#pragma once
#include <cstdint>

int16_t RunStory11To20();
