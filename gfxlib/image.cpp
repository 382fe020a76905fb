/*
 * Checks and trims requests for images, block copies and tiles, then passes them to the display
 * driver through VdCall. A request that fails its test is dropped without an error, apart from
 * GetImg, which returns 0. GfxTarget supplies the display and virtual-screen sizes, while GfxImg
 * keeps the transparent colour and tile size that later calls depend on. On planar displays
 * several calls move x down to a multiple of 8, and some work there alone or not at all.
 */
#include "gfxlib/image.h"

#include "gfxlib/draw.h"
#include "gfxlib/driver.h"

// No transparent colour and tiles of 32 x 32; ResetImageForTest repeats these values, so change
// both together.
GfxImgRec GfxImg = {0, 32, 32};

namespace {
// Falls back to 4 planes while the driver record gives no depth.
int Planes() { return GfxTarget.drvInfo.bpp ? GfxTarget.drvInfo.bpp : 4; }
// Rounds down, for negative values too: 13 becomes 8 and -1 becomes -8, so a place left of the
// screen still fails the later bounds test.
int16_t Trunc8(int16_t x) { return static_cast<int16_t>(x & ~7); }

// The bytes of a w x h block as GetImg stores them.
int16_t BlockBytes(int16_t w, int16_t h) {
  // Rows are padded to whole bytes: 16 x 3 on 4 planes gives 2 * 3 * 4 = 24. The 4 header bytes
  // aren't counted. The result keeps 16 bits, so 320 x 200 comes back as -1536.
  if (GfxPlanar()) return static_cast<int16_t>(((w + 7) / 8) * h * Planes());
  return static_cast<int16_t>(w * h);
}

// The tests every block copy makes: start inside the target, a positive
// size, and (with vx, vy) the virtual-screen side inside the last VScr.
bool CopyOk(int16_t x, int16_t y, int16_t w, int16_t h) { return GfxTarget.vscr && GfxInside(x, y) && w > 0 && h > 0; }
// Reads the virtual screen without a null test, so callers run CopyOk first and rely on ||
// stopping there.
bool VirtOk(int16_t vx, int16_t vy) {
  const VScr* v = GfxTarget.vscr;
  return vx >= 0 && vy >= 0 && vx < v->w && vy < v->h;
}
// Cuts n so that at + n <= lim; false when nothing is left.
bool CutTo(int16_t at, int16_t& n, int lim) {
  // With at = 10, n = 320 and lim = 321, n becomes 311. If at is already at or past lim, n ends up
  // zero or negative and the caller gives up.
  if (at + n > lim) n = static_cast<int16_t>(lim - at);
  return n > 0;
}
int PhysW() { return GfxPlanar() ? GfxTarget.drvInfo.physW / 8 : GfxTarget.drvInfo.physW; }

// Tiles aren't trimmed, so the whole tile must fit: at 16 wide on a 320 screen, x = 304 is the
// last place.
bool TileFits(int16_t x, int16_t y) {
  return x >= 0 && y >= 0 && x + GfxImg.tileW <= GetScrW() && y + GfxImg.tileH <= GetScrH();
}
}  // namespace

int16_t GetImg(int16_t x, int16_t y, int16_t w, int16_t h, Img* img) {
  if (!GfxInside(x, y) || w <= 0 || h <= 0) return 0;
  VdCall(VdGetImg, {x, y, w, h, DrvPtr(img)});
  return BlockBytes(w, h);
}

void PutImg(int16_t x, int16_t y, const Img* img) {
  // Tests the top left corner alone; an image that reaches past the edges is still handed over
  // whole.
  if (GfxInside(x, y)) VdCall(VdPutImg, {x, y, DrvPtr(img)});
}

void PutImgT(int16_t x, int16_t y, const Img* img) {
  if (!GfxInside(x, y)) return;
  // SetTransp does nothing on planar displays, so GfxImg.transp can't decide there and the
  // transparent entry is always used.
  VdCall(GfxPlanar() || GfxImg.transp ? VdPutImgT : VdPutImg, {x, y, DrvPtr(img)});
}

int16_t GetImgAl(int16_t x, int16_t y, int16_t w, int16_t h, Img* img) {
  if (GfxPlanar()) {
    // Must come before x is rounded, since it needs the lost bits: x = 13, w = 10 gives (5 + 10 +
    // 7) & ~7 = 16, starting at 8.
    w = static_cast<int16_t>(((x % 8) + w + 7) & ~7);
    x = Trunc8(x);
  }
  return GetImg(x, y, w, h, img);
}

void PutImgAl(int16_t x, int16_t y, const Img* img) {
  if (GfxPlanar()) x = Trunc8(x);
  PutImg(x, y, img);
}

void ScrToVScrXY(int16_t x, int16_t y, int16_t w, int16_t h, int16_t vx, int16_t vy) {
  if (!CopyOk(x, y, w, h) || !VirtOk(vx, vy)) return;
  // The size is cut at the destination, here the virtual screen; VScrToScrXY cuts at the display
  // instead.
  if (!CutTo(vx, w, GfxTarget.vscr->w) || !CutTo(vy, h, GfxTarget.vscr->h)) return;
  VdCall(VdCopyVScr, {0, x, y, w, h, vx, vy});
}

