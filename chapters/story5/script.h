// The chapter script of story5 (VUNP.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory32();

int16_t SceneSt32A();
int16_t SceneSt32B();
int16_t SceneSt32C();
int16_t SceneSt32D();
