// The chapter script of battle1 (VUNA.bin).
#pragma once
#include <cstdint>

int16_t RunStory1To14();
