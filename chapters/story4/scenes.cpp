// The scenes of story4: the village elder and the signal fire, the
// bandits at the ford, the shadow army's march and the storm.
#include "chapters/frame/seqlists.h"
#include "chapters/frame/steps.h"
#include "chapters/story4/script.h"
#include "engine/data/imgbuf.h"
#include "engine/scene/talk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"

namespace {

constexpr int16_t In = kDlgFadeIn, Out = kDlgFadeOut;

// The signal fire (picture 78) rises at x 82 to y 113 and sinks back out of
// the picture area. The 315-wide blocks reach past the screen and are cut.
void FirePaths(PathStep up[7], PathStep down[7]) {
  static const int16_t kUp[7] = {175, 160, 145, 130, 116, 114, 113};
  static const int16_t kDown[7] = {113, 113, 114, 116, 130, 145, 160};
  static const int16_t kDownDy[7] = {0, 1, 2, 14, 15, 15, 15};
  for (int k = 0; k < 7; ++k) {
    up[k] = PathStep{82, kUp[k], 315, static_cast<int16_t>(180 - kUp[k]), 0, 0};
    down[k] = PathStep{82, kDown[k], 315, static_cast<int16_t>(180 - kDown[k]), 0, kDownDy[k]};
  }
}

// Page B's picture area (the last turn's background with its portrait)
// becomes page A's background, so what moves next passes over the face.
void GrabPageB() {
  Img* grab = reinterpret_cast<Img*>(ImgBuf);
  SetVScr(&PageB);
  SetDrawVScr(1);
  GetImg(0, 0, 320, 180, grab);
  SetVScr(&PageA);
  PutImg(0, 0, grab);
  SetDrawVScr(0);
}

// The ford (Q1, 595-601).
std::vector<SeqFrame> SeqFord() { return MakeSeqRun(595, 7, {{8, 8}, {99, 54}, {103, 57}}); }

}  // namespace

int16_t SceneSt0A() {
  PlaySong(51);
  if (!InitAni(320, 200, 320, 200)) return 0;
  DlgIndexEntry rec{};
  if (!LoadDlg(8, &rec)) return 0;
  TalkTurnSteps(rec, {{75, 780, 0, 0}, {25, 779, 1, 1}, {75, 780, 2, 6}, {25, 779, 7, 8}, {75, 780, 9, 10}});
  FaceOnlyTurn(75, 780);
  TalkTurnSteps(rec, {{75, 780, 11, 11}, {25, 779, 12, 13}, {75, 780, 14, 16}, {25, 779, 17, 19}, {75, 780, 20, 22}});
  GrabPageB();
  SprRef fire{78, nullptr};
  if (!LoadSprList(&fire, 1)) return 0;
  PathStep up[7], down[7];
  FirePaths(up, down);
  PathMoveImg(fire.img, up, 7);
  Hold(9);
  PathMoveImg(fire.img, down, 7);
  FreeSprList(&fire, 1);
  TalkTurnSteps(
      rec, {{75, 780, 23, 28}, {25, 779, 29, 29}, {75, 780, 30, 35, Out}, {25, 779, 36, 36, In}, {75, 780, 37, 37}});
  FreeDlg(&rec);
  FreeAni();
  return -1;
}

int16_t SceneSt0B() {
  return PlayTalkScene(54, std::initializer_list<TalkTurn>{{570, 784, 0, 3}, {488, 784, 4, 7}, {25, 776, 8, 10}});
}

int16_t SceneSt0C() {
  PlaySong(26);
  std::vector<SeqFrame> q1 = SeqFord();
  return PlaySeq(q1);
}

int16_t SceneSt0D() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(9, &rec)) return 0;
  TalkTurnSteps(rec, {{570, 784, 0, 0}, {488, 784, 1, 1}});
  FaceOnlyTurn(570, 784);
  if (!SlideOutFace(570, 130)) return 0;
  PlaySong(4);
  // clang-format off
  TalkTurnSteps(rec, {{25, 776, 2, 2},   {488, 784, 3, 3},   {25, 776, 4, 4},   {488, 784, 5, 14},
                      {25, 776, 15, 15}, {488, 784, 16, 17}, {25, 776, 18, 20}, {488, 784, 21, 21},
                      {478, 782, 22, 22}, {488, 784, 23, 23}, {478, 782, 24, 24}, {488, 784, 25, 25},
                      {25, 776, 26, 26}, {478, 782, 27, 27}});
  // clang-format on
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt4A() {
  PlaySong(20);
  std::vector<SeqFrame> q2 = SeqArmyMarch(), q3 = SeqStormBreaks();
  if (!PlaySeq(q2)) return 0;
  return PlaySeqTimed(q3);
}

int16_t SceneSt4B() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(11, &rec)) return 0;
  TalkTurnSteps(rec, {{549, 778, 0, 0}, {528, 777, 1, 1}});
  if (!SlideOutFace(528, 100)) return 0;
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt4C() {
  PlaySong(51);
  // clang-format off
  return PlayTalkScene(12, std::initializer_list<TalkTurn>{
                               {25, 776, 0, 0},    {472, 781, 1, 2},   {25, 776, 3, 3},   {472, 781, 4, 4},
                               {25, 776, 5, 8},    {472, 781, 9, 9},   {25, 776, 10, 10}, {472, 781, 11, 14},
                               {25, 776, 15, 22},  {472, 781, 23, 33}, {25, 776, 34, 34}, {472, 781, 35, 36},
                               {25, 776, 37, 37}});
  // clang-format on
}
