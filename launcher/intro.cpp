/*
 * Plays the launcher's opening show as a fixed run of twelve scenes, each giving -1 when it played
 * and 0 when something failed to load. The scenes share the display, work pages PageA and PageB,
 * ImgBuf and the current page and drawing target, so a scene selects its target before it draws.
 * Timing carries over too: a scene may end by setting PaceMark, and the next one loads its
 * pictures before its first wait runs that mark out. PlayIntro holds the order, the InitAni and
 * FreeAni pairs and the Esc checks.
 */
#include <cstring>
#include <vector>

#include "chapters/frame/steps.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/tick.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/keywords.h"

namespace {

// PaceMark k units from now: the next scene's first wait ends there.
void Mark(int16_t k) { PaceMark = SceneTick() + 64u * static_cast<uint16_t>(k); }

void OnPage(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}
// The page chosen last stays selected, so a VScrToScrXY after this still copies from it. The
// scenes rely on that: compose on page B, switch to the display, copy the block.
void OnDisplay() { SetDrawVScr(0); }
void PageToDisplay(VScr* page) {
  SetVScr(page);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
}
void Shown() { SceneFrameShown(); }

// One picture of ZOV.PIC loaded alone: -1 (negative id), 1, or 0.
bool Load(SprRef* ref) { return LoadSpr(ref) != 0; }
void Free(SprRef* ref) {
  FarFree(ref->img);
  ref->img = nullptr;
}

// The talk turns of a cast scene over the introduction's work pages
// (stopMusic: the music is stopped after the last turn, before the record
// is freed).
int16_t IntroTalk(int16_t record, bool waitFirst, bool stopMusic = false) {
  DlgIndexEntry rec{};
  if (!LoadDlg(record, &rec)) return 0;
  // For a scene that follows a Mark: scene 7 sets its own, scene 11 waits out the one scene 10
  // left.
  if (waitFirst) WaitTick64();
  if (const TalkSceneRec* s = FindTalkScene(record))
    for (const TalkTurn& t : s->turns) TalkTurnStep(t, rec);
  if (stopMusic) StopMus();
  FreeDlg(&rec);
  return -1;
}

// An introduction sequence: frame 0 over the display and a hold of 9, then
// each later frame followed by one unit (firstToo: frame 0 too, no hold).
int16_t IntroSeq(std::vector<SeqFrame> list, bool firstToo = false) {
  const int16_t n = static_cast<int16_t>(list.size());
  // The whole list is loaded before the first frame is drawn, so no loading falls between two
  // frames.
  if (!LoadSprList(list.data(), n)) return 0;
  OnDisplay();
  for (int16_t i = 0; i < n; ++i) {
    // A frame without an image draws nothing but still takes its time below, which keeps the
    // rhythm.
    if (list[i].Ref.img) {
      PutImg(list[i].x, list[i].y, list[i].Ref.img);
      Shown();
    }
    // The eight frames that open scene 8 take Hold(9) and then seven single waits; the seven
    // frames scene 10 plays with firstToo take seven single waits.
    if (i == 0 && !firstToo)
      Hold(9);
    else
      WaitTick64();
  }
  FreeSprList(list.data(), n);
  return -1;
}

// Esc between scenes: the first waiting key is read; Esc ends the show.
bool EscPressed() {
  if (!BiosKeyWaiting()) return false;
  return BiosReadKey() == kKeyEsc;
}

// Works on either side of FreeAni: after scenes 1 to 6 the animation set-up is still held and is
// released here, after 7 to 10 it is already gone.
bool EscEnds() {
  if (!EscPressed()) return false;
  if (AniReady()) FreeAni();
  return true;
}

// Pictures on page B for the face-frame scenes: 94 on both pages, then the
// given pictures and frame images, transparent.
struct Placed {
  int16_t id, x, y;
};

// The numbers in cornerFrames are indexes into frames and are not range-checked. Scene 4's {0, 3}
// puts Large(98) and Small(95) on page B before it is shown, so both face spots are filled when
// the frames start to run.
int16_t FaceFrameScene(const std::vector<Placed>& pics, std::vector<FaceFrame> frames,
                       std::initializer_list<int> cornerFrames, int16_t hold) {
  SprRef bg{94, nullptr};
  if (!Load(&bg)) return 0;
  // The hold also decides the music: scene 4 passes 9 and starts song 8, scene 6 passes 3 and lets
  // the music be. Changing scene 4's pace would lose its song.
  if (hold == 9) PlaySong(8, kSceneSong, 1);
  OnPage(&PageA);
  PutImg(0, 0, bg.img);
  OnPage(&PageB);
  PutImg(0, 0, bg.img);
  Free(&bg);
  std::vector<SprRef> refs;
  for (const Placed& p : pics) refs.push_back(SprRef{p.id, nullptr});
  const int16_t nRefs = static_cast<int16_t>(refs.size()), nFrames = static_cast<int16_t>(frames.size());
  if (!LoadSprList(refs.data(), nRefs) || !LoadSprList(frames.data(), nFrames)) return 0;
  // Pictures and corner frames go on page B; page A still has the bare picture 94 when the frame
  // loop begins.
  OnPage(&PageB);
  for (size_t i = 0; i < pics.size(); ++i)
    if (refs[i].img) PutImgT(pics[i].x, pics[i].y, refs[i].img);
  for (int k : cornerFrames) {
    const FaceFrame& f = frames[static_cast<size_t>(k)];
    if (f.Ref.img) PutImgT(f.x, f.y, f.Ref.img);
  }
  PageToDisplay(&PageB);
  for (const FaceFrame& f : frames) {
    DrawFaceFrame(&f, PutImgT);
    Hold(hold);
  }
  Hold(18);
  FreeSprList(refs.data(), nRefs);
  FreeSprList(frames.data(), nFrames);
  return -1;
}

FaceFrame Frame(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t px = 0, int16_t py = 0) {
  return FaceFrame{{id, nullptr}, x, y, w, h, px, py};
}
FaceFrame Small(int16_t id) { return Frame(id, 81, 141, 22, 22); }
FaceFrame Large(int16_t id) { return Frame(id, 236, 137, 29, 33); }

}  // namespace

