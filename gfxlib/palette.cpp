/*
 * Sets, reads and fades the palette and draws framed boxes, handing the work to the graphics
 * driver through VdCall. MapBoxCols reads the live palette back and uses NearestCol to turn RGB
 * colours into the indices kept in GfxBox; DrawBox later reads the scheme that SetBoxCols made
 * current. The indices fit only the palette in force when they were mapped, so after a palette
 * change InitCols or MapBoxCols has to run again. In planar modes neither mapping nor blending
 * does anything.
 */
#include "gfxlib/palette.h"

#include <cstdlib>
#include <cstring>

#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "platform/clock.h"
#include "platform/dos.h"

namespace {
// Schemes 3 to 5 start as zeros and have no built-in colours, so they need MapBoxCols with an rgb
// table.
const uint8_t kSchemeStart[6][6] = {{15, 8, 1, 7, 14, 4}, {11, 8, 15, 3, 10, 13}, {15, 8, 2, 14, 10, 13}, {}, {}, {}};

// The built-in colours of schemes 0 to 2, indices 0 to 5.
// clang-format off
const uint8_t kSchemeRgb[3][6][3] = {
    {{0xE8, 0xE8, 0xE8}, {0x55, 0x55, 0x55}, {0x00, 0x00, 0xAA},
     {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0x55}, {0xAA, 0x00, 0x00}},
    {{0x55, 0xFF, 0xFF}, {0x00, 0x55, 0x55}, {0xFF, 0xFF, 0xFF},
     {0x00, 0xAA, 0xAA}, {0xFF, 0xFF, 0x55}, {0xAA, 0x00, 0x00}},
    {{0xFF, 0xFF, 0x55}, {0x55, 0x55, 0x00}, {0x00, 0xAA, 0x00},
     {0xAA, 0xAA, 0x00}, {0xFF, 0xFF, 0x55}, {0xAA, 0x00, 0x00}},
};
// clang-format on

GfxBoxRec Start() {
  GfxBoxRec r{};
  memcpy(r.scheme, kSchemeStart, sizeof r.scheme);
  r.cur = 0;
  return r;
}

// A dw of 2 insets all four sides by one pixel; a dw of 1 moves only the top and left sides.
void Shrink(int16_t& x, int16_t& y, int16_t& w, int16_t& h, int dw) {
  ++x;
  ++y;
  w = static_cast<int16_t>(w - dw);
  h = static_cast<int16_t>(h - dw);
}
}  // namespace

GfxBoxRec GfxBox = Start();

// The driver takes the first index before the count, the reverse of the parameters here.
void SetPal(const uint8_t* rgb, int16_t count, int16_t first) { VdCall(VdSetPal, {first, count, DrvPtr(rgb)}); }

void GetPal(uint8_t* rgb, int16_t count, int16_t first) { VdCall(VdGetPal, {first, count, DrvPtr(rgb)}); }

// Works in sixteenths of a level to keep fractions between steps. From 0 to 255 the step is 4080 /
// 32 = 127, pass 31 reaches 3937 / 16 = 246, and the closing call sends the exact 255.
void FadePal(const uint8_t* from, const uint8_t* to, int16_t ms) {
  const int n = GfxPlanar() ? 48 : 768;
  static const uint8_t kBlack[768] = {};
  int16_t cur[768], step[768];
  uint8_t out[768];
  if (from) {
    for (int i = 0; i < n; ++i) cur[i] = static_cast<int16_t>(from[i] * 16);
  } else {
    for (int i = 0; i < n; ++i) cur[i] = 0;
    // Black goes out before VdScrOn, so the fade starts from the same black that cur holds.
    VdCall(VdSetPal, {0, n / 3, DrvPtr(kBlack)});
    VdCall(VdScrOn);
  }
  for (int i = 0; i < n; ++i) {
    int16_t t = static_cast<int16_t>(to ? to[i] * 16 : 0);
    // Division truncates toward zero, so cur never passes its target. A difference of one level
    // gives 16 / 32 = 0 and appears only in the closing call.
    step[i] = static_cast<int16_t>((t - cur[i]) / 32);
  }
  for (int s = 0; s < 31; ++s) {
    for (int i = 0; i < n; ++i) {
      cur[i] = static_cast<int16_t>(cur[i] + step[i]);
      out[i] = static_cast<uint8_t>(cur[i] / 16);
    }
    VdCall(VdSetPal, {0, n / 3, DrvPtr(out)});
    ClockDelayMs(ms > 0 ? static_cast<uint32_t>(ms) : 0);
  }
  VdCall(VdSetPal, {0, n / 3, DrvPtr(to ? to : kBlack)});
}

