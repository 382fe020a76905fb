// The chapter script of story4 (VUNN.bin).
#pragma once
#include <cstdint>

int16_t RunStory0To5();
