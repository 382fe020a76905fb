/*
 * Draws the mouse cursor in software: it saves the pixels under it, draws the picture over them
 * and puts the saved block back when the cursor moves or hides. CurTakeBuffers must have succeeded
 * first, since ShowCur, HideCur and CurMoved draw nothing while CurBuf is null. They share
 * CurState, whose x and y tell where the saved block belongs, while mouseX and mouseY follow the
 * mouse even when the cursor is hidden.
 */
#include "gfxlib/cursor.h"

#include <cstring>

#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "platform/dos.h"

CurStateRec CurState = {0, 0, nullptr, CurArrow, {nullptr, 0, 0, 0}, 0, 0, 0};
uint8_t* CurBuf = nullptr;

namespace {
// T must stay equal to kCurTransp, or the surroundings of the arrow would be drawn as solid
// pixels.
constexpr uint8_t O = 0, F = 255, T = 7;
}  // namespace

// clang-format off
const Img CurArrow[4 + kCurW * kCurH] = {
    kCurW, 0, kCurH, 0,
    O, O, T, T, T, T, T, T, T, T,
    O, F, O, T, T, T, T, T, T, T,
    O, F, F, O, T, T, T, T, T, T,
    O, F, F, F, O, T, T, T, T, T,
    O, F, F, F, F, O, T, T, T, T,
    O, F, F, F, F, F, O, T, T, T,
    O, F, F, F, F, F, F, O, T, T,
    O, F, F, F, F, F, F, F, O, T,
    O, F, F, F, F, F, F, F, F, O,
    O, F, F, F, F, O, O, O, O, O,
    O, F, F, O, F, F, O, T, T, T,
    O, F, O, O, F, F, O, T, T, T,
    O, O, T, T, O, F, F, O, T, T,
    O, T, T, T, O, F, F, O, T, T,
    T, T, T, T, T, O, F, F, O, T,
    T, T, T, T, T, O, F, F, O, T,
    T, T, T, T, T, T, O, O, O, T,
};
// clang-format on

bool CurTakeBuffers() {
  // Later calls keep the block and the compose size and only set the pointers again.
  if (!CurBuf) {
    CurBuf = static_cast<uint8_t*>(FarAlloc(kCurBufBytes));
    if (!CurBuf) return false;
    // Sized for the built-in arrow when taken; later only SetCurImg changes
    // the compose screen's size.
    CurState.compose.w = CurState.compose.pitch = 2 * (kCurW + 2);
    CurState.compose.h = 2 * (kCurH + 2);
  }
  // The 1144 bytes split into a 4-byte header and 228 pixels for the save image, then 24 x 38 =
  // 912 for the compose screen.
  CurState.save = CurBuf;
  CurState.compose.buf = CurBuf + 4 + kCurSaveRoom;
  return true;
}

namespace {
bool Ready() { return CurBuf && CurState.save && CurState.img; }
// In planar modes x goes down to a multiple of 8: 13 becomes 8, 21 becomes 16.
int16_t Align8(int16_t x) { return GfxPlanar() ? static_cast<int16_t>(x & ~7) : x; }
}  // namespace

void ShowCur() {
  if (CurState.shown || !Ready()) return;
  CurState.x = Align8(CurState.mouseX);
  CurState.y = CurState.mouseY;
  uint8_t keep = GfxImg.transp;
  SetTransp(kCurTransp);
  GetImgAl(CurState.x, CurState.y, static_cast<int16_t>(ImgW(CurState.img)), static_cast<int16_t>(ImgH(CurState.img)),
           CurState.save);
  PutImgT(CurState.x, CurState.y, CurState.img);
  SetTransp(keep);
  CurState.shown = 1;
}

void HideCur() {
  if (!CurState.shown || !Ready()) return;
  uint8_t keep = GfxImg.transp;
  SetTransp(kCurTransp);
  PutImgAl(CurState.x, CurState.y, CurState.save);
  SetTransp(keep);
  CurState.shown = 0;
}

void CurMoved(int16_t x, int16_t y) {
  // Recorded before the check, so a hidden cursor reappears at the latest position.
  CurState.mouseX = x;
  CurState.mouseY = y;
  if (!CurState.shown || !Ready()) return;
  uint8_t keep = GfxImg.transp;
  SetTransp(kCurTransp);
  DrawCur(&CurState, x, y);
  SetTransp(keep);
}

