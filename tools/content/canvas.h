// The drawing canvas of the picture content: the palette's named colours,
// an 8-bit canvas with the drawing operations the art uses, a digit font
// for numbered placeholders, and the registry through which the art says
// what it draws.
//
// Adding art never needs an edit of this file or of pictures.cpp:
//   - A picture kind (the <kind> word of a list line in content/pictures/):
//     write a function `Canvas Draw(int n, int w, int h)` in a file of your
//     own area, tools/content/art/<area>.cpp, and register it there with
//     PICTURE_KIND("mykind", Draw). n is the picture number, w and h the
//     size the list line gives (0 when it gives none: pick your default).
//   - A tile style (the <style> word of a bank line in tiles.txt): the same
//     with `Canvas Draw(int id, int w, int h)` and TILE_STYLE("mystyle", Draw).
//   - A set of drawn pictures (a new picture file): a list of its own,
//     content/pictures/<name>.txt, with a `file <NAME>.PIC` line besides
//     its key, count and picture lines; every list in that folder is built.
// Files in tools/content/art/ are found by the build; shared drawing (such
// as the landscapes of art/landscape.h) lives in a header beside them.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/writers/rle.h"

// Colours of the main palette that the art relies on (palette.txt).
enum : uint8_t {
  kBlack = 0,
  kClear = 15,
  kGrey = 16,  // 16 greys
  kSkin = 32,  // 16 skin tones
  kHair = 48,  // 16 hair tones
  kGreen = 64,
  kEarth = 80,
  kText = 96,
  kSky = 97,  // 15 sky tones
  kRed = 112,
  kPurple = 128,
  kCycle = 136,  // 8 cycling colours
  kGold = 144,
  kTeal = 160,
  kSunset = 176,
  kStone = 192,
  kPink = 208,
  kNight = 224,
  kWhite = 240,
  kTransp = 255,
};

// A well-mixed hash of up to three numbers, for varied but repeatable art.
inline uint32_t ArtHash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

