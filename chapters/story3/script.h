// The chapter script of story3 (VUNM.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory8To17();

int16_t SceneSt8();
int16_t SceneSt10();
int16_t SceneSt12();
int16_t SceneSt15A();
int16_t SceneSt15C();
int16_t SceneSt16();
// SceneSt15B, the dragon and the sword, is shared with VUNQ
// (chapters/frame/seqlists.h).
