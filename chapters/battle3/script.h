// The chapter script of battle3 (VUNC.bin).
#pragma once
#include <cstdint>

int16_t RunStory26To28();