int16_t IntroScene1() {
  Img* splash = LoadPicImg(Launcher.Tesk, &Launcher.TeskHead, 0);
  if (!splash) return 0;
  OnDisplay();
  ScrOnOff(0);
  PutImg(0, 0, splash);
  FadePal(nullptr, Launcher.SplashPal, 40);
  Shown();
  // Set before 72 and 73 are loaded, so loading uses up part of the splash's 54 units (54 * 64 =
  // 3456 ticks) instead of adding to them.
  Mark(54);
  FarFree(splash);
  SprRef a{72, nullptr}, b{73, nullptr};
  if (!Load(&a) || !Load(&b)) return 0;
  WaitTick64();
  FadePal(Launcher.SplashPal, nullptr, 40);
  PlaySong(0, kSceneSong, 1);
  ScrOnOff(0);
  PutImg(0, 0, a.img);
  FadeIn();
  if (b.img) DissolveIn(0, 0, b.img);
  Shown();
  Mark(72);
  Free(&a);
  Free(&b);
  return -1;
}

int16_t IntroScene2() {
  SprRef p68{68, nullptr};
  if (!Load(&p68)) return 0;
  WaitTick64();
  OnDisplay();
  ScrOnOff(0);
  PutImg(0, 0, p68.img);
  OnPage(&PageA);
  PutImg(0, 0, p68.img);
  OnDisplay();
  Free(&p68);
  ScrOnOff(1);
  Shown();
  SprRef p69{69, nullptr};
  if (!Load(&p69)) return 0;
  Hold(9);
  // Picture 69 rises behind 68: it shows only where 68 has colour 15.
  SetTransp(15);
  // Page A keeps 68 untouched, so each step can lay a fresh strip of it over 69. The copy starts
  // at row y, where 69 begins: 20 rows at y = 180, 195 rows at y = 5.
  for (int16_t y : {180, 140, 100, 60, 20, 10, 5}) {
    OnPage(&PageA);
    GetImg(8, 0, 153, 200, ImgBuf);
    OnPage(&PageB);
    if (p69.img) PutImg(8, y, p69.img);
    PutImgT(8, 0, ImgBuf);
    OnDisplay();
    VScrToScrXY(8, y, 153, static_cast<int16_t>(200 - y), 8, y);
    Shown();
    WaitTick64();
  }
  Mark(18);
  Free(&p69);
  // Takes the finished display, 69 included, back into page A as the background for what follows.
  SetVScr(&PageA);
  ScrToVScrXY(0, 0, 320, 200, 0, 0);
  // Left at 15, the later PutImgT calls would go on skipping colour 15.
  SetTransp(255);
  SprRef p70{70, nullptr}, p71{71, nullptr};
  if (!Load(&p70) || !Load(&p71)) return 0;
  WaitTick64();
  static const PathStep kIn[] = {{290, 16, 30, 148, 0, 0},  {230, 16, 140, 148, 0, 0}, {170, 16, 140, 148, 0, 0},
                                 {110, 16, 140, 148, 0, 0}, {48, 16, 142, 148, 0, 0},  {44, 16, 84, 148, 0, 0},
                                 {42, 16, 82, 148, 0, 0}};
  PathMoveImg(p70.img, kIn, 7);
  Hold(18);
  // 71 takes 70's place in one block, without a wait.
  OnPage(&PageA);
  // The block is built at page B's corner, so places in it are relative to (42,14): 71 at x = 22
  // lands on display column 64.
  GetImg(42, 14, 80, 150, ImgBuf);
  OnPage(&PageB);
  PutImg(0, 0, ImgBuf);
  if (p71.img) PutImgT(22, 0, p71.img);
  OnDisplay();
  VScrToScrXY(42, 14, 80, 150, 0, 0);
  Shown();
  Mark(54);
  Free(&p70);
  Free(&p71);
  return -1;
}

