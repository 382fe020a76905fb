// The chapter script of story1 (VUNJ.bin).
#pragma once
#include <cstdint>

int16_t RunStory22To26();
