// The chapter script of battle5 (VUNE.bin).
#pragma once
#include <cstdint>

int16_t RunStory34To35();