void SetBlend(int16_t a, int16_t b, int16_t c, int16_t percent, int16_t mode) {
  if (GfxPlanar() || percent == 0) return;
  int16_t m = RasterMode(mode);
  if (m < 0) return;
  // The unsigned cast turns a negative percent into a large one, so -1 becomes 100 just as 150
  // does.
  if (static_cast<uint16_t>(percent) > 100) percent = 100;
  VdCall(VdBlend, {m, a, b, c, percent});
}

int16_t NearestCol(const uint8_t* rgb, const uint8_t* palette) {
  // The greatest possible distance is 3 * 255 = 765, so entry 0 beats this start value; the strict
  // comparison then leaves ties with the lowest index.
  int best = 768, at = 0;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* p = palette + i * 3;
    int d = abs(p[0] - rgb[0]) + abs(p[1] - rgb[1]) + abs(p[2] - rgb[2]);
    if (d < best) {
      best = d;
      at = i;
    }
  }
  return static_cast<int16_t>(at);
}

void MapBoxCols(int16_t k, const uint8_t* rgb) {
  // A negative scheme number is refused like one above 5.
  if (GfxPlanar() || k < 0 || k > 5 || (k >= 3 && !rgb)) return;
  uint8_t pal[768] = {};
  GetPal(pal, 256, 0);
  const uint8_t* cols = rgb ? rgb : &kSchemeRgb[k][0][0];
  for (int i = 0; i < 6; ++i) GfxBox.scheme[k][i] = static_cast<uint8_t>(NearestCol(cols + i * 3, pal));
}

void InitCols() {
  for (int16_t k = 0; k < 3; ++k) MapBoxCols(k, nullptr);
  SetBlend(0, 0, 0, 30, 3);
}

// A number out of range leaves cur alone, which keeps DrawBox's lookup inside the scheme table.
void SetBoxCols(int16_t k) {
  if (k >= 0 && k <= 5) GfxBox.cur = k;
}

namespace {
// The sums are made in int, so a box near the int16_t limit cannot wrap round and pass.
bool WholeInside(int16_t x, int16_t y, int16_t w, int16_t h) {
  return x >= 0 && y >= 0 && x + w <= GetScrW() && y + h <= GetScrH();
}
}  // namespace

// c1 colours the top and left, c2 the right and bottom. The right edge is drawn over the end of
// the top one, and the left edge stops a pixel short, so c2 owns both shared corners.
void Box3D(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c1, int16_t c2) {
  if (w <= 8 || h <= 4) return;
  SetCol(c1);
  if (WholeInside(x, y, w, h)) {
    VdCall(VdHLine, {x, y, w});
    VdCall(VdVLine, {x, y + 1, h - 2});
    SetCol(c2);
    VdCall(VdVLine, {x + w - 1, y, h});
    VdCall(VdHLine, {x, y + h - 1, w - 1});
  } else {
    // Line takes end points where the driver calls take lengths, hence the extra - 1 in these
    // coordinates.
    Line(x, y, static_cast<int16_t>(x + w - 1), y);
    Line(x, static_cast<int16_t>(y + 1), x, static_cast<int16_t>(y + h - 2));
    SetCol(c2);
    Line(static_cast<int16_t>(x + w - 1), y, static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1));
    Line(x, static_cast<int16_t>(y + h - 1), static_cast<int16_t>(x + w - 2), static_cast<int16_t>(y + h - 1));
  }
}

void BoxEdge(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c) {
  if (w <= 8 || h <= 4) return;
  SetCol(c);
  if (WholeInside(x, y, w, h)) {
    VdCall(VdHLine, {x, y, w});
    VdCall(VdVLine, {x, y + 1, h - 2});
  } else {
    Line(x, y, static_cast<int16_t>(x + w - 1), y);
    Line(x, static_cast<int16_t>(y + 1), x, static_cast<int16_t>(y + h - 2));
  }
}