int16_t IntroScene3() {
  SprRef p83{83, nullptr};
  DlgIndexEntry rec{};
  if (!Load(&p83) || !LoadDlg(1, &rec)) return 0;
  OnPage(&PageA);
  PutImg(0, 0, p83.img);
  OnDisplay();
  Free(&p83);
  WaitTick64();
  ScrOnOff(0);
  ClearScr(15);
  ScrOnOff(1);
  Shown();
  // y is the display row where the top of 83 goes, so the picture rises from the bottom: 35 rows
  // at y = 165, all 200 at y = 0.
  for (int16_t y : {165, 125, 85, 45, 15, 5, 0}) {
    SetVScr(&PageA);
    VScrToScrXY(0, y, 320, static_cast<int16_t>(200 - y), 0, 0);
    Shown();
    WaitTick64();
  }
  Mark(18);
  // The two scroll pages with the text.
  VScr pages[2] = {{nullptr, 321, 321, 177}, {nullptr, 209, 209, 177}};
  for (int k = 0; k < 2; ++k) {
    pages[k].buf = static_cast<uint8_t*>(FarAlloc(uint32_t{pages[k].pitch} * pages[k].h));
    if (!pages[k].buf) return 0;
    OnPage(&pages[k]);
    ClearScr(15);
    for (int16_t i = 0; i < 11; ++i) PutStrXY(0, static_cast<int16_t>(16 * i), DlgLine(rec, 11 * k + i));
  }
  OnDisplay();
  FreeDlg(&rec);
  struct Slide {
    int16_t y, w, h, dx;
  };
  // Shifts the picture up by y and right by dx. Each entry keeps y + h = 200 and dx + w = 320, so
  // what remains stays flush with the right edge. The last step in, dx = 64, clears just the 64
  // columns the text window uses.
  auto slide = [](const Slide& s) {
    OnPage(&PageA);
    GetImg(0, s.y, s.w, s.h, ImgBuf);
    OnPage(&PageB);
    ClearScr(15);
    PutImg(s.dx, 0, ImgBuf);
    PageToDisplay(&PageB);
    WaitTick64();
  };
  for (const Slide& s : {Slide{4, 312, 196, 8}, Slide{16, 288, 184, 32}, Slide{32, 256, 168, 64}}) slide(s);
  Hold(18);
  // The window at (0,12), 64 x 176, runs over the text from its right end.
  auto window = [](VScr* page, int16_t x) {
    SetVScr(page);
    SetDrawVScr(0);
    VScrToScrXY(0, 12, 64, 176, x, 0);
    Shown();
  };
  window(&pages[0], 256);
  Hold(18);
  for (int16_t x = 256; x >= 1; --x) {
    window(&pages[0], x);
    Hold(2);
  }
  for (int16_t x = 144; x >= 1; --x) {
    window(&pages[1], x);
    Hold(2);
  }
  for (VScr& p : pages) FarFree(p.buf);
  // The selected page was one of the two just freed, so a living one is chosen before anything
  // else is copied.
  SetVScr(&PageB);
  OnDisplay();
  for (const Slide& s : {Slide{28, 264, 172, 56}, Slide{16, 288, 184, 32}, Slide{0, 320, 200, 0}}) slide(s);
  StopMus();
  Mark(18);
  return -1;
}

int16_t IntroScene4() {
  return FaceFrameScene(
      {{101, 175, 10}, {102, 174, 60}, {103, 151, 30}},
      {Large(98), Small(96), Small(97), Small(95), Large(99), Small(96), Small(97), Large(100), Small(95), Large(99)},
      {0, 3}, 9);
}

