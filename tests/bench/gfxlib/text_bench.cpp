// How long a full screen of Big5 text takes to draw: 14 lines of 20
// characters (280 glyphs) in mode 19, with every glyph in the cache, and
// with every glyph a cache miss read from CHIN16.FON.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/text.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

std::vector<uint16_t> Codes(size_t n) {
  std::vector<uint16_t> v;
  for (uint32_t c = 0xA440; c <= 0xF9D4 && v.size() < n; ++c)
    if (Big5GlyphIndex(static_cast<uint16_t>(c)) >= 0) v.push_back(static_cast<uint16_t>(c));
  return v;
}

struct Screen {
  TempDir dir;
  Screen() {
    ResetMachineForTest();
    ResetGfxForTest();
    DrvDesc desc;
    desc.entries = kVgaDrvListEntries;
    WriteDrvFile(dir.File("VGA328.DRV"), desc);
    std::array<AscGlyph, kAscFontGlyphs> asc{};
    WriteAscFont(dir.File("ASC8X14.FON"), asc);
    std::map<uint16_t, ChinGlyph> chin;
    for (uint16_t c : Codes(kChinGlyphCount)) {
      ChinGlyph g{};
      for (int r = 0; r < kGlyphRows; ++r) g.rows[r] = static_cast<uint16_t>(c * 7 + r * 0x3333);
      chin[c] = g;
    }
    WriteChinFont(dir.File("CHIN16.FON"), chin);
    LoadVgaDrv(19);
    InitGraph(19);
  }
  ~Screen() { ResetGfxForTest(); }
};

// 14 lines of 20 characters from codes[first...].
std::vector<std::string> Lines(const std::vector<uint16_t>& codes, size_t first) {
  std::vector<std::string> lines;
  for (int l = 0; l < 14; ++l) {
    std::string s;
    for (int c = 0; c < 20; ++c) {
      uint16_t code = codes[(first + static_cast<size_t>(l * 20 + c)) % codes.size()];
      s.push_back(static_cast<char>(code >> 8));
      s.push_back(static_cast<char>(code & 0xFF));
    }
    lines.push_back(s);
  }
  return lines;
}

void BM_FullScreenBig5Cached(benchmark::State& state) {
  Screen screen;
  std::vector<std::string> lines = Lines(Codes(280), 0);
  for (int l = 0; l < 14; ++l) PutStrXY(0, static_cast<int16_t>(l * 14), lines[l].c_str());
  for (auto _ : state) {
    SetCol(15);
    for (int l = 0; l < 14; ++l) GPrintfXY(0, static_cast<int16_t>(l * 14), "%s", lines[l].c_str());
  }
  state.SetItemsProcessed(state.iterations() * 280);
}
BENCHMARK(BM_FullScreenBig5Cached);

void BM_FullScreenBig5Uncached(benchmark::State& state) {
  Screen screen;
  // 1400 different characters: each screen's 280 were pushed out of the
  // 512-glyph cache by the screens before it.
  std::vector<uint16_t> codes = Codes(1400);
  std::vector<std::vector<std::string>> screens;
  for (size_t s = 0; s < 5; ++s) screens.push_back(Lines(codes, s * 280));
  size_t k = 0;
  for (auto _ : state) {
    const auto& lines = screens[k++ % screens.size()];
    for (int l = 0; l < 14; ++l) GPrintfXY(0, static_cast<int16_t>(l * 14), "%s", lines[l].c_str());
  }
  state.SetItemsProcessed(state.iterations() * 280);
}
BENCHMARK(BM_FullScreenBig5Uncached);

}  // namespace
