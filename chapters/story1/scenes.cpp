// The scenes of story1: the talks by the river and at the shrine, the
// shadow over the night field, the old master's last lesson.
#include "chapters/frame/seqlists.h"
#include "chapters/frame/steps.h"
#include "chapters/story1/script.h"
#include "engine/data/imgbuf.h"
#include "engine/pic/pic.h"
#include "engine/scene/talk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"

namespace {

// Fade flags for a talk turn, kept short so that the turn tables stay readable. They combine: In |
// Out on one turn asks for both.
constexpr int16_t In = kDlgFadeIn, Out = kDlgFadeOut;

// The shrine's ruin falls (S1, 9 frames from 618).
std::vector<SeqFrame> SeqShrineFalls() { return MakeSeqRun(618, 9, {{0, 0}, {3, 23}, {28, 23}}); }

}  // namespace

int16_t DlgScene33() {
  // clang-format off
  return PlayTalkScene(33, std::initializer_list<TalkTurn>{
                               {25, 788, 0, 0}, {483, 789, 1, 1}, {25, 788, 2, 3}, {483, 789, 4, 9},
                               {25, 788, 10, 11}, {483, 789, 12, 18}, {25, 788, 19, 19}});
  // clang-format on
}

int16_t SceneSt24A() {
  PlaySong(12);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(35, &rec)) return 0;
  // clang-format off
  TalkTurnSteps(rec, {{25, 788, 0, 0},       {483, 789, 1, 4},   {472, 785, 5, 10},       {25, 788, 11, 12},
                      {472, 785, 13, 16},    {25, 788, 17, 18},  {483, 789, 19, 19},      {25, 788, 20, 20},
                      {483, 789, 21, 21, Out}, {25, 788, 22, 23, In}, {472, 785, 24, 25}, {25, 788, 26, 26},
                      {472, 785, 27, 29},    {25, 788, 30, 30},  {472, 785, 31, 32},      {472, 785, 33, 39, Out}});
  // clang-format on
  PlaySong(2);
  FaceOnlyTurn(25, 788, In, true);
  CaptionLine(rec, 40);
  CaptionLine(rec, 41);
  FadeOut();
  EndTalkScene(&rec);
  return -1;
}

// Shows one site picture inside a border, then three full pictures, each for the same hold.
// Returns 0 as soon as the work pages or a picture cannot be had.
int16_t SceneSt24B() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  // The picture lands in ImgBuf, which other drawing code borrows too, so it is put on the page
  // before anything else is loaded.
  Img* pic = ReadPicImg(PicFiles.site, &PicFiles.siteHead, 134, reinterpret_cast<Img*>(ImgBuf), ImgBufSize);
  if (!pic) return 0;
  SetVScr(&PageB);
  // While SetDrawVScr(1) holds, drawing goes to page B. The finished page is then copied to the
  // screen in one go, so the picture is not seen being put together.
  SetDrawVScr(1);
  ClearScr(15);
  PutImg(8, 8, pic);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  FadeIn();
  Hold(18);
  for (int16_t q = 937; q <= 939; ++q) {
    if (!FullPic(q)) return 0;
    Hold(18);
  }
  FreeAni();
  return -1;
}

int16_t SceneSt24C() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(36, &rec)) return 0;
  TalkTurnStep({452, 778, 0, 0, In}, rec);
  if (!InsetPic(941, &PageB)) return 0;
  Hold(9);
  // The work pages are given back before PlaySeq and taken again after it, the same order
  // SceneSt25A keeps around its two sequences.
  FreeAni();
  std::vector<SeqFrame> s1 = SeqShrineFalls();
  if (!PlaySeq(s1)) return 0;
  if (!InitAni(320, 200, 320, 200)) return 0;
  SetVScr(&PageA);
  SetDrawVScr(1);
  ClearScr(15);
  SetDrawVScr(0);
  // Page A was just cleared and holds no portrait, so there are no eye or mouth frames to pass.
  ShowCaption2(DlgLine(rec, 1), nullptr, nullptr, PutImgT);
  Hold(9);
  FreeAni();
  FreeDlg(&rec);
  return -1;
}

// The second sequence starts only if the first one played, and its result becomes the scene's.
int16_t SceneSt24D() {
  std::vector<SeqFrame> s2 = SeqShadowField(), s3 = SeqShadowStrike();
  if (!PlaySeq(s2)) return 0;
  return PlaySeqTimed(s3);
}