int16_t IntroScene5() { return IntroTalk(2, false); }

int16_t IntroScene6() {
  return FaceFrameScene({{101, 175, 10}, {102, 174, 60}},
                        {Large(100), Small(96), Frame(104, 146, 66, 24, 22), Large(100), Small(95),
                         Frame(105, 146, 66, 24, 37, 0, 12), Large(98), Small(96), Frame(106, 146, 78, 24, 37, 0, 12),
                         Large(98), Small(97), Frame(104, 146, 90, 24, 36, 0, 12), Large(98), Small(95),
                         Frame(107, 146, 102, 24, 26)},
                        {0, 1, 2}, 3);
}

int16_t IntroScene7() {
  SprRef p126{126, nullptr};
  if (!LoadSprList(&p126, 1)) return 0;
  OnDisplay();
  if (p126.img) PutImg(0, 0, p126.img);
  Shown();
  FreeSprList(&p126, 1);
  // Picture 126 stays up for these 36 units while the talk record is loaded.
  Mark(36);
  return IntroTalk(3, true);
}

int16_t IntroScene8() {
  // Each sequence is freed before the next is loaded, so the two sets of pictures are not held
  // together.
  if (!IntroSeq(MakeSeqRun(127, 8, {{0, 0}, {0, 91}, {0, 86}, {0, 85}, {24, 82}, {90, 82}, {139, 80}, {24, 0}})))
    return 0;
  return IntroSeq(MakeSeqRun(135, 6, {{0, 0}, {0, 0}, {0, 0}, {61, 31}, {46, 6}, {122, 89}}));
}

int16_t IntroScene9() { return IntroTalk(4, false); }

int16_t IntroScene10() {
  if (!IntroSeq(MakeSeq({127, 141, 142, 143, 144, 145}, {{0, 0}, {75, 131}, {75, 80}, {103, 65}, {24, 0}, {0, 0}})))
    return 0;
  if (!IntroSeq(MakeSeqRun(146, 7, {{0, 0}, {55, 37}, {0, 38}, {213, 0}, {69, 0}, {0, 0}, {0, 0}}), true)) return 0;
  Mark(9);
  return -1;
}

int16_t IntroScene11() { return IntroTalk(5, true, true); }

int16_t IntroScene12() {
  PlaySong(1);
  return IntroTalk(6, false);
}

// Moves img behind the background: the page A block goes over it transparently, so img shows
// through where that block has the transparent colour, and c where img leaves a gap. A null img
// leaves just c behind the block; null steps play nothing.
void PlaySprSeqBg(const Img* img, const PathStep* steps, int16_t n, int16_t c) {
  for (int16_t i = 0; steps && i < n; ++i) {
    int16_t x = steps[i].x, y = steps[i].y, w = steps[i].w, h = steps[i].h, dx = steps[i].dx, dy = steps[i].dy;
    if (CutStepBlock(&x, &y, &w, &h, &dx, &dy)) {
      OnPage(&PageA);
      GetImg(x, y, w, h, ImgBuf);
      OnPage(&PageB);
      ClearScr(c);
      if (img) PutImgT(dx, dy, img);
      PutImgT(0, 0, ImgBuf);
      OnDisplay();
      VScrToScrXY(x, y, w, h, 0, 0);
      Shown();
    }
    // Outside the test, so a step with nothing to draw still takes its time.
    WaitTick64();
  }
}

// Gives -1 for a show played through or ended by Esc, 0 when a scene other than 8 or 10, or
// InitAni, fails.
int16_t PlayIntro() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  int16_t (*const first[])() = {IntroScene1, IntroScene2, IntroScene3, IntroScene4, IntroScene5, IntroScene6};
  for (auto scene : first) {
    if (!scene()) return 0;
    if (EscEnds()) return -1;
  }
  if (!IntroScene7()) return 0;
  // Scenes 8 and 10 draw straight to the display, so they run with the animation set-up released;
  // scenes 9 and 11 need it made again.
  FreeAni();
  if (EscEnds()) return -1;
  IntroScene8();  // its failure ends only the scene
  if (EscEnds()) return -1;
  if (!InitAni(320, 200, 320, 200) || !IntroScene9()) return 0;
  FreeAni();
  if (EscEnds()) return -1;
  IntroScene10();
  if (EscEnds()) return -1;
  if (!InitAni(320, 200, 320, 200) || !IntroScene11() || !IntroScene12()) return 0;
  FreeAni();
  return -1;
}
