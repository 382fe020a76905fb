// The scenes of story2: the council in the mountain hall with the sage's
// lantern rising, and the talk at the ferry.
#include "chapters/frame/steps.h"
#include "chapters/story2/script.h"
#include "engine/pic/pic.h"
#include "engine/scene/talk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "platform/dos.h"

namespace {

constexpr int16_t Kx = 0, KW = 127;

// The lantern (picture 82) rises from the bottom of the picture area and
// settles at y 77.
void RisingPath(PathStep out[7]) {
  static const int16_t kTop[7] = {160, 140, 120, 100, 80, 78, 77};
  for (int k = 0; k < 7; ++k) out[k] = PathStep{Kx, kTop[k], KW, static_cast<int16_t>(180 - kTop[k]), 0, 0};
}

// Portrait 79 put together by hand on page A (so the lantern and the
// eye and mouth frames are drawn over the face), the lantern rising, then
// lines 78 to 80 spoken. -1, or 0 when a picture does not load.
int16_t LanternTurn(const DlgIndexEntry& rec) {
  const PortraitRec* p = FindPortrait(79);
  if (!p) return 0;
  SprRef bg{785, nullptr}, face{p->face, nullptr};
  if (!LoadSprList(&bg, 1)) return 0;
  if (!LoadSprList(&face, 1)) return 0;
  SetVScr(&PageA);
  SetDrawVScr(1);
  ClearScr(15);
  PutImg(0, 0, bg.img);
  PutImgT(p->x, p->y, face.img);
  FreeSprList(&bg, 1);
  FreeSprList(&face, 1);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  FaceFrame eyes[2], mouth[2];
  PortraitFrames(*p, eyes, mouth);
  SprRef lantern{82, nullptr};
  if (!LoadSprList(eyes, 2) || !LoadSprList(mouth, 2) || !LoadSprList(&lantern, 1)) return 0;
  PathStep path[7];
  RisingPath(path);
  PathMoveImg(lantern.img, path, 7);
  for (int16_t i = 78; i <= 80; ++i) ShowCaption(DlgLine(rec, i), eyes, mouth, PutImgT);
  FreeSprList(&lantern, 1);
  FreeSprList(eyes, 2);
  FreeSprList(mouth, 2);
  return -1;
}

}  // namespace

int16_t SceneSt17() {
  PlaySong(21);
  DlgIndexEntry rec{};
  if (!LoadDlg(26, &rec)) return 0;
  if (!InitAni(320, 200, 320, 200)) {
    // Under the graphics screen nobody could read a prompt: the message goes
    // to the error stream and the program ends without waiting.
    ErrPuts("InitAni() error!\n");
    FreeDlg(&rec);
    return 0;
  }
  TalkTurnSteps(
      rec, {{549, 786, 0, 1}, {79, 785, 2, 4}, {563, 787, 5, 5}, {549, 786, 6, 6}, {25, 788, 7, 7}, {549, 786, 8, 8}});
  if (!SlideOutFace(549, 103)) return 0;
  PlaySong(51);
  // clang-format off
  TalkTurnSteps(rec, {{79, 785, 9, 10},  {25, 788, 11, 11}, {79, 785, 12, 12}, {25, 788, 13, 14},
                      {79, 785, 15, 16}, {25, 788, 17, 18}, {79, 785, 19, 19}, {25, 788, 20, 20},
                      {79, 785, 21, 24}, {25, 788, 25, 25}, {79, 785, 26, 34}, {25, 788, 35, 36},
                      {79, 785, 37, 38}, {25, 788, 39, 40}, {79, 785, 41, 42}, {25, 788, 43, 43},
                      {79, 785, 44, 69}, {25, 788, 70, 71}, {79, 785, 72, 76}, {25, 788, 77, 77}});
  // clang-format on
  if (!LanternTurn(rec)) return 0;
  TalkTurnSteps(rec, {{25, 788, 81, 81}, {79, 785, 82, 83}, {25, 788, 84, 84}});
  EndTalkScene(&rec);
  return -1;
}

int16_t SceneSt18() {
  // clang-format off
  return PlayTalkScene(27, std::initializer_list<TalkTurn>{
                               {488, 789, 0, 0},   {25, 425, 1, 2},    {488, 789, 3, 3},   {25, 425, 4, 4},
                               {488, 789, 5, 6},   {25, 425, 7, 8},    {488, 789, 9, 10},  {25, 425, 11, 12},
                               {488, 789, 13, 15}, {25, 425, 16, 16},  {488, 789, 17, 20}, {25, 425, 21, 22},
                               {488, 789, 23, 23}, {25, 425, 24, 24},  {488, 789, 25, 28}, {25, 425, 29, 29},
                               {488, 789, 30, 32}, {25, 425, 33, 33},  {488, 789, 34, 34}, {25, 425, 35, 35},
                               {488, 789, 36, 36}, {25, 425, 37, 37},  {488, 789, 38, 39}});
  // clang-format on
}
