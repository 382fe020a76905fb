// The chapter script of story6 (VUNR.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory5To7();

int16_t SceneSt5();
int16_t SceneSt6();
