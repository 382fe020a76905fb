// The scenes of story5: the fall of the shadow's tower and the morning
// after, with the master's mountain.
#include "chapters/frame/seqlists.h"
#include "chapters/frame/steps.h"
#include "chapters/story5/script.h"
#include "engine/scene/talk.h"

namespace {

constexpr int16_t In = kDlgFadeIn, Out = kDlgFadeOut;

}  // namespace

int16_t SceneSt32A() {
  PlaySong(2);
  return PlayTalkScene(46, std::initializer_list<TalkTurn>{{509, 796, 0, 0}, {25, 795, 1, 1}, {509, 796, 2, 3}});
}

// No song is started here; only the start mode is chosen, and the sequence's own result is passed
// on.
int16_t SceneSt32B() { return PlayTowerFalls(kSeqShow); }

int16_t SceneSt32C() {
  PlaySong(12);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(47, &rec)) return 0;
  if (!InsetPic(942, &PageA)) return 0;
  for (int16_t i = 0; i <= 4; ++i) CaptionLine(rec, i);
  TalkTurnSteps(rec, {{79, 792, 5, 6}, {25, 793, 7, 8}, {79, 792, 9, 13}, {25, 793, 14, 14}, {79, 792, 15, 18, Out}});
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt32D() {
  PlaySong(50);
  // clang-format off
  return PlayTalkScene(48, std::initializer_list<TalkTurn>{
                               {25, 793, 0, 1, In}, {467, 794, 2, 2, Out}, {467, 794, 3, 6, In}, {25, 793, 7, 7},
                               {467, 794, 8, 13},   {25, 793, 14, 14},     {467, 794, 15, 15}});
  // clang-format on
}
