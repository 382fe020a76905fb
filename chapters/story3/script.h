// The chapter script of story3 (VUNM.bin).
#pragma once
#include <cstdint>

int16_t RunStory8To17();
