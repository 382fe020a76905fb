/*
 * Plays a speaker's turn on two work pages. PlayDlgScene loads the pictures, puts the background
 * on page A and background plus face on page B, copies B to the display and runs ShowCaption for
 * each line. Page A never receives face or text, so DrawCaption can take a fresh strip from it for
 * each line, using the top of page B as scratch. Waits follow the shared 64-tick pace.
 */
#include "engine/scene/talk.h"

#include <cstring>

#include "engine/data/imgbuf.h"
#include "engine/scene/pace.h"
#include "gfxlib/draw.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"

const uint8_t PunctTab[6][2] = {
    {0xA1, 0x41}, {0xA1, 0x43}, {0xA1, 0x48}, {0xA1, 0x49}, {0xA1, 0x4B}, {0xA1, 0x46},
};

int16_t IsPunct(const char* s) {
  if (!s) return 0;
  const uint8_t a = static_cast<uint8_t>(s[0]);
  if (a == 0) return 0;
  // Read only after a non-zero first byte, so a one-byte string yields its terminator, which
  // matches no mark.
  const uint8_t b = static_cast<uint8_t>(s[1]);
  for (const auto& m : PunctTab)
    if (m[0] == a && m[1] == b) return -1;
  return 0;
}

int16_t DrawCaption(const char* text) {
  if (!text) return 0;
  const size_t len = strlen(text);
  const int16_t n = static_cast<int16_t>(len > 0x7FFF ? 0x7FFF : len);
  if (AniReady()) {
    SetVScr(&PageA);
    SetDrawVScr(1);
    GetImg(0, kCaptionY, 320, kCaptionH, ImgBuf);
    SetVScr(&PageB);
    PutImg(0, 0, ImgBuf);
    // A line longer than the strip starts at its left edge and is cut at
    // the right one.
    int16_t x = n <= kCaptionCols ? static_cast<int16_t>(((kCaptionCols - n) / 2) * 8) : 0;
    // A line of 12 bytes starts at (40 - 12) / 2 * 8 = 112.
    PutStrXY(x, 0, text);
    SetDrawVScr(0);
    VScrToScrXY(0, kCaptionY, 320, kCaptionH, 0, 0);
    SceneFrameShown();
  }
  // The step is taken even when there are no pages to draw on.
  WaitTick64();
  return static_cast<int16_t>(n / 2);
}

void ShowCaption(const char* text, const FaceFrame* eyes, const FaceFrame* mouth, PutFn put) {
  const int16_t chars = DrawCaption(text);
  // Starting at 1 makes the first ordinary character show frame 0. A mark sets it back to 1, so
  // the character after a mark shows 0 again.
  int16_t m = 1;
  for (int16_t i = 0; i < chars; ++i) {
    if (i % 6 == 1 && eyes) {
      DrawFaceFrame(&eyes[0], put);
      WaitTick64();
      DrawFaceFrame(&eyes[1], put);
    }
    m = IsPunct(text + 2 * i) ? 1 : static_cast<int16_t>(1 - m);
    if (mouth) DrawFaceFrame(&mouth[m], put);
    Delay64(2);
  }
}

void ShowCaption2(const char* text, const FaceFrame* eyes, const FaceFrame* mouth, PutFn put) {
  ShowCaption(text, eyes, mouth, put);
}

int16_t PlayDlgScene(SprRef* bg, SprRef* face, int16_t x, int16_t y, FaceFrame* eyes, FaceFrame* mouth,
                     const char* const* lines, int16_t count, int16_t flags) {
  if (!AniReady() || !bg || !face) return 0;
  // Everything is loaded before the first drawing call, so a failure leaves the display unchanged.
  if (!LoadSprList(bg, sizeof(SprRef), 1) || !LoadSprList(face, sizeof(SprRef), 1)) return 0;
  if (mouth && !LoadSprList(mouth, sizeof(FaceFrame), 2)) return 0;
  if (eyes && !LoadSprList(eyes, sizeof(FaceFrame), 2)) return 0;

  SetVScr(&PageA);
  SetDrawVScr(1);
  ClearScr(15);
  if (bg->img) PutImg(0, 0, bg->img);
  SetVScr(&PageB);
  ClearScr(15);
  if (bg->img) PutImg(0, 0, bg->img);
  if (face->img) PutImgT(x, y, face->img);
  // The display goes dark before the copy, so the composed picture is not seen ahead of the fade.
  if (flags & kDlgFadeIn) ScrOnOff(0);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  if (flags & kDlgFadeIn) {
    FadePal(nullptr, MainPal, 40);
    SceneFrameShown();
  }

  for (int16_t i = 0; lines && i < count; ++i) ShowCaption(lines[i], eyes, mouth, PutImgT);
  Delay64(9);
  if (flags & kDlgFadeOut) {
    FadePal(MainPal, nullptr, 40);
    SceneFrameShown();
  }

  FreeSprList(bg, sizeof(SprRef), 1);
  FreeSprList(face, sizeof(SprRef), 1);
  if (mouth) FreeSprList(mouth, sizeof(FaceFrame), 2);
  if (eyes) FreeSprList(eyes, sizeof(FaceFrame), 2);
  return -1;
}

int16_t PlayDlgScene2(SprRef* bg, SprRef* face, int16_t x, int16_t y, FaceFrame* eyes, FaceFrame* mouth,
                      const char* const* lines, int16_t count, int16_t flags) {
  return PlayDlgScene(bg, face, x, y, eyes, mouth, lines, count, flags);
}
