// The chapter script of battle7 (VUNG.bin).
#pragma once
#include <cstdint>

int16_t RunStory31To32();
