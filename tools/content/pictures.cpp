// Content kind "pictures": SITE.PIC, ZOV.PIC, TESK.PIC, FRG0.PIC and
// MOV0.PIC from the lists in content/pictures/ (palette.txt, site.txt,
// zov.txt, tesk.txt, tiles.txt). Every picture is drawn here by code:
// gradients, landscapes, faces with their eye and mouth frames, and
// numbered placeholders written with a small digit font of our own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/contentc.h"
#include "tools/writers/pic.h"
#include "tools/writers/tilebank.h"

namespace {

// Colours of the main palette that the art relies on (palette.txt).
enum : uint8_t {
  kBlack = 0,
  kClear = 15,
  kGrey = 16,     // 16 greys
  kSkin = 32,     // 16 skin tones
  kHair = 48,     // 16 hair tones
  kGreen = 64,
  kEarth = 80,
  kText = 96,
  kSky = 97,      // 15 sky tones
  kRed = 112,
  kPurple = 128,
  kCycle = 136,   // 8 cycling colours
  kGold = 144,
  kTeal = 160,
  kSunset = 176,
  kStone = 192,
  kPink = 208,
  kNight = 224,
  kWhite = 240,
  kTransp = 255,
};

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> pix;
  Canvas(int w_, int h_, uint8_t fill) : w(w_), h(h_), pix(static_cast<size_t>(w_) * h_, fill) {}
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
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int k = 0; k <= n; ++k) {
      const double t = n ? static_cast<double>(k) / n : 0;
      Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  void Frame(int x, int y, int rw, int rh, uint8_t light, uint8_t dark) {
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
const char* const kDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111",
};

int NumberWidth(int n, int scale) { return static_cast<int>(std::to_string(n).size()) * 4 * scale - scale; }

// Writes n with its top-left corner at x, y; each cell is scale pixels,
// with a one-pixel outline in `edge` so it reads on any ground.
void DrawNumber(Canvas& c, int n, int x, int y, int scale, uint8_t ink, uint8_t edge) {
  const std::string s = std::to_string(n);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t k = 0; k < s.size(); ++k) {
      const char* g = kDigits[s[k] - '0'];
      for (int r = 0; r < 5; ++r)
        for (int q = 0; q < 3; ++q) {
          if (g[r * 3 + q] != '1') continue;
          const int px = x + static_cast<int>(k) * 4 * scale + q * scale, py = y + r * scale;
          if (pass == 0)
            c.Fill(px - 1, py - 1, scale + 2, scale + 2, edge);
          else
            c.Fill(px, py, scale, scale, ink);
        }
    }
}

void DrawNumberCentred(Canvas& c, int n, int cx, int cy, int maxW, int maxH, uint8_t ink, uint8_t edge) {
  int scale = 1;
  while (NumberWidth(n, scale + 1) + 2 <= maxW && 5 * (scale + 1) + 2 <= maxH && scale < 8) ++scale;
  DrawNumber(c, n, cx - NumberWidth(n, scale) / 2, cy - 5 * scale / 2, scale, ink, edge);
}

