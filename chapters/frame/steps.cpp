/*
 * Carries out the steps of a scene by calling the picture, palette, music and timing routines. A
 * typical picture step loads its list, draws it with holds between the frames, frees it and
 * returns -1, or returns 0 when the load fails. The steps share one drawing target: a work page
 * while a picture is composed, the display otherwise, so a step that drew on a page switches back
 * before it copies the page out. Talk and victory scenes also make the work pages first and free
 * them at the end.
 */
#include "chapters/frame/steps.h"

#include <algorithm>

#include "engine/battle/battle.h"
#include "engine/data/stg.h"
#include "engine/scene/pace.h"
#include "engine/scene/talk.h"
#include "engine/scene/tick.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "gfxlib/palette.h"

namespace {

// Drawing back on the display after a step drew on a page.
void DrawOnDisplay() { SetDrawVScr(0); }

// Two settings are made here, the selected page and the drawing target. DrawOnDisplay undoes only
// the second, so the page stays selected and VScrToScrXY can still copy from it afterwards.
void DrawOnPage(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}

// Frames from..n-1 of a loaded list drawn opaque over the display, each
// followed by a hold.
void DrawFrames(const SeqFrame* list, int16_t from, int16_t n, int16_t hold) {
  for (int16_t i = from; i < n; ++i) {
    if (list[i].Ref.img) {
      PutImg(list[i].x, list[i].y, list[i].Ref.img);
      SceneFrameShown();
    }
    Hold(hold);
  }
}

}  // namespace

// ---- Talk scenes -----------------------------------------------------------

int16_t BeginTalkScene(int16_t record, DlgIndexEntry* rec) {
  if (!LoadDlg(record, rec)) return 0;
  if (!InitAni(320, 200, 320, 200)) return 0;
  return -1;
}

void EndTalkScene(DlgIndexEntry* rec) {
  FreeAni();
  FreeDlg(rec);
}

void TalkTurnStep(const TalkTurn& turn, const DlgIndexEntry& rec) {
  PlayTalkTurn(turn, rec);  // a turn that cannot show itself is passed by
}

void TalkTurnSteps(const DlgIndexEntry& rec, std::initializer_list<TalkTurn> turns) {
  for (const TalkTurn& t : turns) TalkTurnStep(t, rec);
}

void FaceOnlyTurn(int16_t portrait, int16_t bg, int16_t flags, bool pairs) {
  const PortraitRec* p = FindPortrait(portrait);
  if (!p) return;
  SprRef bgRef{bg, nullptr}, face{p->face, nullptr};
  FaceFrame eyes[2], mouth[2];
  PortraitFrames(*p, eyes, mouth);
  // A negative f0 means the portrait has no such pair. PlayDlgScene then gets null for it, as it
  // does for both pairs when `pairs` is false.
  const bool withEyes = pairs && p->eyes.f0 >= 0;
  const bool withMouth = pairs && p->mouth.f0 >= 0;
  PlayDlgScene(&bgRef, &face, p->x, p->y, withEyes ? eyes : nullptr, withMouth ? mouth : nullptr, nullptr, 0, flags);
}

int16_t PlayTalkScene(int16_t record, std::span<const TalkTurn> turns) {
  DlgIndexEntry rec{};
  if (!BeginTalkScene(record, &rec)) return 0;
  // The result of a turn is not looked at, so once the opening has succeeded the scene reaches
  // EndTalkScene and returns -1.
  for (const TalkTurn& t : turns) TalkTurnStep(t, rec);
  EndTalkScene(&rec);
  return -1;
}

int16_t PlayCastScene(int16_t record) {
  const TalkSceneRec* scene = FindTalkScene(record);
  if (!scene) return 0;
  return PlayTalkScene(record, scene->turns);
}

// ---- Holds, songs, fades ---------------------------------------------------

void Hold(int16_t n) { Delay64(n); }