void VScrToScrXY(int16_t x, int16_t y, int16_t w, int16_t h, int16_t vx, int16_t vy) {
  if (!CopyOk(x, y, w, h) || !VirtOk(vx, vy)) return;
  if (!CutTo(x, w, PhysW()) || !CutTo(y, h, GfxTarget.drvInfo.physH)) return;
  VdCall(VdCopyVScr, {1, x, y, w, h, vx, vy});
}

void ScrToVScr(int16_t x, int16_t y, int16_t w, int16_t h) {
  if (!CopyOk(x, y, w, h)) return;
  // Needs no VirtOk: the place is the same on both sides, and CutTo fails when it lies beyond the
  // virtual screen.
  if (!CutTo(x, w, GfxTarget.vscr->w) || !CutTo(y, h, GfxTarget.vscr->h)) return;
  VdCall(VdCopyVScr, {0, x, y, w, h, x, y});
}

void VScrToScr(int16_t x, int16_t y, int16_t w, int16_t h) {
  if (!CopyOk(x, y, w, h)) return;
  if (!CutTo(x, w, PhysW()) || !CutTo(y, h, GfxTarget.drvInfo.physH)) return;
  VdCall(VdCopyVScr, {1, x, y, w, h, x, y});
}

void SetTransp(int16_t c) {
  if (GfxPlanar()) return;
  // Only the low byte counts, so 0x1FF selects 255 and 0x100 turns transparency off.
  GfxImg.transp = static_cast<uint8_t>(c);
  VdCall(VdTransp, {GfxImg.transp});
}

void SetTransp4(int16_t a, int16_t b, int16_t c) {
  if (GfxPlanar()) VdCall(VdTransp, {a, b, c});
}

void SetTileSize(int16_t w, int16_t h) {
  // A refused size leaves both the record and the driver as they were, which keeps TileFits in
  // step with what the driver draws.
  if (w < 8 || w > 255 || h < 8 || h > 255) return;
  if (GfxPlanar() && w % 8 != 0) return;
  GfxImg.tileW = static_cast<uint16_t>(w);
  GfxImg.tileH = static_cast<uint16_t>(h);
  VdCall(VdTileSize, {w, h});
}

void SetTileN(int16_t n) {
  if (n >= 2 && n <= 32) VdCall(VdTileSize, {n});
}

void GetTile(int16_t x, int16_t y, uint8_t* buf) {
  // Rounding comes first so that the fit is tested at the place really used.
  if (GfxPlanar()) x = Trunc8(x);
  if (TileFits(x, y)) VdCall(VdGetTile, {x, y, DrvPtr(buf)});
}

void PutTile(int16_t x, int16_t y, const uint8_t* tile) {
  if (GfxPlanar()) x = Trunc8(x);
  if (TileFits(x, y)) VdCall(VdPutTile, {x, y, DrvPtr(tile)});
}

void PutTileT(int16_t x, int16_t y, const uint8_t* tile) {
  if (GfxPlanar()) x = Trunc8(x);
  if (!TileFits(x, y)) return;
  VdCall(GfxPlanar() || GfxImg.transp ? VdPutTileT : VdPutTile, {x, y, DrvPtr(tile)});
}

void TileOp51(int16_t x, int16_t y, int16_t a, int16_t b) {
  if (x < 0 || y < 0) return;
  if (GfxPlanar()) x = Trunc8(x);
  VdCall(VdTileOp51, {x, y, a, b});
}

void SetCurImg4(const Img* img, int16_t colour) {
  if (GfxPlanar()) VdCall(VdBlend, {DrvPtr(img), colour});
}

void PutImgMode4(const Img* img, int16_t x, int16_t y, int16_t mode) {
  if (!GfxPlanar() || !img) return;
  // The null test above has to precede this, as both sizes are read from the image header.
  uint16_t w = ImgW(img), h = ImgH(img);
  if (w < 9 || w > 254 || h >= 255) return;
  VdCall(VdBarMode, {DrvPtr(img), x, y, mode & 0xFF});
}

namespace {
// Planar with x = 7, w = 10, h = 10: 24 / 8 = 3 bytes a row, times 10 rows and 4 planes, plus the
// 4-byte header, makes 124; an extra plane makes 154. Other displays ignore x and extraPlane.
int32_t SizeOf(int32_t x, int32_t w, int32_t h, int extraPlane) {
  if (!GfxPlanar()) return w * h + 4;
  return (((x % 8) + w + 7) / 8) * h * (Planes() + extraPlane) + 4;
}
}  // namespace

int32_t ImgSize(int16_t w, int16_t h) { return SizeOf(0, w, h, 0); }
int32_t ImgSizeX(int16_t x, int16_t w, int16_t h) { return SizeOf(x, w, h, 0); }
int32_t ImgSizeM(int16_t w, int16_t h) { return SizeOf(0, w, h, 1); }
int32_t ImgSizeMX(int16_t x, int16_t w, int16_t h) { return SizeOf(x, w, h, 1); }

void ResetImageForTest() { GfxImg = {0, 32, 32}; }