// ---- Landscapes ----------------------------------------------------------------
// A landscape of w x h, varied by seed: sky, sun or moon, two hill ranges,
// trees and a house; night scenes for some seeds.
Canvas Landscape(int w, int h, uint32_t seed, bool water) {
  Canvas c(w, h, kClear);
  const bool night = Hash(seed, 1) % 4 == 0;
  const bool dusk = !night && Hash(seed, 2) % 3 == 0;
  const int horizon = h * (55 + static_cast<int>(Hash(seed, 3) % 15)) / 100;
  if (night)
    c.VRamp(0, 0, w, horizon, kNight, 12);
  else if (dusk)
    c.VRamp(0, 0, w, horizon, kSunset, 16, false);
  else
    c.VRamp(0, 0, w, horizon, kSky, 15);
  if (night) {
    for (int k = 0; k < w * horizon / 300; ++k)
      c.Set(static_cast<int>(Hash(seed, 10, k) % w), static_cast<int>(Hash(seed, 11, k) % std::max(1, horizon)),
            static_cast<uint8_t>(kGrey + 10 + Hash(seed, 12, k) % 6));
    c.Ball(w * 0.78, horizon * 0.3, h * 0.07, h * 0.07, kGrey + 8, 8);
  } else {
    c.Ball(w * (0.15 + (Hash(seed, 4) % 60) / 100.0), horizon * 0.35, h * 0.09, h * 0.09, kGold + 6, 10);
  }
  // Clouds.
  for (int k = 0; k < 3 && !night; ++k) {
    const double cx = static_cast<double>(Hash(seed, 20, k) % w), cy = horizon * (0.15 + 0.12 * k);
    for (int b = 0; b < 4; ++b) c.Ellipse(cx + b * h * 0.05, cy + (b % 2) * 2, h * 0.06, h * 0.03, kGrey + 14 - k);
  }
  // Far and near hills.
  for (int layer = 0; layer < 2; ++layer) {
    const double amp = h * (layer ? 0.10 : 0.16), base = horizon + (layer ? h * 0.08 : 0.0);
    const double f1 = 0.02 + (Hash(seed, 30, layer) % 20) / 1000.0, ph = Hash(seed, 31, layer) % 100;
    const uint8_t ramp = layer ? kGreen : (night ? kNight + 4 : kStone + 4);
    for (int x = 0; x < w; ++x) {
      const int top = static_cast<int>(base - amp * (0.6 + 0.4 * std::sin(x * f1 + ph) * std::cos(x * f1 * 0.37)));
      for (int y = std::max(0, top); y < h; ++y)
        c.Set(x, y, static_cast<uint8_t>(ramp + std::min(7, (y - top) / 4) + (layer ? 4 : 0) - (night ? 4 : 0)));
    }
  }
  // Ground.
  const int ground = horizon + h * 18 / 100;
  c.VRamp(0, ground, w, h - ground, night ? kEarth : kEarth + 6, 8);
  if (water) {
    // A pond in the cycling colours: rows step through the eight colours.
    const double px = w * (0.3 + (Hash(seed, 40) % 40) / 100.0), py = ground + (h - ground) * 0.45;
    const double rx = w * 0.18, ry = (h - ground) * 0.3;
    for (int y = static_cast<int>(py - ry); y <= static_cast<int>(py + ry); ++y)
      for (int x = static_cast<int>(px - rx); x <= static_cast<int>(px + rx); ++x) {
        const double dx = (x - px) / rx, dy = (y - py) / ry;
        if (dx * dx + dy * dy <= 1) c.Set(x, y, static_cast<uint8_t>(kCycle + ((y + x / 6) & 7)));
      }
  }
  // Trees.
  const int trees = 2 + static_cast<int>(Hash(seed, 50) % 4);
  for (int k = 0; k < trees; ++k) {
    const int tx = static_cast<int>(Hash(seed, 51, k) % w), ty = ground + static_cast<int>(Hash(seed, 52, k) % 8);
    const int th = h / 5 + static_cast<int>(Hash(seed, 53, k) % (h / 8 + 1));
    c.Fill(tx - 2, ty - th / 2, 4, th / 2, kEarth + 2);
    c.Ball(tx, ty - th * 0.65, th * 0.32, th * 0.32, kGreen, 14);
  }
  // A house for half the seeds.
  if (Hash(seed, 60) % 2) {
    const int hx = w * 3 / 5 + static_cast<int>(Hash(seed, 61) % (w / 5 + 1)), hw = w / 7, hh = h / 8;
    const int hy = ground - hh / 3;
    c.Fill(hx, hy, hw, hh, kStone + 10);
    for (int k = 0; k <= hh / 2 + 2; ++k) c.Fill(hx - 3 + k, hy - k, hw + 6 - 2 * k, 1, kRed + 6);
    c.Fill(hx + hw / 2 - 2, hy + hh - hh / 2, 5, hh / 2, kEarth + 3);
    c.Fill(hx + 3, hy + 3, 4, 4, night ? kGold + 14 : kSky + 3);
  }
  return c;
}

// ---- Pictures by kind -------------------------------------------------------
Canvas Label(int n, int w, int h) {
  Canvas c(w, h, kClear);
  const uint8_t ramp = static_cast<uint8_t>(std::vector<int>{kSky, kTeal, kPurple, kGold, kPink, kGreen}[n % 6]);
  c.VRamp(0, 0, w, h, ramp, 8);
  c.Frame(0, 0, w, h, kWhite, kGrey + 2);
  DrawNumberCentred(c, n, w / 2, h / 2, w - 4, h - 4, kText, kBlack);
  return c;
}

