// Where the 320 x 200 picture lies in the window, and how window positions
// come back to picture pixels and mouse-driver positions.
#include <algorithm>

#include "host/frontend.h"
#include "platform/vga.h"

namespace {
constexpr int kPicW = kVgaW, kPicH = kVgaH;
// The shape of the shown picture: 4:3 stretches 200 rows over the height
// of 240 square pixels.
int ShownHeight(bool squarePixels) { return squarePixels ? 200 : 240; }
}  // namespace

PictureRect FitPicture(int outW, int outH, bool squarePixels) {
  PictureRect r{0, 0, 0, 0, 1, 1};
  if (outW <= 0 || outH <= 0) return r;
  int sh = ShownHeight(squarePixels);
  // Width-limited when outW / 320 <= outH / sh.
  if (static_cast<int64_t>(outW) * sh <= static_cast<int64_t>(outH) * kPicW) {
    r.w = outW;
    r.h = static_cast<int>((static_cast<int64_t>(outW) * sh + kPicW / 2) / kPicW);
  } else {
    r.h = outH;
    // Half the divisor is added to round to the nearest column: 640 x 400 at 4:3 gives (400 * 320
    // + 120) / 240 = 533, and x becomes 53.
    r.w = static_cast<int>((static_cast<int64_t>(outH) * kPicW + sh / 2) / sh);
  }
  r.w = std::max(1, std::min(r.w, outW));
  r.h = std::max(1, std::min(r.h, outH));
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  // Whole steps, rounded down so the enlarged picture never outgrows the rectangle. They can
  // differ: 533 x 400 gives kx 1 and ky 2.
  r.kx = std::max(1, r.w / kPicW);
  r.ky = std::max(1, r.h / kPicH);
  return r;
}

void InitialWindowSize(int scale, bool squarePixels, int dispW, int dispH, int* w, int* h) {
  int sh = ShownHeight(squarePixels);
  int n = scale;
  if (n <= 0) {
    n = 3;
    if (dispW > 0 && dispH > 0) {
      // Leave room for the desktop's panels and the window's frame.
      n = std::min(dispW * 9 / 10 / kPicW, dispH * 9 / 10 / sh);
      n = std::max(1, n);
    }
  }
  *w = kPicW * n;
  *h = sh * n;
}

void OutputToPicture(const PictureRect& r, int ox, int oy, int* px, int* py) {
  int64_t x = r.w > 0 ? (static_cast<int64_t>(ox - r.x) * kPicW) / r.w : 0;
  int64_t y = r.h > 0 ? (static_cast<int64_t>(oy - r.y) * kPicH) / r.h : 0;
  if (ox < r.x) x = 0;
  if (oy < r.y) y = 0;
  *px = static_cast<int>(std::clamp<int64_t>(x, 0, kPicW - 1));
  *py = static_cast<int>(std::clamp<int64_t>(y, 0, kPicH - 1));
}

namespace {
// Maps p of n steps onto lo..hi, both included: pixel 160 of 320 over 100..199 gives 100 + 160 *
// 100 / 320 = 150. An empty or reversed range gives lo.
int16_t Spread(int p, int n, int16_t lo, int16_t hi) {
  int range = static_cast<int>(hi) - lo + 1;
  if (range <= 1) return lo;
  int v = lo + static_cast<int>(static_cast<int64_t>(p) * range / n);
  return static_cast<int16_t>(std::min<int>(v, hi));
}
}  // namespace

void PictureToMouse(int px, int py, const MachineState& m, int16_t* mx, int16_t* my) {
  *mx = Spread(px, kPicW, m.mouseMinX, m.mouseMaxX);
  *my = Spread(py, kPicH, m.mouseMinY, m.mouseMaxY);
}

// out must have room for 320 * 200 pixels, filled in both cases.
void MachineFrameArgb(const MachineState& m, uint32_t* out) {
  bool shown = m.mode == 0x13 && m.displayOn;
  if (!shown) {
    std::fill(out, out + kPicW * kPicH, 0xFF000000u);
    return;
  }
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    uint32_t c = 0xFF000000u;
    // Palette entries have 6 bits, so higher bits are masked off and 0..63 is stretched to 0..255:
    // 21 becomes 85. Red comes first and lands at bit 16.
    for (int k = 0; k < 3; ++k) c |= static_cast<uint32_t>((m.dac[i * 3 + k] & 63) * 255 / 63) << (16 - 8 * k);
    lut[i] = c;
  }
  for (int i = 0; i < kPicW * kPicH; ++i) out[i] = lut[m.vram[i]];
}

bool FrameDue(uint64_t* nextNs, uint64_t nowNs, uint64_t periodNs) {
  if (nowNs < *nextNs) return false;
  *nextNs += periodNs;
  // Being slightly late keeps the rhythm, but missed frames are dropped. With a period of 10 and a
  // frame due at 100, waking at 105 sets 110, while waking at 125 sets 135.
  if (*nextNs <= nowNs) *nextNs = nowNs + periodNs;
  return true;
}
