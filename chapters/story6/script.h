// The chapter script of story6 (VUNR.bin).
#pragma once
#include <cstdint>

int16_t RunStory5To7();