Canvas FullScene(int n, int w, int h) {
  Canvas c = Landscape(w, h, static_cast<uint32_t>(n) * 7 + 3, false);
  // The number large in a panel in the upper middle.
  const int pw = std::min(w - 16, 150), ph = std::min(h / 3, 60);
  c.Fill(w / 2 - pw / 2, 10, pw, ph, kNight + 2);
  c.Frame(w / 2 - pw / 2, 10, pw, ph, kGold + 12, kGold + 2);
  DrawNumberCentred(c, n, w / 2, 10 + ph / 2, pw - 8, ph - 8, kText, kBlack);
  return c;
}

Canvas Background(int n, int w, int h) {
  Canvas c = Landscape(w, h, static_cast<uint32_t>(n), Hash(n, 77) % 2 == 0);
  // The caption strip stays dark so the text colour reads on it.
  if (h >= 200) c.VRamp(0, 180, w, h - 180, kNight + 1, 3);
  DrawNumber(c, n, w - NumberWidth(n, 1) - 3, 2, 1, kText, kBlack);
  return c;
}

Canvas Window(int n) {
  Canvas c = Background(n, 320, 200);
  c.Fill(8, 0, 153, 200, kClear);
  c.Frame(7, 0, 155, 200, kGold + 10, kGold + 2);
  return c;
}

Canvas Banner(int n, int w, int h) {
  Canvas c(w, h, kTransp);
  c.VRamp(0, 0, w, h, kGold, 16, false);
  c.Frame(0, 0, w, h, kWhite, kSunset + 2);
  for (int k = 0; k < w / 12; ++k) c.Set(4 + k * 12, h / 2, kWhite);
  DrawNumberCentred(c, n, w / 2, h / 2, w - 6, h - 4, kRed + 2, kGold + 15);
  return c;
}

Canvas Bar(int n, int w, int h) {
  Canvas c(w, h, kBlack);
  const uint8_t ramp = n == 27 ? kGreen + 4 : n == 28 ? kRed + 4 : kGrey + 2;
  c.VRamp(0, 0, w, h, ramp, n == 26 ? 4 : 10, false);
  return c;
}

Canvas Item(int n, int w, int h) {
  Canvas c(w, h, kTransp);
  c.Ball(w / 2.0, h / 2.0, w * 0.45, h * 0.45, n % 2 ? kPurple : kTeal, 8);
  c.Ball(w * 0.4, h * 0.4, w * 0.12, h * 0.12, kWhite, 2);
  DrawNumberCentred(c, n, w / 2, h * 3 / 4, w - 4, h / 3, kText, kBlack);
  return c;
}

Canvas SiteFrame() {
  Canvas c(320, 200, kClear);
  // Carved stone around the site picture (304 x 160 at 8,2).
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      c.Set(x, y, static_cast<uint8_t>(kStone + 3 + ((x / 16 + y / 8) % 2) * 2 + Hash(x, y) % 2));
  c.Frame(7, 1, 306, 162, kStone + 14, kStone + 1);
  c.Fill(8, 2, 304, 160, kBlack);
  // The status strip under it: left half is the bar the walk clears.
  c.Fill(0, 180, 320, 20, kNight + 2);
  c.Fill(0, 180, 160, 20, kClear);
  c.Frame(160, 180, 160, 20, kGold + 10, kGold + 2);
  c.VRamp(0, 164, 320, 16, kStone + 2, 8);
  return c;
}

Canvas BattleFrame() {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 200, kNight, 10);
  for (int k = 0; k < 40; ++k) c.Set(static_cast<int>(Hash(k, 1) % 320), static_cast<int>(Hash(k, 2) % 200), kGold + 12);
  c.Frame(55, 3, 210, 122, kGold + 14, kGold + 3);
  c.Fill(56, 4, 208, 120, kBlack);
  // The step text box and the two hit-point bar rows.
  c.Fill(83, 130, 155, 49, kClear);
  c.Frame(82, 129, 157, 51, kStone + 12, kStone + 2);
  c.Fill(20, 184, 120, 12, kNight + 1);
  c.Fill(183, 184, 120, 12, kNight + 1);
  c.Frame(20, 184, 120, 12, kGreen + 10, kGreen + 2);
  c.Frame(183, 184, 120, 12, kRed + 12, kRed + 2);
  return c;
}

