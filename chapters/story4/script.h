// The chapter script of story4 (VUNN.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory0To5();

int16_t SceneSt0A();
int16_t SceneSt0B();
int16_t SceneSt0C();
int16_t SceneSt0D();
int16_t SceneSt4A();
int16_t SceneSt4B();
int16_t SceneSt4C();
