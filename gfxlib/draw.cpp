/*
 * Clips drawing requests to the current target and hands what is left to the display driver
 * through VdCall. The size clipped against is the copy in GfxTarget.scrInfo, and SetVScr does not
 * renew it, so selecting a screen of another size has to be followed by SetDrawVScr or
 * RefreshScrInfo. Spans and blocks share the cutting helpers, while Line and BarMode make their
 * own, stricter tests.
 */
#include "gfxlib/draw.h"

#include "gfxlib/driver.h"

GfxTargetRec GfxTarget;

namespace {
// Selection words handed out by entry 1, with the VScr each stands for, so
// that reselecting by word also restores the remembered record.
struct SelWord {
  uint16_t word;
  VScr* rec;
};
// Word 0 marks a free place, which is why NoteSel and SelRec turn it away before they search.
SelWord g_sel[32];
int g_selNext = 0;

void NoteSel(uint16_t word, VScr* rec) {
  if (word == 0) return;
  for (SelWord& s : g_sel)
    if (s.word == word) {
      s.rec = rec;
      return;
    }
  // New words take the places in turn, so a 33rd distinct word replaces the oldest, and SelRec
  // then returns null for the one replaced.
  g_sel[g_selNext] = {word, rec};
  g_selNext = (g_selNext + 1) % 32;
}

VScr* SelRec(uint16_t word) {
  if (word == 0) return nullptr;
  for (const SelWord& s : g_sel)
    if (s.word == word) return s.rec;
  return nullptr;
}

uint16_t W() { return GfxTarget.scrInfo.Width; }
uint16_t H() { return GfxTarget.scrInfo.Height; }

// The far-edge cut of a span x .. x + len against lim: the new start and the
// length, in the 16-bit arithmetic of the rule (length <= 0: nothing).
void Cut(int16_t& x, int16_t& len, uint16_t lim) {
  // The end is taken before x moves to 0, so the part left of the edge comes off the length: x -5,
  // len 10 gives end 5, x 0, len 5.
  int16_t end = static_cast<int16_t>(x + len);
  // An end below 0 also counts as past the far edge: x 3, len -10, lim 320 gives end -7, read as
  // 65529, so end becomes 320 and len 317.
  if (static_cast<uint16_t>(end) >= lim) end = static_cast<int16_t>(lim);
  if (x < 0) x = 0;
  len = static_cast<int16_t>(end - x);
}
}  // namespace

bool GfxInside(int16_t x, int16_t y) {
  return x >= 0 && y >= 0 && static_cast<uint16_t>(x) < W() && static_cast<uint16_t>(y) < H();
}

uint16_t SetVScr(VScr* rec) {
  VScr* before = GfxTarget.vscr;
  uint16_t r = static_cast<uint16_t>(VdCall(VdSelVScr, {DrvPtr(rec)}));
  GfxTarget.vscr = rec;
  // The driver's word stands for the selection just left, so it is paired with the record read
  // before the overwrite.
  NoteSel(r, before);
  return r;
}

uint16_t SetVScr(uint16_t prev) {
  VScr* before = GfxTarget.vscr;
  VScr* rec = SelRec(prev);
  uint16_t r = static_cast<uint16_t>(VdCall(VdSelVScr, {static_cast<intptr_t>(prev)}));
  GfxTarget.vscr = rec;
  NoteSel(r, before);
  return r;
}

void RefreshScrInfo() { VdCall(VdGetInfo, {DrvPtr(&GfxTarget.drvInfo), DrvPtr(&GfxTarget.scrInfo)}); }

void SetDrawVScr(int16_t flag) {
  GfxTarget.drawVirt = static_cast<uint8_t>(VdCall(VdDrawVScr, {flag}));
  // W and H read scrInfo, so without this call clipping would go on using the size from before the
  // switch.
  RefreshScrInfo();
}

uint8_t GetDrawVScr() { return GfxTarget.drawVirt; }
uint16_t GetScrW() { return W(); }
uint16_t GetScrH() { return H(); }

void ScrOnOff(int16_t flag) { VdCall(flag ? VdScrOn : VdScrOff); }

void ClearScr(int16_t value) { VdCall(VdClear, {value}); }
void SetCol(int16_t c) { VdCall(VdSetCol, {c & 0xFF}); }
int16_t GetCol() { return static_cast<int16_t>(VdCall(VdGetCol) & 0xFF); }

void PutPix(int16_t x, int16_t y) {
  if (GfxInside(x, y)) VdCall(VdPutPix, {x, y});
}

int16_t GetPix(int16_t x, int16_t y) {
  if (!GfxInside(x, y)) return 0;
  return static_cast<int16_t>(VdCall(VdGetPix, {x, y}) & 0xFF);
}

int16_t RasterMode(int16_t mode) {
  // Planar modes take the number unchanged, so 5 passes there but is dropped at other depths.
  if (GfxPlanar()) return mode;
  switch (mode) {
    case 0:
    case 1:
    case 2: return mode;
    case 3: return 4;
    case 4: return 5;
    default: return -1;
  }
}