Canvas Splash() {
  Canvas c(320, 200, kClear);
  c.VRamp(0, 0, 320, 200, kNight, 16);
  for (int r = 90; r > 0; r -= 6) c.Ellipse(160, 100, r * 1.6, r, static_cast<uint8_t>(kPurple + (r / 12) % 8));
  c.Ball(160, 100, 60, 60, kGold, 16);
  for (int k = 0; k < 120; ++k)
    c.Set(static_cast<int>(Hash(k, 5) % 320), static_cast<int>(Hash(k, 6) % 200), kWhite);
  return c;
}

// ---- Portraits ---------------------------------------------------------------------
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PortraitDesc {
  int face = 0, fx = 0, fy = 0, fw = 0;
  int eye0 = -1, eye1 = -1, mouth0 = -1, mouth1 = -1;
  Rect eye, mouth;   // on the screen
};

enum EyeState { kEyesOpen, kEyesShut, kEyesSmile };

// The face drawn in its own picture coordinates (place fx, fy on screen),
// with the eyes and the mouth in the given states.
Canvas DrawFace(const PortraitDesc& p, EyeState eyes, bool mouthOpen) {
  const int h = std::max(20, 180 - p.fy);
  int right = 0;
  if (p.eye.w) right = std::max(right, p.eye.x + p.eye.w - p.fx);
  if (p.mouth.w) right = std::max(right, p.mouth.x + p.mouth.w - p.fx);
  const int w = p.fw > 0 ? p.fw : std::max(right + 24, 90);
  Canvas c(w, h, kTransp);
  // Eye line and mouth place in picture coordinates; a portrait without an
  // eye pair gets painted eyes above its mouth.
  Rect mouth{p.mouth.x - p.fx, p.mouth.y - p.fy, p.mouth.w, p.mouth.h};
  Rect eye;
  if (p.eye.w) {
    eye = Rect{p.eye.x - p.fx, p.eye.y - p.fy, p.eye.w, p.eye.h};
  } else {
    eye = Rect{mouth.x - mouth.w / 2, mouth.y - mouth.h - 14, mouth.w * 2, std::max(6, mouth.h / 2)};
  }
  const double cx = eye.x + eye.w / 2.0;
  const double eyeY = eye.y + eye.h / 2.0, mouthY = mouth.y + mouth.h / 2.0;
  const double span = std::max(8.0, mouthY - eyeY);
  const double rx = std::max({eye.w * 0.78, mouth.w * 1.1, 14.0});
  const double top = eyeY - span * 1.7, chin = mouthY + span * 0.6 + mouth.h * 0.4;
  const double ry = (chin - top) / 2, cy = (chin + top) / 2;
  const uint32_t seed = static_cast<uint32_t>(p.face);
  const uint8_t hairRamp = static_cast<uint8_t>(kHair + (seed % 3) * 2);
  const uint8_t cloth = static_cast<uint8_t>(std::vector<int>{kRed, kTeal, kPurple, kSky, kGreen, kGold}[seed % 6]);
  // Shoulders and body down to the bottom of the picture.
  const double neckY = chin - ry * 0.1;
  for (int y = static_cast<int>(neckY); y < h; ++y) {
    const double t = (y - neckY) / std::max(1.0, h - neckY);
    const double half = rx * (0.45 + 1.3 * std::min(1.0, t * 2.5));
    for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
      c.Set(x, y, static_cast<uint8_t>(cloth + 3 + std::min(10, static_cast<int>(t * 10)) + ((x + y) % 5 == 0)));
  }
  c.Fill(static_cast<int>(cx - rx * 0.28), static_cast<int>(chin - ry * 0.2), static_cast<int>(rx * 0.56),
         static_cast<int>(ry * 0.45), kSkin + 6);
  // Hair behind the head, the head, then the fringe.
  c.Ball(cx, cy - ry * 0.08, rx * 1.12, ry * 1.05, hairRamp, 8);
  c.Ball(cx, cy, rx, ry, kSkin + 3, 13);
  for (int y = static_cast<int>(top - ry * 0.1); y < static_cast<int>(eye.y - 2); ++y)
    for (int x = static_cast<int>(cx - rx * 1.05); x <= static_cast<int>(cx + rx * 1.05); ++x) {
      const double dx = (x + 0.5 - cx) / (rx * 1.05), dy = (y + 0.5 - cy) / (ry * 1.02);
      const bool lock = ((x * 3 + y) / 5) % 3 == 0;
      if (dx * dx + dy * dy <= 1.0 && y < eye.y - 2 - (lock ? 2 : 0) - std::abs(dx) * 3)
        c.Set(x, y, static_cast<uint8_t>(hairRamp + 2 + (lock ? 3 : 0) + (dy < -0.7)));
    }
  // Cheeks.
  c.Ellipse(cx - rx * 0.55, (eyeY + mouthY) / 2 + 2, rx * 0.14, span * 0.12, kPink + 6);
  c.Ellipse(cx + rx * 0.55, (eyeY + mouthY) / 2 + 2, rx * 0.14, span * 0.12, kPink + 6);
  // Eyes: two in the eye rectangle.
  const double er = std::max(1.5, std::min(eye.w / 7.0, eye.h / 2.0 - 0.5));
  const double ery = std::max(1.0, eye.h / 2.0 - 0.5);
  const uint8_t iris = static_cast<uint8_t>(std::vector<int>{kSky + 2, kGreen + 4, kEarth + 3, kPurple + 4}[seed % 4]);
  for (int side = 0; side < 2; ++side) {
    const double ex = eye.x + eye.w * (side ? 0.72 : 0.28);
    if (eyes == kEyesOpen) {
      c.Ellipse(ex, eyeY, er * 1.25, ery, kWhite);
      c.Ellipse(ex, eyeY + 0.3, er * 0.75, ery * 0.95, iris);
      c.Ellipse(ex, eyeY + 0.3, er * 0.35, ery * 0.5, kBlack);
      c.Set(static_cast<int>(ex - er * 0.3), static_cast<int>(eyeY - ery * 0.4), kWhite);
      c.Line(static_cast<int>(ex - er * 1.3), static_cast<int>(eyeY - ery), static_cast<int>(ex + er * 1.3),
             static_cast<int>(eyeY - ery), kHair + 1);
    } else {
      const int dip = eyes == kEyesSmile ? -1 : 1;
      const int x0 = static_cast<int>(ex - er * 1.25), x1 = static_cast<int>(ex + er * 1.25);
      for (int x = x0; x <= x1; ++x) {
        const double t = (x - ex) / (er * 1.25);
        c.Set(x, static_cast<int>(eyeY + dip * (1 - t * t) * std::min(2.0, ery * 0.5)), kHair + 1);
      }
    }
  }
  // Nose.
  c.Line(static_cast<int>(cx), static_cast<int>(eyeY + span * 0.3), static_cast<int>(cx - 1),
         static_cast<int>(eyeY + span * 0.6), kSkin + 1);
  // Mouth in the mouth rectangle.
  const double mx = mouth.x + mouth.w / 2.0, my = mouthY;
  const double mw = std::max(2.0, mouth.w * 0.32), mh = std::max(1.0, mouth.h * 0.32);
  if (mouthOpen) {
    c.Ellipse(mx, my, mw, mh, kRed);
    c.Ellipse(mx, my + mh * 0.45, mw * 0.6, mh * 0.45, kRed + 8);
    c.Fill(static_cast<int>(mx - mw * 0.6), static_cast<int>(my - mh + 1), static_cast<int>(mw * 1.2), 1, kWhite);
  } else {
    for (int x = static_cast<int>(mx - mw); x <= static_cast<int>(mx + mw); ++x) {
      const double t = (x - mx) / mw;
      c.Set(x, static_cast<int>(my - (1 - t * t) * -1.0), kRed + 3);
    }
  }
  return c;
}