struct ArtRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> pix;
  // What the art drew that cannot show: text, lines or frames in the
  // transparent colour punch holes instead of drawing (empty: nothing).
  // Carried by Blit and Cut; the picture build refuses a picture with one.
  std::string fault;
  Canvas(int w_, int h_, uint8_t fill) : w(w_), h(h_), pix(static_cast<size_t>(w_) * h_, fill) {}
  // Notes the fault when c is the transparent colour (what: "text", ...).
  void Stroke(uint8_t c, const char* what) {
    if (c == kTransp && fault.empty())
      fault = std::string(what) + " drawn in the transparent colour " + std::to_string(kTransp);
  }
  // A cell of a letter or digit: a fill that must show.
  void Ink(int x, int y, int rw, int rh, uint8_t c) {
    Stroke(c, "text");
    Fill(x, y, rw, rh, c);
  }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) pix[static_cast<size_t>(y) * w + x] = c;
  }
  uint8_t Get(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? pix[static_cast<size_t>(y) * w + x] : static_cast<uint8_t>(kTransp);
  }
  void Fill(int x, int y, int rw, int rh, uint8_t c) {
    for (int j = y; j < y + rh; ++j)
      for (int i = x; i < x + rw; ++i) Set(i, j, c);
  }
  // Rows from ramp colour `first` to first + n - 1, dithered between bands.
  void VRamp(int x, int y, int rw, int rh, uint8_t first, int n, bool down = true) {
    for (int j = 0; j < rh; ++j) {
      const double t = rh > 1 ? static_cast<double>(j) / (rh - 1) : 0;
      const double v = (down ? t : 1 - t) * (n - 1);
      for (int i = 0; i < rw; ++i) {
        const int frac = static_cast<int>((v - std::floor(v)) * 4);
        const int bump = ((i + j) & 3) < frac ? 1 : 0;
        Set(x + i, y + j, static_cast<uint8_t>(first + std::min(n - 1, static_cast<int>(v) + bump)));
      }
    }
  }
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = static_cast<int>(cy - ry) - 1; j <= static_cast<int>(cy + ry) + 1; ++j)
      for (int i = static_cast<int>(cx - rx) - 1; i <= static_cast<int>(cx + rx) + 1; ++i) {
        const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(i, j, c);
      }
  }
  // A shaded ellipse: ramp colours from the rim (first) to the middle.
  void Ball(double cx, double cy, double rx, double ry, uint8_t first, int n) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = static_cast<int>(cy - ry) - 1; j <= static_cast<int>(cy + ry) + 1; ++j)
      for (int i = static_cast<int>(cx - rx) - 1; i <= static_cast<int>(cx + rx) + 1; ++i) {
        const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1.0) continue;
        // Light from the upper left.
        const double lit = 1.0 - std::sqrt(d) * 0.7 - (dx + dy) * 0.15;
        Set(i, j, static_cast<uint8_t>(first + std::clamp(static_cast<int>(lit * (n - 1)), 0, n - 1)));
      }
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t c) {
    Stroke(c, "a line");
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) {
      const double t = n ? static_cast<double>(k) / n : 0;
      Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  void Frame(int x, int y, int rw, int rh, uint8_t light, uint8_t dark) {
    Stroke(light, "a frame");
    Stroke(dark, "a frame");
    for (int i = 0; i < rw; ++i) {
      Set(x + i, y, light);
      Set(x + i, y + rh - 1, dark);
    }
    for (int j = 0; j < rh; ++j) {
      Set(x, y + j, light);
      Set(x + rw - 1, y + j, dark);
    }
  }
  void Blit(const Canvas& src, int x, int y) {
    if (fault.empty()) fault = src.fault;
    for (int j = 0; j < src.h; ++j)
      for (int i = 0; i < src.w; ++i) {
        const uint8_t c = src.pix[static_cast<size_t>(j) * src.w + i];
        if (c != kTransp) Set(x + i, y + j, c);
      }
  }
  Canvas Cut(int x, int y, int rw, int rh) const {
    Canvas c(rw, rh, kTransp);
    for (int j = 0; j < rh; ++j)
      for (int i = 0; i < rw; ++i) c.Set(i, j, Get(x + i, y + j));
    c.fault = fault;
    return c;
  }
  RleImage Image() const {
    RleImage r;
    r.w = static_cast<uint16_t>(w);
    r.h = static_cast<uint16_t>(h);
    r.pix = pix;
    return r;
  }
};

// ---- The digit font: 3 x 5 cells -------------------------------------------
int NumberWidth(int n, int scale);
// Writes n with its top-left corner at x, y; each cell is scale pixels,
// with a one-pixel outline in `edge` so it reads on any ground.
void DrawNumber(Canvas& c, int n, int x, int y, int scale, uint8_t ink, uint8_t edge);
// n as large as fits maxW x maxH, centred on cx, cy.
void DrawNumberCentred(Canvas& c, int n, int cx, int cy, int maxW, int maxH, uint8_t ink, uint8_t edge);

// Empty when the canvas holds no fault, else the refusal of the picture
// named (e.g. "ZOV.PIC picture 980 (menu)"): what it drew that cannot show.
std::string DrawnFault(const Canvas& c, const std::string& picture);

// A size the list gives, or the kind's own when it gives none.
inline int SizeOr(int given, int fallback) { return given > 0 ? given : fallback; }

// ---- What the art draws ------------------------------------------------------
typedef Canvas (*PicKindFn)(int n, int w, int h);
typedef Canvas (*TileStyleFn)(int id, int w, int h);

// Both return false (and the build of the pictures then fails) when the
// name is taken already.
bool RegisterPicKind(const char* kind, PicKindFn fn);
bool RegisterTileStyle(const char* style, TileStyleFn fn);
// The registered function, or nullptr.
PicKindFn FindPicKind(const std::string& kind);
TileStyleFn FindTileStyle(const std::string& style);
// The names registered twice, for the build to refuse.
const std::vector<std::string>& ArtRegisteredTwice();

#define PICTURE_KIND(kind, fn) static const bool picture_kind_registered_##fn = RegisterPicKind(kind, fn)
#define TILE_STYLE(style, fn) static const bool tile_style_registered_##fn = RegisterTileStyle(style, fn)
