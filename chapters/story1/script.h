// The chapter script of story1 (VUNJ.bin) and its scenes.
#pragma once
#include <cstdint>

int16_t RunStory22To26();

int16_t DlgScene33();
int16_t SceneSt24A();
int16_t SceneSt24B();
int16_t SceneSt24C();
int16_t SceneSt24D();
int16_t SceneSt24E();
int16_t PlaySeqLoop11();
int16_t PlaySeqLoop5();
int16_t SceneSt25A();
int16_t SceneSt25B();
