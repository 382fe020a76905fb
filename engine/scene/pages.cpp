/*
 * Owns the two work pages and the image buffer, and draws sprite steps, pictures and dissolves.
 * InitAni has to succeed first: the block steps and picture calls test AniReady and skip their
 * drawing without it. Steps only read page A, so the background they restore stays intact, while
 * ShowPicFull overwrites it. ImgBuf is shared scratch, refilled by each step that draws and each
 * picture ShowPic reads. The dissolve needs no pages, only the order made by InitDissolveOrder.
 */
#include "engine/scene/pages.h"

#include "engine/data/imgbuf.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "gfxlib/draw.h"
#include "platform/dos.h"

VScr PageA = {};
VScr PageB = {};
int16_t DissolveOrder[kDissolveClasses];
SceneFrameFn SceneFrameHook = nullptr;

void SceneFrameShown() {
  if (SceneFrameHook) SceneFrameHook();
}

namespace {

// What InitAni allocated, so FreeAni frees exactly that (and never a buffer
// that start-up installed as ImgBuf).
struct AniBlocksRec {
  uint8_t* pageA;
  uint8_t* pageB;
  uint8_t* imgBuf;
  uint32_t imgBufSize;
};
AniBlocksRec AniBlocks = {};

// w and h are last coordinates, not counts: 320 x 200 gives 321 x 201 pixels, and buf must hold
// that many bytes.
void FillVScr(VScr* v, uint8_t* buf, int16_t w, int16_t h) {
  v->buf = buf;
  v->pitch = static_cast<uint16_t>(w + 1);
  v->w = static_cast<uint16_t>(w + 1);
  v->h = static_cast<uint16_t>(h + 1);
}

// Page-to-display selection helpers.
void DrawOn(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}

}  // namespace

int16_t InitAni(int16_t w1, int16_t h1, int16_t w2, int16_t h2) {
  if (AniBlocks.pageA || AniBlocks.pageB || AniBlocks.imgBuf) FreeAni();
  if (w1 < 0 || h1 < 0 || w2 < 0 || h2 < 0) return 0;
  uint32_t sizeB = static_cast<uint32_t>(w2 + 1) * static_cast<uint32_t>(h2 + 1);
  uint32_t sizeA = static_cast<uint32_t>(w1 + 1) * static_cast<uint32_t>(h1 + 1);
  uint32_t sizeImg = static_cast<uint32_t>(w2) * static_cast<uint32_t>(h2) + 4;
  // Each pointer goes straight into AniBlocks, so an early return leaves a record from which
  // FreeAni can release what was taken.
  AniBlocks.pageB = static_cast<uint8_t*>(FarAlloc(sizeB));
  if (!AniBlocks.pageB) return 0;
  FillVScr(&PageB, AniBlocks.pageB, w2, h2);
  AniBlocks.pageA = static_cast<uint8_t*>(FarAlloc(sizeA));
  if (!AniBlocks.pageA) return 0;
  FillVScr(&PageA, AniBlocks.pageA, w1, h1);
  AniBlocks.imgBuf = static_cast<uint8_t*>(FarAlloc(sizeImg));
  if (!AniBlocks.imgBuf) return 0;
  AniBlocks.imgBufSize = sizeImg;
  SetImgBuf(AniBlocks.imgBuf, sizeImg);
  return -1;
}

void FreeAni() {
  FarFree(AniBlocks.pageB);
  FarFree(AniBlocks.pageA);
  // Detached before the memory is freed, and only while ImgBuf still points at this block; a
  // buffer installed since then stays in place.
  if (AniBlocks.imgBuf && ImgBuf == AniBlocks.imgBuf) SetImgBuf(nullptr, 0);
  FarFree(AniBlocks.imgBuf);
  AniBlocks = {};
  PageA = {};
  PageB = {};
}

// Also false once another buffer is installed as ImgBuf, even though all three blocks exist.
bool AniReady() { return AniBlocks.pageA && AniBlocks.pageB && AniBlocks.imgBuf && ImgBuf == AniBlocks.imgBuf; }

bool CutStepBlock(int16_t* x, int16_t* y, int16_t* w, int16_t* h, int16_t* px, int16_t* py) {
  // Cut to the screen on every side (the page is one pixel larger, so the
  // cut block lies inside it too): the grab then always fits ImgBuf, and
  // what lies past the screen's edge would not be shown anyway. A cut on
  // the left or top moves the picture with the block's corner.
  int32_t bx = *x, by = *y, cw = *w, ch = *h, ox = *px, oy = *py;
  // x = -10, w = 50, px = 0 becomes x = 0, w = 40, px = -10, so the picture keeps its place on the
  // screen.
  if (bx < 0) {
    cw += bx;
    ox += bx;
    bx = 0;
  }
  if (by < 0) {
    ch += by;
    oy += by;
    by = 0;
  }
  if (bx + cw > 320) cw = 320 - bx;
  if (by + ch > 200) ch = 200 - by;
  // A full 320 x 200 block needs 64004 bytes, exactly what InitAni(320, 200, 320, 200) provides.
  // On false the caller's values are left as they were.
  if (!AniReady() || cw <= 0 || ch <= 0 || cw * ch + 4 > static_cast<int32_t>(ImgBufSize)) return false;
  *x = static_cast<int16_t>(bx);
  *y = static_cast<int16_t>(by);
  *w = static_cast<int16_t>(cw);
  *h = static_cast<int16_t>(ch);
  *px = static_cast<int16_t>(ox);
  *py = static_cast<int16_t>(oy);
  return true;
}