// Draws only vertical and horizontal lines; a slanted one makes no driver call. The ends may come
// in either order, and the cursor moves to the bottom or right end of what was drawn, or stays put
// when nothing was.
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2 && x1 >= 0 && static_cast<uint16_t>(x1) < W()) {
    int16_t top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    // A start above or left of the target drops the whole line, where Cut would shorten it. Only
    // the far end is cut: y 190 to 250 at height 200 becomes 190 to 199, length 10.
    if (top < 0 || static_cast<uint16_t>(top) >= H()) return;
    if (static_cast<uint16_t>(bottom) >= H()) bottom = static_cast<int16_t>(H() - 1);
    VdCall(VdVLine, {x1, top, bottom - top + 1});
    GfxTarget.textX = x1;
    GfxTarget.textY = bottom;
  } else if (y1 == y2 && y1 >= 0 && static_cast<uint16_t>(y1) < H()) {
    int16_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    if (left < 0 || static_cast<uint16_t>(left) >= W()) return;
    if (static_cast<uint16_t>(right) >= W()) right = static_cast<int16_t>(W() - 1);
    VdCall(VdHLine, {left, y1, right - left + 1});
    GfxTarget.textX = right;
    GfxTarget.textY = y1;
  }
}

namespace {
// A row span (horizontal) or column span (vertical) with the rule shared by
// the mode and two-colour lines: row (column) inside, span cut to the target.
bool SpanCut(bool horizontal, int16_t& x, int16_t& y, int16_t& len) {
  if (horizontal) {
    if (y < 0 || static_cast<uint16_t>(y) >= H()) return false;
    Cut(x, len, W());
  } else {
    if (x < 0 || static_cast<uint16_t>(x) >= W()) return false;
    Cut(y, len, H());
  }
  return len > 0;
}

void ModeLine(bool horizontal, int16_t x, int16_t y, int16_t len, int16_t mode) {
  int16_t m = RasterMode(mode);
  if (m < 0 || !SpanCut(horizontal, x, y, len)) return;
  VdCall(horizontal ? VdHLineMode : VdVLineMode, {x, y, len, m});
}

void TwoColLine(bool horizontal, int16_t x, int16_t y, int16_t len, int16_t c2) {
  if (!SpanCut(horizontal, x, y, len)) return;
  VdCall(horizontal ? VdHLine2Col : VdVLine2Col, {x, y, len, c2});
}

// Start inside, w and h cut at the far edges; false when nothing is left.
bool BlockCut(int16_t x, int16_t y, int16_t& w, int16_t& h) {
  if (!GfxInside(x, y)) return false;
  // The start is already known to be inside, so Cut can change only the lengths.
  Cut(x, w, W());
  Cut(y, h, H());
  return w > 0 && h > 0;
}
}  // namespace

void HLineMode(int16_t x, int16_t y, int16_t len, int16_t mode) { ModeLine(true, x, y, len, mode); }
void VLineMode(int16_t x, int16_t y, int16_t len, int16_t mode) { ModeLine(false, x, y, len, mode); }
void HLine2Col(int16_t x, int16_t y, int16_t len, int16_t c2) { TwoColLine(true, x, y, len, c2); }
void VLine2Col(int16_t x, int16_t y, int16_t len, int16_t c2) { TwoColLine(false, x, y, len, c2); }

void DrawRect(int16_t x, int16_t y, int16_t w, int16_t h) {
  if (!BlockCut(x, y, w, h)) return;
  VdCall(VdHLine, {x, y, w});
  // The outline follows the cut block, so a rectangle passing the far edge is closed along the
  // last visible row and column.
  VdCall(VdHLine, {x, y + h - 1, w});
  VdCall(VdVLine, {x, y, h});
  VdCall(VdVLine, {x + w - 1, y, h});
}

void Bar(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c) {
  if (!BlockCut(x, y, w, h)) return;
  VdCall(VdBar, {x, y, w, h, c & 0xFF});
}

void Bar2Col(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c2) {
  if (!BlockCut(x, y, w, h)) return;
  for (int16_t row = y; row < y + h; ++row) VdCall(VdHLine2Col, {x, row, w, c2});
}

void BarMode(int16_t x, int16_t y, int16_t w, int16_t h, int16_t mode) {
  if (GfxPlanar()) return;
  // Nothing is cut here: the block is dropped unless its end stays below the size. At width 320
  // from x 0, w 319 is drawn and 320 is not.
  if (x < 0 || y < 0 || x + w >= W() || y + h >= H()) return;
  int16_t m = RasterMode(mode);
  if (m < 0) return;
  VdCall(VdBarMode, {x, y, w, h, m});
}

void ResetDrawForTest() {
  GfxTarget = {};
  // Words kept from an earlier test could otherwise match new ones and bring back a record that is
  // gone.
  for (SelWord& s : g_sel) s = {};
  g_selNext = 0;
}
