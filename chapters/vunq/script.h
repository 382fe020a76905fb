// The chapter script of vunq (VUNQ.bin).
#pragma once
#include <cstdint>

int16_t RunStory36And38();