void BlockStep(int16_t x, int16_t y, int16_t w, int16_t h, PutFn put, int16_t px, int16_t py, const Img* img) {
  if (CutStepBlock(&x, &y, &w, &h, &px, &py)) {
    SetVScr(&PageA);
    SetDrawVScr(1);
    GetImg(x, y, w, h, ImgBuf);
    SetVScr(&PageB);
    PutImg(0, 0, ImgBuf);
    if (put && img) put(px, py, img);
    SetDrawVScr(0);
    VScrToScrXY(x, y, w, h, 0, 0);
    SceneFrameShown();
  }
  // Outside the if, so a step with nothing to draw still takes its time and a path keeps its
  // rhythm.
  WaitTick64();
}

void AnimPath(const Img* img, const PathStep* steps, int16_t n) {
  if (!steps) return;
  for (int16_t i = 0; i < n; ++i) {
    const PathStep& s = steps[i];
    BlockStep(s.x, s.y, s.w, s.h, PutImgT, s.dx, s.dy, img);
  }
}

void DrawFaceFrame(const FaceFrame* frame, PutFn put) {
  if (!frame) return;
  BlockStep(frame->x, frame->y, frame->w, frame->h, put, frame->px, frame->py, frame->Ref.img);
}

int16_t ShowPic(int16_t handle, const FileHead* head, VScr* page, int16_t first, int16_t x, int16_t y, int16_t second) {
  if (!AniReady() || !page) return 0;
  if (!ReadPicImg(handle, head, first, ImgBuf, ImgBufSize)) return 0;
  DrawOn(page);
  // Has to be put on the page before the second picture is read, since both pass through ImgBuf.
  PutImg(0, 0, ImgBuf);
  if (second > 0) {
    if (!ReadPicImg(handle, head, second, ImgBuf, ImgBufSize)) {
      SetDrawVScr(0);
      return 0;
    }
    PutImg(x, y, ImgBuf);
  }
  SetDrawVScr(0);
  return -1;
}

int16_t ShowPicFull(SprRef* ref) {
  if (!ref || !AniReady()) return 0;
  if (!LoadSprList(ref, sizeof(SprRef), 1)) return 0;
  DrawOn(&PageA);
  ClearScr(15);
  if (ref->img) PutImg(0, 0, ref->img);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  FreeSprList(ref, sizeof(SprRef), 1);
  return -1;
}

void InitDissolveOrder() {
  RandomizeFromClock();
  for (int16_t& e : DissolveOrder) e = -1;
  int16_t counter = 0;
  // Makes 5 * 1280 draws of a random slot; a slot already taken wastes the draw. counter rises
  // only when a slot is filled, so no class appears twice, and the loop below hands the remaining
  // classes to the slots still at -1.
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < kDissolveClasses; ++k) {
      int16_t r = Random(kDissolveClasses);
      if (r >= 0 && r < kDissolveClasses && DissolveOrder[r] == -1) DissolveOrder[r] = counter++;
    }
  }
  for (int16_t& e : DissolveOrder)
    if (e == -1) e = counter++;
}

namespace {

void Dissolve(int16_t x, int16_t y, const Img* img, int16_t every) {
  if (!img) return;
  const uint16_t w = ImgW(img), h = ImgH(img);
  if (w == 0 || h == 0) return;
  const uint16_t total = static_cast<uint16_t>(w * h);
  const uint8_t* pix = img + 4;
  for (int i = 0; i < kDissolveClasses; i += every) {
    uint32_t p = static_cast<uint16_t>(DissolveOrder[i]);
    // For 320 x 200, total is 64000 and the count 51, so p < total ends each class after its 50
    // pixels. In a 16 x 16 image, classes 256 to 1279 draw nothing.
    for (uint32_t k = 0; k < total / 1280u + 1 && p < total; ++k, p += 1280) {
      uint8_t c = pix[p];
      if (c == 255) continue;
      SetCol(c);
      PutPix(static_cast<int16_t>(x + p % w), static_cast<int16_t>(y + p / w));
    }
  }
  SetCol(96);
}

}  // namespace

void DissolveIn(int16_t x, int16_t y, const Img* img) { Dissolve(x, y, img, 1); }
void DissolveInFast(int16_t x, int16_t y, const Img* img) { Dissolve(x, y, img, 8); }

void ResetSceneForTest() {
  FreeAni();
  SceneFrameHook = nullptr;
  for (int16_t& e : DissolveOrder) e = 0;
  ResetPaceForTest();
  // Freed before DlgFiles is overwritten, while the headers can still be reached.
  FreeCod(&DlgFiles.FileHeadDlg);
  FreeCod(&DlgFiles.FileHeadDra);
  DlgFiles = DlgFilesRec{};
}
