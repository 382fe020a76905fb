// The chapter script of story2 (VUNL.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory17To19();

int16_t SceneSt17();
int16_t SceneSt18();