int16_t SceneSt24E() {
  PlaySong(4);
  // clang-format off
  return PlayTalkScene(37, std::initializer_list<TalkTurn>{
                               {478, 778, 0, 0},  {488, 776, 1, 1},   {478, 778, 2, 4},   {79, 783, 5, 5},
                               {478, 778, 6, 8},  {25, 777, 9, 10},   {79, 783, 11, 12},  {25, 777, 13, 13},
                               {488, 776, 14, 28}, {25, 777, 29, 30}, {488, 776, 31, 36}, {25, 777, 37, 39},
                               {488, 776, 40, 43}, {25, 777, 44, 44}, {488, 776, 45, 52}, {25, 777, 53, 53}});
  // clang-format on
}

// The master's sword dance (S4, 645-655): frames 1 to 7 once, then 8, 9 and
// 10 five times over; a repeated picture is loaded once.
int16_t PlaySeqLoop11() {
  // Counted from 0, picture 653 is frame 8. Pictures 645 to 652 play once and 653 to 655 five
  // times, 8 + 15 = 23 frames in all.
  std::vector<SeqFrame> s4 = MakeSeq({645, 646, 647, 648, 649, 650, 651, 652, 653, 654, 655, 653,
                                      654, 655, 653, 654, 655, 653, 654, 655, 653, 654, 655},
                                     {{0, 0}, {90, 50}});
  return PlaySeq(s4);
}

// The master's breath fades (S5, 656-660): frame 1 once, then 2, 3 and 4
// five times over.
int16_t PlaySeqLoop5() {
  // Here 656 and 657 play once and 658 to 660 five times, 2 + 15 = 17 frames.
  std::vector<SeqFrame> s5 = MakeSeq(
      {656, 657, 658, 659, 660, 658, 659, 660, 658, 659, 660, 658, 659, 660, 658, 659, 660}, {{0, 0}, {40, 16}});
  return PlaySeq(s5);
}

// Keeps record 38 loaded throughout while the work pages come and go around the two sequences. The
// line numbers run on from 0 to 24 across them, so a line added early shifts every later turn and
// caption.
int16_t SceneSt25A() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(38, &rec)) return 0;
  TalkTurnStep({575, 788, 0, 0, In}, rec);
  FreeAni();
  PlaySong(15);
  if (!PlaySeqLoop11()) return 0;
  if (!InitAni(320, 200, 320, 200)) return 0;
  TalkTurnSteps(rec, {{582, 786, 1, 3}, {25, 785, 4, 5}, {582, 786, 6, 9, Out}});
  StopSceneMusic();
  TalkTurnSteps(rec, {{582, 786, 10, 11, In}, {575, 788, 12, 14}});
  PlaySong(50);
  TalkTurnSteps(rec,
                {{467, 425, 15, 15}, {582, 786, 16, 16}, {467, 425, 17, 17}, {575, 788, 18, 19}, {582, 786, 20, 20}});
  if (!FullPic(656)) return 0;
  CaptionLine(rec, 21);
  FreeAni();
  PlaySong(16);
  if (!PlaySeqLoop5()) return 0;
  if (!InitAni(320, 200, 320, 200)) return 0;
  TalkTurnStep({575, 788, 22, 22, In}, rec);
  StopSceneMusic();
  if (!FullPic(656)) return 0;
  CaptionLine(rec, 23);
  CaptionLine(rec, 24);
  FadeOut();
  FreeAni();
  FreeDlg(&rec);
  return -1;
}

int16_t SceneSt25B() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(39, &rec)) return 0;
  PlaySong(50);
  // clang-format off
  TalkTurnSteps(rec, {{467, 425, 0, 6, In},        {25, 785, 7, 7, Out},        {25, 785, 8, 8, In},
                      {467, 425, 9, 16},           {25, 785, 17, 17},           {467, 425, 18, 21},
                      {25, 785, 22, 22},           {467, 425, 23, 26, Out},     {467, 425, 27, 34, In | Out},
                      {467, 425, 35, 37, In | Out}, {467, 425, 38, 43, In | Out}, {467, 425, 44, 47, In},
                      {25, 785, 48, 48},           {467, 425, 49, 49},          {25, 785, 50, 50},
                      {467, 425, 51, 51}});
  // clang-format on
  EndTalkScene(&rec);
  return -1;
}
