#include "chapters/vunq/script.h"

#include <vector>

#include "chapters/frame/banners.h"
#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "chapters/frame/seqlists.h"
#include "chapters/frame/steps.h"
#include "engine/data/stg.h"
#include "engine/scene/talk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/text.h"

namespace {

TalkTurn T(int16_t portrait, int16_t bg, int16_t first, int16_t last, int16_t flags = 0) {
  return TalkTurn{portrait, bg, first, last, flags};
}

// Lines from..to of a loaded record written as text on the display, line i
// at (x, y0 + 16 (i - from)), verbatim.
void WriteLines(const DlgIndexEntry& rec, int16_t from, int16_t to, int16_t x, int16_t y0) {
  SetDrawVScr(0);
  ClearScr(15);
  for (int16_t i = from; i <= to; ++i) PutStrXY(x, static_cast<int16_t>(y0 + 16 * (i - from)), DlgLine(rec, i));
  SceneFrameShown();
}

// The roll of names, then the review's title.
int16_t SceneSt36A() {
  PlaySong(13);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(59, &rec)) return 0;
  FadeOut();
  for (int k = 1; k <= kBannerPairs; ++k)
    if (!ShowBannerPair(k, true)) return 0;
  WriteLines(rec, 0, 0, 120, 88);
  FadeIn();
  Hold(36);
  FadeOut();
  EndTalkScene(&rec);
  return -1;
}

// The shadow army marches and the storm breaks (as in story4).
int16_t SceneSt36B() {
  PlaySong(20);
  std::vector<SeqFrame> march = SeqArmyMarch();
  if (!PlaySeq(march, 2, kSeqFadeIn)) return 0;
  std::vector<SeqFrame> storm = SeqStormBreaks();
  if (!PlaySeqTimed(storm)) return 0;
  FadeOut();
  return -1;
}

// The star spirit's first words (record 23).
int16_t SceneSt36D() {
  PlaySong(51);
  DlgIndexEntry rec{};
  if (!BeginTalkScene(23, &rec)) return 0;
  TalkTurnSteps(rec, {T(25, 787, 21, 21, kDlgFadeIn), T(523, 786, 22, 22), T(25, 787, 23, 23), T(523, 786, 24, 26)});
  PlaySong(19);
  TalkTurnStep(T(25, 787, 27, 27), rec);
  EndTalkScene(&rec);
  return -1;
}

// The spirit's memory (record 24), and her rising away.
int16_t SceneSt36E() {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(24, &rec)) return 0;
  PlaySong(51);
  TalkTurnSteps(rec, {T(25, 787, 0, 0), T(523, 786, 1, 7), T(25, 787, 8, 8), T(523, 786, 9, 13)});
  if (!SlideOutFace(523, 126)) return 0;
  FadeOut();
  EndTalkScene(&rec);
  return -1;
}

// The moonstone hairpin (record 27).
int16_t SceneSt36F() {
  PlaySong(4);
  // clang-format off
  static const TalkTurn kTurns[] = {
      T(488, 789, 28, 28, kDlgFadeIn), T(25, 425, 29, 29), T(488, 789, 30, 32), T(25, 425, 33, 33),
      T(488, 789, 34, 34),             T(25, 425, 35, 35), T(488, 789, 36, 36), T(25, 425, 37, 37),
      T(488, 789, 38, 39, kDlgFadeOut),
  };
  // clang-format on
  return PlayTalkScene(27, kTurns);
}

// The storyteller's words (record 35).
int16_t SceneSt36G() {
  PlaySong(12);
  static const TalkTurn kTurns[] = {T(472, 785, 27, 29, kDlgFadeIn | kDlgFadeOut)};
  return PlayTalkScene(35, kTurns);
}

// The shadow over the night field (as in story1).
int16_t SceneSt36H() {
  PlaySong(2);
  std::vector<SeqFrame> field = SeqShadowField();
  if (!PlaySeq(field, 2, kSeqClearFadeIn)) return 0;
  std::vector<SeqFrame> strike = SeqShadowStrike();
  if (!PlaySeqTimed(strike)) return 0;
  FadeOut();
  return -1;
}

// The fall of the shadow's tower (as in story5).
int16_t SceneSt36I() {
  PlaySong(2);
  if (!PlayTowerFalls(kSeqClearFadeIn)) return 0;
  FadeOut();
  return -1;
}

// The princess on the city wall, the last lines (record 53).
int16_t SceneSt38A() {
  PlaySong(4);
  static const TalkTurn kTurns[] = {T(488, 785, 31, 33, kDlgFadeIn), T(25, 788, 34, 36), T(488, 785, 37, 37),
                                    T(25, 788, 38, 38, kDlgFadeOut)};
  return PlayTalkScene(53, kTurns);
}

// One picture drawn opaque at (0,0) of a page, not cleared first. -1 or 0.
int16_t PicOnPage(int16_t q, VScr* page) {
  SprRef ref{q, nullptr};
  if (!LoadSprList(&ref, 1)) return 0;
  SetVScr(page);
  SetDrawVScr(1);
  if (ref.img) PutImg(0, 0, ref.img);
  SetDrawVScr(0);
  FreeSprList(&ref, 1);
  return -1;
}

// The finale: the banner falls into place over the last picture, then the
// closing text.
int16_t SceneSt38B() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  if (!PicOnPage(956, &PageA) || !PicOnPage(955, &PageB)) return 0;
  SetVScr(&PageB);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  FadeIn();
  static const std::vector<PathStep> kFall = PathOfPlaces(
      {{18, 51}, {18, 82}, {18, 102}, {18, 114}, {18, 122}, {18, 128}, {18, 132}, {18, 134}, {18, 135}, {18, 136}}, 284,
      16);
  if (!PathMove(957, kFall.data(), static_cast<int16_t>(kFall.size()))) return 0;
  Hold(36);
  FadeOut();
  DlgIndexEntry rec{};
  if (!LoadDlg(58, &rec)) return 0;
  WriteLines(rec, 0, 6, 88, 40);
  FadeIn();
  Hold(90);
  FadeOut();
  FreeDlg(&rec);
  FreeAni();
  return -1;
}

}  // namespace

int16_t RunStory36And38() {
  if (CurStg.Location != 110) return FrameNoBranch();
  // A scene that does not load ends the program with exit code 1, handing
  // nothing over (SceneOrFail).
  if (CurStg.Story == 36) {
    SCENE_OR_FAIL(SceneSt36A);
    SCENE_OR_FAIL(SceneSt36B);
    SCENE_OR_FAIL(SceneSt36D);
    SCENE_OR_FAIL(SceneSt15B);
    SCENE_OR_FAIL(SceneSt36E);
    SCENE_OR_FAIL(SceneSt36F);
    SCENE_OR_FAIL(SceneSt36G);
    SCENE_OR_FAIL(SceneSt36H);
    SCENE_OR_FAIL(SceneSt36I);
    CurStg.Story = 37;
    return HandOver(15, false);
  }
  if (CurStg.Story == 38) {
    SCENE_OR_FAIL(SceneSt38A);
    SCENE_OR_FAIL(SceneSt38B);
    ChainFlag = 0;  // the game is over: nothing follows
    return -1;
  }
  return FrameNoBranch();
}