void PlaySong(int16_t n, SongOf of, int16_t mode) {
  if (of == kBranchSong) CurSong = n;
  if (CurStg.MusicOn) PlayMus(static_cast<uint16_t>(n), mode);
}

void StopSceneMusic() { StopMus(); }

void FadeIn() {
  FadePal(nullptr, MainPal, 40);
  SceneFrameShown();
}

void FadeOut() {
  FadePal(MainPal, nullptr, 40);
  SceneFrameShown();
}

void ClearScrPal() {
  // After a fade out the colours are black but the old picture is still on the display. Setting
  // the palette with the display on would show that picture again until the clear.
  ScrOnOff(0);
  SetPal(MainPal, 256, 0);
  DrawOnDisplay();
  ClearScr(15);
  ScrOnOff(1);
  SceneFrameShown();
}

// ---- Picture sequences and moves -------------------------------------------

std::vector<SeqFrame> MakeSeq(std::initializer_list<int16_t> ids, std::initializer_list<SeqPlace> places) {
  std::vector<SeqFrame> list;
  SeqPlace at{0, 0};
  auto place = places.begin();
  for (int16_t id : ids) {
    // `at` keeps its value when the places run out: three ids with places {8,8} and {16,8} put the
    // third at 16,8 as well. With no places at all every frame stands at 0,0.
    if (place != places.end()) at = *place++;
    list.push_back(SeqFrame{{id, nullptr}, at.first, at.second});
  }
  return list;
}

std::vector<SeqFrame> MakeSeqRun(int16_t first, int16_t n, std::initializer_list<SeqPlace> places) {
  std::vector<SeqFrame> list;
  SeqPlace at{0, 0};
  auto place = places.begin();
  for (int16_t k = 0; k < n; ++k) {
    if (place != places.end()) at = *place++;
    // For example, first 666, n 12 and the one place {123,85} give pictures 666 to 677, all at
    // 123,85.
    list.push_back(SeqFrame{{static_cast<int16_t>(first + k), nullptr}, at.first, at.second});
  }
  return list;
}

void DrawSeq(const SeqFrame* list, int16_t n, int16_t hold, SeqOpen open) {
  DrawOnDisplay();
  if (open != kSeqClearFadeIn) ScrOnOff(0);
  ClearScr(15);
  if (n > 0 && list[0].Ref.img) PutImg(list[0].x, list[0].y, list[0].Ref.img);
  // Only kSeqShow turns the display on itself; the other two openings leave showing the picture to
  // the fade.
  if (open == kSeqShow) {
    ScrOnOff(1);
    SceneFrameShown();
  } else {
    FadeIn();
  }
  Hold(9);
  // Starts at 1 because the opening has already drawn frame 0 and held it for 9. A list of 15
  // frames with hold 2 thus takes 9 + 14 x 2 = 37 units of holds.
  DrawFrames(list, 1, n, hold);
}

void DrawSeqOver(const SeqFrame* list, int16_t n, int16_t hold) {
  DrawOnDisplay();
  DrawFrames(list, 0, n, hold);
}

int16_t PlaySeq(SeqFrame* list, int16_t n, int16_t hold, SeqOpen open) {
  // The whole list is loaded before the display is touched, so a failed load leaves the previous
  // picture showing.
  if (!LoadSprList(list, n)) return 0;
  DrawSeq(list, n, hold, open);
  FreeSprList(list, n);
  return -1;
}

int16_t PlaySeqOver(SeqFrame* list, int16_t n, int16_t hold) {
  if (!LoadSprList(list, n)) return 0;
  DrawSeqOver(list, n, hold);
  FreeSprList(list, n);
  return -1;
}

