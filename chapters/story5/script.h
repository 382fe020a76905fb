// The chapter script of story5 (VUNP.bin).
#pragma once
#include <cstdint>

int16_t RunStory32();
