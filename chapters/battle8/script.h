// The chapter script of battle8 (VUNH.bin).
#pragma once
#include <cstdint>

int16_t RunStory23To24();
