// The chapter script of VUNK (VUNK.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory14And29();

int16_t SceneSt14A();
int16_t SceneSt14B();
int16_t SceneSt29();