// ---- The lists ----------------------------------------------------------------------
struct PicLine {
  std::string kind;
  int w = 0, h = 0;
  int portrait = -1;   // mouth, wholeface
  Rect rect;           // mouth, wholeface
};

struct PicList {
  std::vector<uint8_t> key;
  int count = 0;
  PicLine deflt;
  std::map<int, PicLine> pics;
  std::map<int, PortraitDesc> portraits;
};

bool Fail(const std::string& file, int line, const std::string& what) {
  fprintf(stderr, "pictures: %s:%d: %s\n", file.c_str(), line, what.c_str());
  return false;
}

// Calls fn(words, line number) for each line of a source file with a '#'
// comment cut off and at least one word on it; stops at the first false.
template <typename Fn>
bool ForEachSourceLine(const std::string& path, Fn fn) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read");
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream ls(text);
    std::string first;
    if (!(ls >> first)) continue;
    if (!fn(first, ls, lineNo)) return false;
  }
  return true;
}

bool ReadList(const std::string& path, PicList& list) {
  const bool ok = ForEachSourceLine(path, [&](const std::string& first, std::istringstream& ls, int lineNo) {
    if (first == "key") {
      std::string b;
      while (ls >> b) list.key.push_back(static_cast<uint8_t>(strtoul(b.c_str(), nullptr, 16)));
      return true;
    }
    if (first == "count") {
      if (!(ls >> list.count) || list.count < 1 || list.count > 32767) return Fail(path, lineNo, "bad count");
      return true;
    }
    if (first == "default") {
      ls >> list.deflt.kind >> list.deflt.w >> list.deflt.h;
      return true;
    }
    if (first == "portrait") {
      PortraitDesc p;
      if (!(ls >> p.face >> p.fx >> p.fy >> p.fw >> p.eye0 >> p.eye1 >> p.eye.x >> p.eye.y >> p.eye.w >> p.eye.h >>
            p.mouth0 >> p.mouth1 >> p.mouth.x >> p.mouth.y >> p.mouth.w >> p.mouth.h))
        return Fail(path, lineNo, "portrait needs 16 numbers");
      list.portraits[p.face] = p;
      return true;
    }
    int a = 0, b = 0;
    const size_t dash = first.find('-');
    a = atoi(first.c_str());
    b = dash == std::string::npos ? a : atoi(first.c_str() + dash + 1);
    PicLine pl;
    if (!(ls >> pl.kind) || b < a) return Fail(path, lineNo, "expected <n>[-<m>] <kind> ...");
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      if (!(ls >> pl.portrait >> pl.rect.x >> pl.rect.y >> pl.rect.w >> pl.rect.h))
        return Fail(path, lineNo, "frame needs portrait x y w h");
    } else {
      ls >> pl.w >> pl.h;
    }
    for (int n = a; n <= b; ++n) list.pics[n] = pl;
    return true;
  });
  if (!ok) return false;
  if (list.key.empty()) return Fail(path, 0, "no key");
  if (list.count == 0) return Fail(path, 0, "no count");
  return true;
}

