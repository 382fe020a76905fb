// The scenes of VUNK: after the victory at the pass, the council of the
// free towns, and the meeting at the old bridge.
#include "chapters/frame/steps.h"
#include "chapters/vunk/script.h"

int16_t SceneSt14A() {
  // clang-format off
  return PlayTalkScene(21, std::initializer_list<TalkTurn>{
                               {67, 786, 0, 0},   {25, 785, 1, 3},   {488, 788, 4, 8},   {67, 786, 9, 10},
                               {483, 787, 11, 11}, {67, 786, 12, 15}, {483, 787, 16, 16}, {25, 785, 17, 17}});
  // clang-format on
}

int16_t SceneSt14B() {
  // clang-format off
  return PlayTalkScene(22, std::initializer_list<TalkTurn>{
                               {25, 785, 0, 0},    {488, 788, 1, 4},   {25, 785, 5, 5},    {488, 788, 6, 18},
                               {25, 785, 19, 20},  {488, 788, 21, 23}, {25, 785, 24, 26},  {488, 788, 27, 27},
                               {25, 785, 28, 28},  {488, 788, 29, 29}, {25, 785, 30, 30},  {488, 788, 31, 31},
                               {25, 785, 32, 33},  {488, 788, 34, 35}, {25, 785, 36, 37},  {488, 788, 38, 45},
                               {25, 785, 46, 46},  {488, 788, 47, 47}, {478, 787, 48, 48}, {488, 788, 49, 52},
                               {25, 785, 53, 53}});
  // clang-format on
}

int16_t SceneSt29() {
  // clang-format off
  return PlayTalkScene(43, std::initializer_list<TalkTurn>{
                               {452, 791, 0, 0},   {25, 794, 1, 2},   {452, 791, 3, 3},   {25, 794, 4, 6},
                               {452, 791, 7, 13},  {25, 794, 14, 14}, {452, 791, 15, 17}, {25, 794, 18, 21},
                               {452, 791, 22, 22}, {25, 794, 23, 23}, {452, 791, 24, 38}, {25, 794, 39, 40},
                               {452, 791, 41, 41}, {25, 794, 42, 42}, {452, 791, 43, 50}, {25, 794, 51, 51}});
  // clang-format on
}