void DrawBox(const Rect* rect, int16_t style, int16_t depth, int16_t fill) {
  if (!rect) return;
  const uint8_t* s = GfxBox.scheme[GfxBox.cur];
  int16_t x = rect->x, y = rect->y, w = rect->w, h = rect->h;
  // Only the low byte of fill counts, and 0 there means the scheme's face, so index 0 cannot be
  // asked for as a fill.
  int16_t f = (fill & 0xFF) ? (fill & 0xFF) : s[3];
  if (style == 1 || style == 3)
    for (int i = 0; i < depth; ++i) {
      Box3D(x, y, w, h, s[0], s[1]);
      Shrink(x, y, w, h, 2);
    }
  // Style 3 puts a one-pixel face band between a raised and a sunken frame; at depth 2 each side
  // loses 2 + 1 + 2 = 5 pixels.
  if (style == 3) {
    SetCol(s[3]);
    DrawRect(x, y, w, h);
    Shrink(x, y, w, h, 2);
  }
  if (style == 2 || style == 3)
    for (int i = 0; i < depth; ++i) {
      Box3D(x, y, w, h, s[1], s[0]);
      Shrink(x, y, w, h, 2);
    }
  if (style == 4) {
    for (int i = 0; i < depth; ++i) {
      BoxEdge(x, y, w, h, s[1]);
      Shrink(x, y, w, h, 1);
    }
    if ((fill & 0xFF) == 0) f = s[5];
  }
  if (style == 0) {
    SetCol(s[1]);
    DrawRect(x, y, w, h);
    Shrink(x, y, w, h, 2);
  }
  Bar(x, y, w, h, f);
}

void ZoomBox(const Rect* rect, int16_t style, int16_t depth, int16_t fill) {
  if (!rect) return;
  if (rect->w > 50 && rect->h > 40) {
    Rect r = {static_cast<int16_t>(rect->x + (rect->w - 40) / 2), static_cast<int16_t>(rect->y + (rect->h - 30) / 2),
              40, 30};
    int n = (rect->w > 320 && rect->h > 240) ? 6 : 4;
    int count, dx, dy;
    // The side with less room to grow sets the number of steps, n pixels at a time. For 100 x 80
    // the margins are 30 and 25: count = 25 / 4 = 6, dx = 30 / 6 = 5, dy = 4.
    if (rect->w - 40 > rect->h - 30) {
      count = (r.y - rect->y) / n;
      dx = count ? (r.x - rect->x) / count : 0;
      dy = n;
    } else {
      count = (r.x - rect->x) / n;
      dy = count ? (r.y - rect->y) / count : 0;
      dx = n;
    }
    for (int i = 0; i < count; ++i) {
      DrawBox(&r, style, depth, fill);
      r.x = static_cast<int16_t>(r.x - dx);
      r.y = static_cast<int16_t>(r.y - dy);
      r.w = static_cast<int16_t>(r.w + 2 * dx);
      r.h = static_cast<int16_t>(r.h + 2 * dy);
    }
  }
  // Truncated steps need not end on the rect, so the exact box is drawn last.
  DrawBox(rect, style, depth, fill);
}

void GetRect(const Rect* rect, int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
  if (!rect) return;
  if (x) *x = rect->x;
  if (y) *y = rect->y;
  if (w) *w = rect->w;
  if (h) *h = rect->h;
}

// The result does not show whether it was allocated; a caller that may pass null must remember
// which case it had.
Rect* NewRect(Rect* p) {
  if (p) return p;
  return static_cast<Rect*>(FarAlloc(sizeof(Rect)));
}

uint16_t DrvOp17(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return static_cast<uint16_t>(VdCall(VdOp17, {a, b, c, d, e}));
}
uint16_t DrvOp18(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return static_cast<uint16_t>(VdCall(VdOp18, {a, b, c, d, e}));
}
uint16_t DrvOp19(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return static_cast<uint16_t>(VdCall(VdOp19, {a, b, c, d, e}));
}
uint16_t DrvOp20(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
  return static_cast<uint16_t>(VdCall(VdOp20, {a, b, c, d, e}));
}
uint16_t DrvOp38(int16_t a) { return static_cast<uint16_t>(VdCall(VdOp38, {a})); }
void DrvOp39(int16_t a, void* p) {
  if (GfxPlanar()) VdCall(VdOp39, {a, DrvPtr(p)});
}
uint16_t DrvOp44() { return static_cast<uint16_t>(VdCall(VdOp44)); }

void ResetPaletteForTest() { GfxBox = Start(); }
