// The chapter script of battle9 (VUNI.bin).
#pragma once
#include <cstdint>

int16_t RunStory20To21();
