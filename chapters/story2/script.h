// The chapter script of story2 (VUNL.bin).
#pragma once
#include <cstdint>

int16_t RunStory17To19();
