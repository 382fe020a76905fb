// The scenes of story3: the teacher's house, the hermit, the hill fort,
// the dragon's pass and the shrine of the sword.
#include "chapters/frame/steps.h"
#include "chapters/story3/script.h"
#include "engine/scene/talk.h"

namespace {

// Fade flags for the fifth value of a turn; In | Out sets both on the same turn.
constexpr int16_t In = kDlgFadeIn, Out = kDlgFadeOut;

}  // namespace

int16_t SceneSt8() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(16, &rec)) return 0;
  // clang-format off
  TalkTurnSteps(rec, {{25, 776, 0, 0},      {462, 778, 1, 2},    {25, 776, 3, 4},   {462, 778, 5, 5},
                      {25, 776, 6, 9},      {462, 778, 10, 10, Out}, {25, 776, 11, 12, In}, {462, 778, 13, 15},
                      {25, 776, 16, 16},    {462, 778, 17, 27},  {25, 776, 28, 28}, {462, 778, 29, 43},
                      {25, 776, 44, 44},    {462, 778, 45, 48},  {25, 776, 49, 49}, {462, 778, 50, 55},
                      {25, 776, 56, 56},    {462, 778, 57, 63},  {25, 776, 64, 64}, {462, 778, 65, 66},
                      {25, 776, 67, 67},    {462, 778, 68, 68},  {25, 776, 69, 72}, {462, 778, 73, 74},
                      {25, 776, 75, 75},    {462, 778, 76, 78},  {25, 776, 79, 79, Out}});
  // clang-format on
  ClearScrPal();
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt10() {
  // clang-format off
  return PlayTalkScene(17, std::initializer_list<TalkTurn>{
                               {25, 784, 0, 0},   {75, 781, 1, 2},   {25, 784, 3, 3},   {75, 781, 4, 4},
                               {25, 784, 5, 7},   {75, 781, 8, 11},  {25, 784, 12, 14}, {75, 781, 15, 24},
                               {25, 784, 25, 25}, {75, 781, 26, 34}, {25, 784, 35, 35}, {75, 781, 36, 40},
                               {25, 784, 41, 43}, {75, 781, 44, 46}, {25, 784, 47, 47}, {75, 781, 48, 50},
                               {25, 784, 51, 51}, {75, 781, 52, 55}, {25, 784, 56, 57}, {75, 781, 58, 76},
                               {25, 784, 77, 78}, {75, 781, 79, 80}, {25, 784, 81, 81}});
  // clang-format on
}

int16_t SceneSt12() {
  // clang-format off
  return PlayTalkScene(19, std::initializer_list<TalkTurn>{
                               {472, 787, 0, 2},   {25, 785, 3, 3},   {472, 787, 4, 6},   {25, 785, 7, 8},
                               {472, 787, 9, 9},   {25, 785, 10, 10}, {472, 787, 11, 12}, {25, 785, 13, 15},
                               {472, 787, 16, 16}, {25, 785, 17, 18}, {472, 787, 19, 20}, {25, 785, 21, 21},
                               {472, 787, 22, 24}, {25, 785, 25, 25}, {472, 787, 26, 26}, {25, 785, 27, 27}});
  // clang-format on
}

// The talk is opened and closed here by hand because the song changes inside it, which a single
// PlayTalkScene call with one table leaves no room for.
int16_t SceneSt15A() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(23, &rec)) return 0;
  // clang-format off
  TalkTurnSteps(rec, {{523, 786, 0, 0},   {25, 787, 1, 2},   {523, 786, 3, 4},   {25, 787, 5, 5},
                      {523, 786, 6, 6},   {25, 787, 7, 7},   {523, 786, 8, 14},  {25, 787, 15, 15},
                      {523, 786, 16, 17}, {25, 787, 18, 18}, {523, 786, 19, 20}, {25, 787, 21, 21},
                      {523, 786, 22, 22}, {25, 787, 23, 23}, {523, 786, 24, 26}});
  // clang-format on
  PlaySong(19);
  TalkTurnStep({25, 787, 27, 27}, rec);
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt15C() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(24, &rec)) return 0;
  TalkTurnSteps(rec, {{25, 787, 0, 0}, {523, 786, 1, 7}, {25, 787, 8, 8}, {523, 786, 9, 13}});
  // Portrait 523 spoke the turn just before, so its face is the one on the picture. If the table's
  // last speaker changes, this number has to follow.
  if (!SlideOutFace(523, 126)) return 0;
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt16() {
  // clang-format off
  return PlayTalkScene(25, std::initializer_list<TalkTurn>{
                               {452, 787, 0, 1},   {25, 786, 2, 3},   {452, 787, 4, 4},   {25, 786, 5, 6},
                               {452, 787, 7, 7},   {25, 786, 8, 9},   {452, 787, 10, 10}, {25, 786, 11, 13},
                               {452, 787, 14, 16}, {25, 786, 17, 19}, {452, 787, 20, 23}, {25, 786, 24, 26},
                               {452, 787, 27, 31}, {25, 786, 32, 32, Out}, {452, 787, 33, 37, In | Out},
                               {452, 787, 38, 40, In | Out}, {452, 787, 41, 42, In | Out}, {452, 787, 43, 64, In},
                               {25, 786, 65, 65}, {452, 787, 66, 66}, {25, 786, 67, 67}});
  // clang-format on
}
