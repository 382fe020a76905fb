// The chapter script of battle4 (VUND.bin).
#pragma once
#include <cstdint>

int16_t RunStory21To22();