bool ReadPalette(const std::string& path, std::vector<uint8_t>& pal) {
  pal.assign(768, 0);
  return ForEachSourceLine(path, [&](const std::string& word, std::istringstream& ls, int lineNo) {
    int first, n, c[6];
    if (word != "ramp" || !(ls >> first >> n >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5]) || first < 0 || n < 1 ||
        first + n > 256)
      return Fail(path, lineNo, "expected ramp <first> <count> r g b r g b");
    for (int k = 0; k < n; ++k)
      for (int ch = 0; ch < 3; ++ch) {
        const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0;
        pal[3 * (first + k) + ch] = static_cast<uint8_t>(std::lround(c[ch] + (c[3 + ch] - c[ch]) * t));
      }
    return true;
  });
}

// Renders every picture of a list: face pictures and their frames from the
// portrait lines, the rest by kind.
bool RenderList(const std::string& path, const PicList& list, std::vector<RleImage>& out) {
  out.assign(static_cast<size_t>(list.count), RleImage{});
  std::vector<bool> done(static_cast<size_t>(list.count), false);
  auto put = [&](int n, const Canvas& c) {
    if (n < 0 || n >= list.count) return;
    out[static_cast<size_t>(n)] = c.Image();
    done[static_cast<size_t>(n)] = true;
  };
  for (const auto& [face, p] : list.portraits) {
    const Canvas rest = DrawFace(p, kEyesOpen, false);
    put(face, rest);
    auto cut = [&](const Canvas& from, const Rect& r) { return from.Cut(r.x - p.fx, r.y - p.fy, r.w, r.h); };
    if (p.eye.w) {
      put(p.eye0, cut(DrawFace(p, kEyesShut, false), p.eye));
      put(p.eye1, cut(rest, p.eye));
    }
    if (p.mouth.w) {
      put(p.mouth0, cut(DrawFace(p, kEyesOpen, true), p.mouth));
      put(p.mouth1, cut(rest, p.mouth));
    }
  }
  for (int n = 0; n < list.count; ++n) {
    auto it = list.pics.find(n);
    if (done[static_cast<size_t>(n)] && it == list.pics.end()) continue;
    const PicLine& pl = it != list.pics.end() ? it->second : list.deflt;
    const int w = pl.w > 0 ? pl.w : 320, h = pl.h > 0 ? pl.h : 200;
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      auto pi = list.portraits.find(pl.portrait);
      if (pi == list.portraits.end()) return Fail(path, 0, "frame " + std::to_string(n) + " of an unknown portrait");
      const PortraitDesc& p = pi->second;
      const Canvas face = pl.kind == "mouth" ? DrawFace(p, kEyesOpen, true) : DrawFace(p, kEyesSmile, true);
      put(n, face.Cut(pl.rect.x - p.fx, pl.rect.y - p.fy, pl.rect.w, pl.rect.h));
    } else if (pl.kind == "label") {
      put(n, Label(n, w, h));
    } else if (pl.kind == "full") {
      put(n, FullScene(n, w, h));
    } else if (pl.kind == "inset") {
      put(n, FullScene(n, pl.w > 0 ? w : 304, pl.h > 0 ? h : 184));
    } else if (pl.kind == "background") {
      put(n, Background(n, w, h));
    } else if (pl.kind == "window") {
      put(n, Window(n));
    } else if (pl.kind == "banner") {
      put(n, Banner(n, w, h));
    } else if (pl.kind == "bar") {
      put(n, Bar(n, w, h));
    } else if (pl.kind == "item") {
      put(n, Item(n, w, h));
    } else if (pl.kind == "site") {
      Canvas c = Landscape(w, h, static_cast<uint32_t>(n) * 13 + 1, true);
      DrawNumber(c, n, 3, 3, 1, kText, kBlack);
      put(n, c);
    } else if (pl.kind == "view") {
      Canvas c = Landscape(w, h, static_cast<uint32_t>(n) * 17 + 5, false);
      DrawNumber(c, n, 3, 3, 1, kText, kBlack);
      put(n, c);
    } else if (pl.kind == "siteframe") {
      put(n, SiteFrame());
    } else if (pl.kind == "battleframe") {
      put(n, BattleFrame());
    } else if (pl.kind == "splash") {
      put(n, Splash());
    } else {
      return Fail(path, 0, "unknown kind " + pl.kind);
    }
  }
  return true;
}

