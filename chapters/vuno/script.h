// The chapter script of vuno (VUNO.bin).
#pragma once
#include <cstdint>

int16_t RunStory35And37();
