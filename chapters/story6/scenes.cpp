// The scenes of story6: the old friend at the inn and the letter at the
// watchtower.
#include "chapters/frame/steps.h"
#include "chapters/story6/script.h"
#include "engine/scene/talk.h"

namespace {

constexpr int16_t Out = kDlgFadeOut;

}  // namespace

// Portraits 467 and 25 take turns, and the line ranges follow on without a gap from 0 to 75, so
// record 13 is read out in order. A 0 from PlayTalkScene goes straight back to RunStory5To7, which
// then does not move Story on.
int16_t SceneSt5() {
  PlaySong(50);
  // clang-format off
  return PlayTalkScene(13, std::initializer_list<TalkTurn>{
                               {467, 776, 0, 1},   {25, 782, 2, 3},   {467, 776, 4, 11},  {25, 782, 12, 13},
                               {467, 776, 14, 14}, {25, 782, 15, 15}, {467, 776, 16, 20}, {25, 782, 21, 21},
                               {467, 776, 22, 22}, {25, 782, 23, 23}, {467, 776, 24, 29}, {25, 782, 30, 30},
                               {467, 776, 31, 49}, {25, 782, 50, 50}, {467, 776, 51, 52}, {25, 782, 53, 53},
                               {467, 776, 54, 55}, {25, 782, 56, 56}, {467, 776, 57, 57}, {25, 782, 58, 68},
                               {467, 776, 69, 72}, {25, 782, 73, 73}, {467, 776, 74, 74}, {25, 782, 75, 75}});
  // clang-format on
}

int16_t SceneSt6() {
  PlaySong(6);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(14, &rec)) return 0;
  TalkTurnSteps(
      rec,
      {{67, 779, 0, 0}, {25, 784, 1, 2}, {67, 779, 3, 6}, {25, 784, 7, 8}, {67, 779, 9, 13}, {25, 784, 14, 15, Out}});
  // Drawn while the palette is black.
  if (!InsetPic(909, &PageB)) return 0;
  // The turns before ended with a fade-out and the next ones carry no fade-in flag, so the palette
  // has to come back here.
  FadeIn();
  Hold(36);
  // clang-format off
  TalkTurnSteps(rec, {{483, 780, 16, 17}, {25, 784, 18, 18}, {67, 779, 19, 21}, {25, 784, 22, 22},
                      {67, 779, 23, 23},  {25, 784, 24, 26}, {67, 779, 27, 35}, {25, 784, 36, 37},
                      {67, 779, 38, 43},  {25, 784, 44, 44}, {67, 779, 45, 45}, {25, 784, 46, 46}});
  // clang-format on
  EndTalkScene(&rec);
  return -1;
}
