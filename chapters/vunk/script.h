// The chapter script of vunk (VUNK.bin).
#pragma once
#include <cstdint>

int16_t RunStory14And29();