void DrawCur(CurStateRec* s, int16_t nx, int16_t ny) {
  if (!s || !s->save || !s->img || !s->compose.buf) return;
  const uint16_t W = GetScrW(), H = GetScrH();
  const int16_t ax = Align8(nx);
  int16_t cw = static_cast<int16_t>(ImgW(s->img)), ch = static_cast<int16_t>(ImgH(s->img));
  if (GfxPlanar()) cw = static_cast<int16_t>((cw + 7) & ~7);
  // The saved block has its own size, as SetCurImg may have changed the picture since it was
  // grabbed.
  const int16_t sw = static_cast<int16_t>(ImgW(s->save)), sh = static_cast<int16_t>(ImgH(s->save));

  // The smallest rectangle around the old and new blocks, later cut at the right and bottom edges.
  int ux = s->x < ax ? s->x : ax;
  int uy = s->y < ny ? s->y : ny;
  int uw = (ax + cw > s->x + sw ? ax + cw : s->x + sw) - ux;
  int uh = (ny + ch > s->y + sh ? ny + ch : s->y + sh) - uy;
  if (ux + uw > W) uw = W - ux;
  if (uy + uh > H) uh = H - uy;

  // The cast turns a negative value into a large one, so one comparison catches both sides of the
  // screen.
  auto out = [](int16_t v, uint16_t lim) { return static_cast<uint16_t>(v) >= lim; };
  bool direct = GetDrawVScr() != 0 || uw >= s->compose.w || uh >= s->compose.h || out(nx, W) || out(ny, H) ||
                out(s->x, W) || out(s->y, H);
  if (direct) {
    // The old background goes back before the new one is grabbed, or the saved block would hold
    // parts of the old cursor.
    if (!out(s->x, W) && !out(s->y, H)) VdCall(VdPutImg, {s->x, s->y, DrvPtr(s->save)});
    if (!out(nx, W) && !out(ny, H)) {
      VdCall(VdGetImg, {ax, ny, cw, ch, DrvPtr(s->save)});
      VdCall(VdPutImgT, {nx, ny, DrvPtr(s->img)});
    }
  } else {
    SetCol(255);
    intptr_t held = 0;
    if (!GfxPlanar()) held = VdCall(VdSelVScr, {DrvPtr(&s->compose)});
    VdCall(VdCopyVScr, {0, ux, uy, uw, uh, 0, 0});
    VdCall(VdDrawVScr, {1});
    // Same order as in the direct way, but relative to the corner of the union.
    VdCall(VdPutImg, {s->x - ux, s->y - uy, DrvPtr(s->save)});
    VdCall(VdGetImg, {ax - ux, ny - uy, cw, ch, DrvPtr(s->save)});
    VdCall(VdPutImgT, {nx - ux, ny - uy, DrvPtr(s->img)});
    VdCall(VdDrawVScr, {0});
    VdCall(VdCopyVScr, {1, ux, uy, uw, uh, 0, 0});
    if (!GfxPlanar()) VdCall(VdSelVScr, {held});
  }
  s->x = ax;
  s->y = ny;
}

const Img* SetCurImg(const Img* img) {
  if (!img || !CurBuf) return nullptr;
  uint16_t w = ImgW(img), h = ImgH(img);
  if (w > kCurMaxW || h > kCurMaxH || w == 0 || h == 0) return nullptr;
  // The save block holds w x h pixels and the compose screen 2w x 2h: both
  // must fit the rooms of the buffers taken for the built-in arrow.
  if (static_cast<uint32_t>(w) * h > kCurSaveRoom) return nullptr;
  // Only the pointer is kept, so the image must outlive its use as the cursor.
  const Img* prev = CurState.img;
  CurState.img = img;
  CurState.compose.w = CurState.compose.pitch = static_cast<uint16_t>(2 * w);
  CurState.compose.h = static_cast<uint16_t>(2 * h);
  return prev;
}

void ResetCursorForTest() {
  // As at the start of a run: no buffers, the arrow, hidden at 0, 0.
  FarFree(CurBuf);
  CurBuf = nullptr;
  CurState = CurStateRec{0, 0, nullptr, CurArrow, {nullptr, 0, 0, 0}, 0, 0, 0};
}