bool BuildPicFile(const std::string& src, const std::string& list, const std::vector<uint8_t>& pal,
                  const std::string& outPath) {
  PicList pl;
  if (!ReadList(src + "/" + list, pl)) return false;
  std::vector<RleImage> images;
  if (!RenderList(src + "/" + list, pl, images)) return false;
  PicFileDesc desc;
  desc.key = pl.key;
  desc.palette = pal;
  for (RleImage& im : images) {
    PicEntry e;
    e.img = std::move(im);
    desc.images.push_back(std::move(e));
  }
  if (!WritePicFile(outPath, desc)) return Fail(outPath, 0, "cannot write (or a picture packs too large)");
  return true;
}

// ---- Tiles ------------------------------------------------------------------------------
Canvas ForegroundTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  switch (id % 5) {
    case 0:   // leaves
      for (int k = 0; k < 6; ++k)
        c.Ball(static_cast<int>(Hash(id, k) % w), static_cast<int>(Hash(id, k, 1) % h), w * 0.3, h * 0.25, kGreen, 12);
      break;
    case 1:   // a stone pillar
      c.Fill(w / 4, 0, w / 2, h, kStone + 8);
      c.Fill(w / 4, 0, 2, h, kStone + 13);
      c.Fill(w * 3 / 4 - 2, 0, 2, h, kStone + 3);
      break;
    case 2:   // roof tiles
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.Set(x, y, static_cast<uint8_t>(kRed + 4 + ((x + (y / 4) * 3) % 8 < 1 ? 0 : 5)));
      break;
    case 3:   // a fence
      c.Fill(0, h / 3, w, 2, kEarth + 9);
      c.Fill(0, h * 2 / 3, w, 2, kEarth + 9);
      for (int x = 1; x < w; x += 5) c.Fill(x, 1, 2, h - 1, kEarth + 12);
      break;
    default:  // a crystal in the cycling colours
      for (int y = 0; y < h; ++y) {
        const int half = std::min(y, h - 1 - y) * w / h;
        for (int x = w / 2 - half; x <= w / 2 + half; ++x) c.Set(x, y, static_cast<uint8_t>(kCycle + (x + y) % 8));
      }
  }
  DrawNumber(c, id, 1, 1, 1, kText, kBlack);
  return c;
}