int16_t PlaySeqTimed(SeqFrame* list, int16_t n, int16_t ahead) {
  // The mark is set before the load so that loading time counts towards the wait: ahead 9 puts it
  // 576 ticks after the call. The cast through uint16_t keeps the value from being sign-extended
  // when it is widened.
  PaceMark = SceneTick() + 64u * static_cast<uint32_t>(static_cast<uint16_t>(ahead));
  if (!LoadSprList(list, n)) return 0;
  WaitTick64();
  DrawSeqOver(list, n, 2);
  FreeSprList(list, n);
  return -1;
}

int16_t PathMove(int16_t pic, const PathStep* steps, int16_t n) {
  SprRef ref{pic, nullptr};
  if (!LoadSprList(&ref, 1)) return 0;
  AnimPath(ref.img, steps, n);
  FreeSprList(&ref, 1);
  return -1;
}

void PathMoveImg(const Img* img, const PathStep* steps, int16_t n) { AnimPath(img, steps, n); }

std::vector<PathStep> PathOfPlaces(std::initializer_list<SeqPlace> places, int16_t w, int16_t h) {
  std::vector<PathStep> path;
  bool first = true;
  SeqPlace prev{0, 0};
  for (const SeqPlace& at : places) {
    // With w 40 and h 30, places {100,50} and {110,45} give a first block at 100,50 of 40 x 30.
    // The second is at 100,45, 50 x 35, with the picture 10 to the right and 0 down inside it.
    const int32_t x0 = first ? at.first : std::min(prev.first, at.first);
    const int32_t y0 = first ? at.second : std::min(prev.second, at.second);
    const int32_t x1 = (first ? at.first : std::max(prev.first, at.first)) + w;
    const int32_t y1 = (first ? at.second : std::max(prev.second, at.second)) + h;
    // The sums are 32-bit, so adding w or h cannot overflow before the cut. A picture 40 wide
    // whose block starts at x 300 gets a block of 20.
    const int32_t bw = std::min<int32_t>(x1, 320) - x0, bh = std::min<int32_t>(y1, 200) - y0;
    path.push_back(PathStep{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(bw),
                            static_cast<int16_t>(bh), static_cast<int16_t>(at.first - x0),
                            static_cast<int16_t>(at.second - y0)});
    prev = at;
    first = false;
  }
  return path;
}

void SlideOutSteps(int16_t x0, int16_t y0, int16_t w0, PathStep out[kSlideSteps]) {
  static const int16_t kD[kSlideSteps] = {0, 1, 2, 8, 32, 64, 64, 64};
  int16_t x = x0;
  for (int k = 0; k < kSlideSteps; ++k) {
    // Each block starts where the image stood in the step before, so it covers the old place and
    // the new one. With x0 100 and w0 60, step 3 starts at 103, is 68 wide and puts the image at
    // 111, which is where step 4 starts. The last step leaves the image at x0 + 235.
    out[k] = PathStep{x, y0, static_cast<int16_t>(w0 + kD[k]), static_cast<int16_t>(180 - y0), kD[k], 0};
    x = static_cast<int16_t>(x + kD[k]);
  }
}

void FaceSlideOut(const Img* img, int16_t x0, int16_t y0, int16_t w0) {
  PathStep steps[kSlideSteps];
  SlideOutSteps(x0, y0, w0, steps);
  AnimPath(img, steps, kSlideSteps);
}

int16_t SlideOutFace(int16_t p, int16_t w0) {
  const PortraitRec* portrait = FindPortrait(p);
  SprRef face{p, nullptr};
  if (!portrait || !LoadSprList(&face, 1)) return 0;
  FaceSlideOut(face.img, portrait->x, portrait->y, w0);
  FreeSprList(&face, 1);
  return -1;
}

// ---- Captions and single pictures ------------------------------------------

int16_t CaptionLine(const DlgIndexEntry& rec, int16_t i) {
  const int16_t c = DrawCaption(DlgLine(rec, i));
  // A caption of 12 characters therefore stays for 48 units.
  Hold(static_cast<int16_t>(4 * c));
  return c;
}

int16_t FullPic(int16_t q) {
  SprRef ref{q, nullptr};
  return ShowPicFull(&ref);
}

