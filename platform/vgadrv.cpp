#include "platform/vgadrv.h"

#include <algorithm>
#include <cstring>

#include "platform/le.h"
#include "platform/vga.h"

namespace {
enum { kSeenVScrs = 32 };

struct VgaDrvState {
  uint8_t mode;            // 0 before the first VdInit
  uint8_t drawVirt;        // 1: drawing goes to the selected virtual screen
  VScr* sel;               // the selected virtual screen
  VScr* seen[kSeenVScrs];  // virtual screens handed out as selection words
  int seenNext;
  uint8_t col;
  uint8_t transp;  // 0: none
  uint16_t tileW, tileH, tileN;
  uint8_t pal8[768];  // the palette as last set, full range
  int16_t blend[5];
};
VgaDrvState S;
bool g_planarTest = false;

void PowerOn() {
  S = {};
  S.col = 15;
  S.tileW = S.tileH = 32;
}
struct Init {
  Init() { PowerOn(); }
} g_init;

struct Target {
  uint8_t* buf;
  int pitch, w, h;
  bool display;
};

Target Tgt() {
  if (S.drawVirt && S.sel) {
    if (!S.sel->buf) return {nullptr, 0, 0, 0, false};
    int w = std::min<int>(S.sel->w, S.sel->pitch);
    return {S.sel->buf, S.sel->pitch, w, S.sel->h, false};
  }
  return {VgaMem(), kVgaW, kVgaW, kVgaH, true};
}

void Touch(const Target& t) {
  if (t.display) VgaChanged();
}

bool Planar() { return S.mode == 18; }

// A clipped rectangle of the target: columns [x0, x1), rows [y0, y1).
struct Clip {
  int x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Clip ClipRect(const Target& t, int x, int y, int w, int h) {
  return {std::max(x, 0), std::max(y, 0), std::min(x + w, t.w), std::min(y + h, t.h)};
}

uint8_t Rop(uint8_t dst, uint8_t c, int mode) {
  switch (mode) {
    case 1: return dst ^ c;
    case 2: return dst & c;
    case 4: return dst | c;
    case 5: return static_cast<uint8_t>(~dst);
    default: return c;
  }
}

void Fill(int x, int y, int w, int h, uint8_t c) {
  Target t = Tgt();
  Clip r = ClipRect(t, x, y, w, h);
  if (r.empty()) return;
  for (int yy = r.y0; yy < r.y1; ++yy) memset(t.buf + yy * t.pitch + r.x0, c, r.x1 - r.x0);
  Touch(t);
}

void FillRop(int x, int y, int w, int h, int mode) {
  Target t = Tgt();
  Clip r = ClipRect(t, x, y, w, h);
  if (r.empty()) return;
  for (int yy = r.y0; yy < r.y1; ++yy)
    for (int xx = r.x0; xx < r.x1; ++xx) {
      uint8_t* p = t.buf + yy * t.pitch + xx;
      *p = Rop(*p, S.col, mode);
    }
  Touch(t);
}

// A span in two colours: the current one and c2 in turn, by the pixel's
// place in the checkerboard of the target.
void Fill2Col(int x, int y, int w, int h, uint8_t c2) {
  Target t = Tgt();
  Clip r = ClipRect(t, x, y, w, h);
  if (r.empty()) return;
  for (int yy = r.y0; yy < r.y1; ++yy)
    for (int xx = r.x0; xx < r.x1; ++xx) t.buf[yy * t.pitch + xx] = ((xx + yy) & 1) ? c2 : S.col;
  Touch(t);
}

// Draws w x h pixels (rows of `stride` bytes) at x, y, leaving out `skip`
// when transparent is set.
void Blit(int x, int y, int w, int h, const uint8_t* px, int stride, bool transparent) {
  Target t = Tgt();
  Clip r = ClipRect(t, x, y, w, h);
  if (r.empty() || !px) return;
  const uint8_t skip = S.transp;
  const bool useSkip = transparent && skip != 0;
  for (int yy = r.y0; yy < r.y1; ++yy) {
    const uint8_t* src = px + (yy - y) * stride + (r.x0 - x);
    uint8_t* dst = t.buf + yy * t.pitch + r.x0;
    int n = r.x1 - r.x0;
    if (!useSkip) {
      memcpy(dst, src, n);
    } else {
      for (int i = 0; i < n; ++i)
        if (src[i] != skip) dst[i] = src[i];
    }
  }
  Touch(t);
}

// Reads w x h pixels at x, y into rows of w bytes; pixels outside the
// target read as 0.
void Grab(int x, int y, int w, int h, uint8_t* out) {
  Target t = Tgt();
  if (w <= 0 || h <= 0 || !out) return;
  memset(out, 0, static_cast<size_t>(w) * h);
  Clip r = ClipRect(t, x, y, w, h);
  if (r.empty()) return;
  for (int yy = r.y0; yy < r.y1; ++yy)
    memcpy(out + (yy - y) * w + (r.x0 - x), t.buf + yy * t.pitch + r.x0, r.x1 - r.x0);
}

void Glyph(int x, int y, const uint8_t* rows, int bytesARow) {
  Target t = Tgt();
  if (!rows) return;
  const int w = bytesARow * 8;
  const int c0 = std::max(0, -x), c1 = std::min(w, t.w - x);
  if (c0 >= c1) return;
  for (int r = 0; r < 14; ++r) {
    int yy = y + r;
    if (yy < 0 || yy >= t.h) continue;
    // The row's bits, leftmost pixel in bit 15.
    unsigned bits = rows[r * bytesARow] << 8;
    if (bytesARow == 2) bits |= rows[r * bytesARow + 1];
    if (!bits) continue;
    uint8_t* dst = t.buf + yy * t.pitch + x;
    for (int c = c0; c < c1; ++c)
      if (bits & (0x8000u >> c)) dst[c] = S.col;
  }
  Touch(t);
}

// Block copy between display memory and the selected virtual screen.
void CopyVScr(int dir, int x, int y, int w, int h, int vx, int vy) {
  if (!S.sel || !S.sel->buf) return;
  const int vw = std::min<int>(S.sel->w, S.sel->pitch), vh = S.sel->h;
  int c0 = std::max({0, -x, -vx}), c1 = std::min({w, kVgaW - x, vw - vx});
  int r0 = std::max({0, -y, -vy}), r1 = std::min({h, kVgaH - y, vh - vy});
  if (c0 >= c1 || r0 >= r1) return;
  uint8_t* vram = VgaMem();
  for (int r = r0; r < r1; ++r) {
    uint8_t* d = vram + (y + r) * kVgaW + x + c0;
    uint8_t* v = S.sel->buf + (vy + r) * S.sel->pitch + vx + c0;
    if (dir == 0)
      memmove(v, d, c1 - c0);
    else
      memmove(d, v, c1 - c0);
  }
  if (dir != 0) VgaChanged();
}

uint16_t HandleOf(VScr* p) {
  if (!p) return 0;
  for (int i = 0; i < kSeenVScrs; ++i)
    if (S.seen[i] == p) return static_cast<uint16_t>(i + 1);
  int i = S.seenNext;
  S.seenNext = (S.seenNext + 1) % kSeenVScrs;
  S.seen[i] = p;
  return static_cast<uint16_t>(i + 1);
}

VScr* FromArg(intptr_t a) {
  uintptr_t u = static_cast<uintptr_t>(a);
  if (u < 0x10000) return (u >= 1 && u <= kSeenVScrs) ? S.seen[u - 1] : nullptr;
  return reinterpret_cast<VScr*>(a);
}

void SetPal(int first, int count, const uint8_t* rgb) {
  if (!rgb || first < 0 || first > 255 || count <= 0) return;
  count = std::min(count, 256 - first);
  uint8_t six[768];
  for (int i = 0; i < count * 3; ++i) {
    S.pal8[first * 3 + i] = rgb[i];
    six[i] = rgb[i] >> 2;
  }
  VgaSetDac(first, count, six);
}

void GetPal(int first, int count, uint8_t* rgb) {
  if (!rgb || first < 0 || first > 255 || count <= 0) return;
  count = std::min(count, 256 - first);
  uint8_t six[768];
  VgaGetDac(first, count, six);
  for (int i = 0; i < count * 3; ++i) {
    uint8_t kept = S.pal8[first * 3 + i];
    // What we set, when the DAC still holds it; else the DAC's value widened.
    rgb[i] = (kept >> 2) == six[i] ? kept : static_cast<uint8_t>(six[i] << 2 | six[i] >> 4);
  }
}

intptr_t Init(int mode) {
  if (mode == 19) {
    // Setting the mode, as the BIOS does, also when the screen is in mode 19
    // already (a program that follows another): display memory cleared, the
    // default palette, the display on. Until then the last program's picture
    // stays up.
    VgaBiosSetMode(0x13);
    // The palette last set is gone with it: reading colours back gives the
    // default palette's, not what an earlier program set.
    uint8_t six[768];
    VgaGetDac(0, 256, six);
    for (int i = 0; i < 768; ++i) S.pal8[i] = static_cast<uint8_t>(six[i] << 2 | six[i] >> 4);
    S.mode = 19;
  } else if (mode == 18 && g_planarTest) {
    S.mode = 18;
  } else {
    return 0;
  }
  S.drawVirt = 0;
  return mode;
}

void GetInfo(DrvInfo* di, ScrInfo* si) {
  Target t = Tgt();
  if (di) {
    *di = {};
    di->version = 0x0100;
    di->physW = Planar() ? 640 : kVgaW;
    di->physH = Planar() ? 480 : kVgaH;
    di->lineBytes = Planar() ? 80 : kVgaW;
    di->bpp = Planar() ? 4 : 8;
    di->mode = S.mode;
  }
  if (si) {
    *si = {};
    si->lineBytes = static_cast<uint16_t>(t.pitch);
    si->drawVirt = S.drawVirt;
    si->colour = S.col;
    si->Width = static_cast<uint16_t>(Planar() && !S.drawVirt ? 640 : t.w);
    si->Height = static_cast<uint16_t>(Planar() && !S.drawVirt ? 480 : t.h);
  }
}
}  // namespace

intptr_t VgaDrvEntry(int entry, const intptr_t* args, int nargs) {
  auto I = [&](int i) -> int { return i < nargs ? static_cast<int16_t>(args[i]) : 0; };
  auto P = [&](int i) -> uint8_t* { return i < nargs ? reinterpret_cast<uint8_t*>(args[i]) : nullptr; };
  auto ImgW = [](const uint8_t* p) { return GetLe16(p); };
  auto ImgH = [](const uint8_t* p) { return GetLe16(p + 2); };

  switch (entry) {
    case VdInit: return Init(I(0));
    case VdSelVScr: {
      uint16_t prev = HandleOf(S.sel);
      S.sel = nargs > 0 ? FromArg(args[0]) : nullptr;
      if (!S.sel) S.drawVirt = 0;
      return prev;
    }
    case VdExit: return 0;
    case VdGetInfo: GetInfo(reinterpret_cast<DrvInfo*>(P(0)), reinterpret_cast<ScrInfo*>(P(1))); return 0;
    case VdScrOn: VgaDisplayOn(true); return 0;
    case VdScrOff: VgaDisplayOn(false); return 0;
    case VdSetActPage: return 0;
    case VdDrawVScr: S.drawVirt = (I(0) && S.sel) ? 1 : 0; return S.drawVirt;
    case VdFlipPage: return -1;
    case VdSetCol: S.col = static_cast<uint8_t>(I(0)); return 0;
    case VdGetCol: return S.col;
    case VdSetPal: SetPal(I(0), I(1), P(2)); return 0;
    case VdGetPal: GetPal(I(0), I(1), P(2)); return 0;
    case VdBlend:
      for (int i = 0; i < 5; ++i) S.blend[i] = static_cast<int16_t>(I(i));
      return 0;
    case VdTileSize:
      if (nargs >= 2) {
        S.tileW = static_cast<uint16_t>(I(0));
        S.tileH = static_cast<uint16_t>(I(1));
      } else {
        S.tileN = static_cast<uint16_t>(I(0));
      }
      return 0;
    case VdTransp: S.transp = static_cast<uint8_t>(I(0)); return 0;
    default: break;
  }
  if (Planar()) return 0;  // the stand-in planar mode draws nothing

  switch (entry) {
    case VdClear: {
      // The whole target filled with the colour passed (callers pass 15).
      Target t = Tgt();
      Fill(0, 0, t.w, t.h, static_cast<uint8_t>(I(0)));
      return 0;
    }
    case VdGetImg: {
      uint8_t* img = P(4);
      int w = I(2), h = I(3);
      if (!img || w <= 0 || h <= 0) return 0;
      PutLe16(img, static_cast<uint16_t>(w));
      PutLe16(img + 2, static_cast<uint16_t>(h));
      Grab(I(0), I(1), w, h, img + 4);
      return w * h;
    }
    case VdPutImg:
    case VdPutImgT: {
      const uint8_t* img = P(2);
      if (!img) return 0;
      Blit(I(0), I(1), ImgW(img), ImgH(img), img + 4, ImgW(img), entry == VdPutImgT);
      return 0;
    }
    case VdCopyVScr: CopyVScr(I(0), I(1), I(2), I(3), I(4), I(5), I(6)); return 0;
    case VdBarMode: FillRop(I(0), I(1), I(2), I(3), I(4)); return 0;
    case VdHLine: Fill(I(0), I(1), I(2), 1, S.col); return 0;
    case VdVLine: Fill(I(0), I(1), 1, I(2), S.col); return 0;
    case VdHLine2Col: Fill2Col(I(0), I(1), I(2), 1, static_cast<uint8_t>(I(3))); return 0;
    case VdVLine2Col: Fill2Col(I(0), I(1), 1, I(2), static_cast<uint8_t>(I(3))); return 0;
    case VdHLineMode: FillRop(I(0), I(1), I(2), 1, I(3)); return 0;
    case VdVLineMode: FillRop(I(0), I(1), 1, I(2), I(3)); return 0;
    case VdPutPix: Fill(I(0), I(1), 1, 1, S.col); return 0;
    case VdGetPix: {
      Target t = Tgt();
      int x = I(0), y = I(1);
      if (x < 0 || y < 0 || x >= t.w || y >= t.h) return 0;
      return t.buf[y * t.pitch + x];
    }
    case VdGlyph16: Glyph(I(0), I(1), P(2), 2); return 0;
    case VdGlyph8: Glyph(I(0), I(1), P(2), 1); return 0;
    case VdBar: Fill(I(0), I(1), I(2), I(3), static_cast<uint8_t>(I(4))); return 0;
    case VdGetTile: {
      uint8_t* buf = P(2);
      Grab(I(0), I(1), S.tileW, S.tileH, buf);
      return 0;
    }
    case VdPutTile:
    case VdPutTileT: Blit(I(0), I(1), S.tileW, S.tileH, P(2), S.tileW, entry == VdPutTileT); return 0;
    default: return 0;  // VdSetPage, VdOp17 to VdOp20, VdOp38, VdOp39, VdOp44, VdTileOp51: nothing to do here
  }
}

void VgaDrvReset() { PowerOn(); }
void VgaDrvPlanarForTest(bool on) { g_planarTest = on; }
