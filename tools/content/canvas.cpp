/*
 * Draws outlined numbers on a canvas and keeps the name tables through which art functions are
 * found. The registration macros run as static initialisers, so a name taken twice is noted in a
 * list rather than stopping the program, and the build can refuse it later.
 */
#include "tools/content/canvas.h"

#include <map>

namespace {
const char* const kDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001010010010", "111101111101111", "111101111001111",
};

// Built on first call, since registrations in other files may run before this file's own statics
// would be ready.
std::map<std::string, PicKindFn>& PicKinds() {
  static std::map<std::string, PicKindFn> k;
  return k;
}
std::map<std::string, TileStyleFn>& TileStyles() {
  static std::map<std::string, TileStyleFn> s;
  return s;
}
std::vector<std::string>& Twice() {
  static std::vector<std::string> t;
  return t;
}

template <typename Fn>
bool Register(std::map<std::string, Fn>& to, const char* name, Fn fn) {
  if (!to.emplace(name, fn).second) {
    Twice().push_back(name);
    return false;
  }
  return true;
}
}  // namespace

// No gap follows the last digit: 12 at scale 2 is 2 * 4 * 2 - 2 = 14 pixels, outline excluded.
int NumberWidth(int n, int scale) { return static_cast<int>(std::to_string(n).size()) * 4 * scale - scale; }

void DrawNumber(Canvas& c, int n, int x, int y, int scale, uint8_t ink, uint8_t edge) {
  const std::string s = std::to_string(n);
  // All edges go down before any ink, because a cell's edge spreads one pixel into its neighbours
  // and would cover ink already drawn there.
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
            c.Ink(px, py, scale, scale, ink);
        }
    }
}

void DrawNumberCentred(Canvas& c, int n, int cx, int cy, int maxW, int maxH, uint8_t ink, uint8_t edge) {
  // Scale 1 is used even when it does not fit. The + 2 is the outline: 12 in 20 x 20 gets scale 2
  // (14 + 2 wide), as scale 3 needs 21 + 2.
  int scale = 1;
  while (NumberWidth(n, scale + 1) + 2 <= maxW && 5 * (scale + 1) + 2 <= maxH && scale < 8) ++scale;
  DrawNumber(c, n, cx - NumberWidth(n, scale) / 2, cy - 5 * scale / 2, scale, ink, edge);
}

std::string DrawnFault(const Canvas& c, const std::string& picture) {
  return c.fault.empty() ? std::string() : picture + ": " + c.fault + " (it would show what lies behind)";
}

bool RegisterPicKind(const char* kind, PicKindFn fn) { return Register(PicKinds(), kind, fn); }
bool RegisterTileStyle(const char* style, TileStyleFn fn) { return Register(TileStyles(), style, fn); }

PicKindFn FindPicKind(const std::string& kind) {
  auto it = PicKinds().find(kind);
  return it == PicKinds().end() ? nullptr : it->second;
}

TileStyleFn FindTileStyle(const std::string& style) {
  auto it = TileStyles().find(style);
  return it == TileStyles().end() ? nullptr : it->second;
}

const std::vector<std::string>& ArtRegisteredTwice() { return Twice(); }