int16_t InsetPic(int16_t q, VScr* page) {
  SprRef ref{q, nullptr};
  // The page is tested first, so a null page returns 0 with nothing loaded.
  if (!page || !LoadSprList(&ref, 1)) return 0;
  DrawOnPage(page);
  ClearScr(15);
  if (ref.img) PutImg(8, 8, ref.img);
  DrawOnDisplay();
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  FreeSprList(&ref, 1);
  return -1;
}

// ---- Victory scenes --------------------------------------------------------

namespace {

// Background b at (0,0) of a page cleared with colour 15, and f
// transparent at x, y when given.
void ComposePage(VScr* page, const SprRef& b, const SprRef* f, int16_t x, int16_t y) {
  DrawOnPage(page);
  ClearScr(15);
  if (b.img) PutImg(0, 0, b.img);
  if (f && f->img) PutImgT(x, y, f->img);
}

// The pictures of a victory scene: f, b and the frames list. On a failure
// what did load is freed again (the work pages stay, as the scene's failure
// leaves them). -1 or 0.
int16_t LoadWinPics(SprRef* face, SprRef* bg, FaceFrame* frames, int16_t n) {
  // The chain stops at the first list that fails, so the frees below also run over lists that were
  // never tried.
  if (LoadSprList(face, 1) && LoadSprList(bg, 1) && LoadSprList(frames, n)) return -1;
  FreeSprList(face, 1);
  FreeSprList(bg, 1);
  FreeSprList(frames, n);
  return 0;
}

// Copies whichever page was selected last, so PageB must be composed after PageA. In the other
// order WinSceneAB would show the background without the face.
void ShowPageB() {
  DrawOnDisplay();
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
}

}  // namespace

int16_t WinSceneAB(int16_t f, int16_t x, int16_t y, int16_t b, FaceFrame frames[2]) {
  if (!InitAni(320, 200, 320, 200)) return 0;
  SprRef face{f, nullptr}, bg{b, nullptr};
  if (!LoadWinPics(&face, &bg, frames, 2)) return 0;
  // Page A holds the background alone because the slide at the end moves the face over it; a face
  // drawn here would stay behind.
  ComposePage(&PageA, bg, nullptr, 0, 0);
  ComposePage(&PageB, bg, &face, x, y);
  ShowPageB();
  Hold(9);
  for (int i = 0; i < 2; ++i) {
    DrawFaceFrame(&frames[i], PutImgT);
    Hold(1);
  }
  Hold(9);
  // The slide uses the image of the whole-face frame, so the frames are freed only after it.
  const FaceFrame& g = frames[1];
  FaceSlideOut(g.Ref.img, g.x, g.y, g.w);
  FreeSprList(&face, 1);
  FreeSprList(&bg, 1);
  FreeSprList(frames, 2);
  FreeAni();
  return -1;
}

int16_t WinSceneC(int16_t f, int16_t x, int16_t y, int16_t b, FaceFrame frames[4]) {
  if (!InitAni(320, 200, 320, 200)) return 0;
  SprRef face{f, nullptr}, bg{b, nullptr};
  if (!LoadWinPics(&face, &bg, frames, 4)) return 0;
  // The face is on page A too, unlike in WinSceneAB, since here it stays in place until the fade.
  ComposePage(&PageA, bg, &face, x, y);
  ComposePage(&PageB, bg, &face, x, y);
  ShowPageB();
  Hold(9);
  for (int i = 0; i < 4; ++i) {
    DrawFaceFrame(&frames[i], PutImgT);
    Hold(1);
  }
  FreeSprList(&face, 1);
  FreeSprList(&bg, 1);
  FreeSprList(frames, 4);
  // The closing hold and fade need only the display and the palette, so the pictures and pages can
  // go before them.
  FreeAni();
  Hold(9);
  FadeOut();
  return -1;
}