Canvas HeroTile(int id, int w, int h) {
  Canvas c(w, h, kTransp);
  const int dir = (id / 8) % 4, frame = id % 8;
  const double swing = std::sin(frame * 3.14159 / 4) * 3;
  const uint8_t cloth = id < 32 ? static_cast<uint8_t>(kSky + 2) : static_cast<uint8_t>(kRed + 4);
  // Legs, body, arms, head, hair.
  c.Fill(w / 2 - 4 + static_cast<int>(swing), h - 10, 3, 9, kEarth + 3);
  c.Fill(w / 2 + 1 - static_cast<int>(swing), h - 10, 3, 9, kEarth + 3);
  c.Ball(w / 2.0, h * 0.58, w * 0.2, h * 0.2, cloth, 8);
  c.Fill(w / 2 - 8, h / 2 - 2 - static_cast<int>(swing / 2), 3, 8, kSkin + 8);
  c.Fill(w / 2 + 5, h / 2 - 2 + static_cast<int>(swing / 2), 3, 8, kSkin + 8);
  c.Ball(w / 2.0, h * 0.27, w * 0.17, h * 0.17, kSkin + 4, 11);
  if (dir == 2) {
    c.Ball(w / 2.0, h * 0.24, w * 0.17, h * 0.15, kHair + 4, 6);  // seen from behind
  } else {
    c.Ellipse(w / 2.0, h * 0.15, w * 0.18, h * 0.07, kHair + 6);
    const int look = dir == 0 ? -2 : dir == 1 ? 2 : 0;
    c.Set(w / 2 - 2 + look, static_cast<int>(h * 0.27), kBlack);
    c.Set(w / 2 + 2 + look, static_cast<int>(h * 0.27), kBlack);
  }
  return c;
}

bool BuildBanks(const std::string& path, const std::string& outDir) {
  int made = 0;
  const bool ok = ForEachSourceLine(path, [&](const std::string& word, std::istringstream& ls, int lineNo) {
    std::string file, style;
    int w, h, n;
    if (word != "bank" || !(ls >> file >> w >> h >> n >> style) || w < 1 || h < 1 || n < 0 || n * w * h > 65536)
      return Fail(path, lineNo, "expected bank <file> <w> <h> <count> <style> (at most 65536 bytes of tiles)");
    PicBankDesc desc;
    desc.w = static_cast<uint16_t>(w);
    desc.h = static_cast<uint16_t>(h);
    for (int id = 0; id < n; ++id) {
      const Canvas t = style == "hero" ? HeroTile(id, w, h) : ForegroundTile(id, w, h);
      desc.ids.push_back(static_cast<int16_t>(id));
      desc.tiles.emplace_back(t.pix.begin(), t.pix.end());
    }
    if (!WriteTileBank(outDir + "/" + file, desc)) return Fail(outDir + "/" + file, 0, "cannot write");
    ++made;
    return true;
  });
  return ok && made > 0;
}

int BuildPictures(const std::string& source, const std::string& outDir) {
  std::vector<uint8_t> pal;
  if (!ReadPalette(source + "/palette.txt", pal)) return 1;
  if (!BuildPicFile(source, "site.txt", pal, outDir + "/SITE.PIC")) return 1;
  if (!BuildPicFile(source, "zov.txt", pal, outDir + "/ZOV.PIC")) return 1;
  if (!BuildPicFile(source, "tesk.txt", pal, outDir + "/TESK.PIC")) return 1;
  if (!BuildBanks(source + "/tiles.txt", outDir)) return 1;
  return 0;
}

}  // namespace

CONTENT_KIND("pictures", BuildPictures);
