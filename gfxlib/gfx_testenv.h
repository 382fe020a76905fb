// Test set-up shared by the display library's tests, on the common base of
// tests/support/gfx.h: every driver file and plain fonts in the folder, and
// the display-entry trace.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "tests/support/gfx.h"

inline void WriteTestFonts() {
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (int c = 0; c < kAscFontGlyphs; ++c)
    for (int r = 0; r < kGlyphRows; ++r) asc[c].rows[r] = static_cast<uint8_t>(c ^ (r * 17));
  WriteAscFont("ASC8X14.FON", asc);
  WriteChinFont("CHIN16.FON", {});
}

struct GfxEnv : GfxBase {
  const TempDir& dir = dir_;
  GfxEnv() {
    WriteStdDrivers();
    WriteTestFonts();
  }
  // LoadVgaDrv(19) and InitGraph(19), then a fresh trace that records.
  bool Mode19() {
    bool ok = GfxBase::Mode19();
    StartTrace();
    return ok;
  }
  std::vector<DrvCall> Take() {
    std::vector<DrvCall> t = VdTrace();
    VdTraceClear();
    return t;
  }
};

inline std::string TraceText(const std::vector<DrvCall>& t) {
  std::string s;
  for (const DrvCall& c : t) {
    s += std::to_string(c.entry) + "(";
    for (size_t i = 0; i < c.args.size(); ++i)
      s += (i ? "," : "") + std::to_string(c.args[i]);
    s += ") ";
  }
  return s;
}

// A table of operations and the display-entry calls each must make.
struct TraceCase {
  const char* what;
  std::function<void()> op;
  std::vector<DrvCall> expect;
};

inline void RunTraceCases(GfxEnv& env, const std::vector<TraceCase>& cases) {
  for (const TraceCase& c : cases) {
    env.Take();
    c.op();
    std::vector<DrvCall> got = env.Take();
    EXPECT_EQ(got, c.expect) << c.what << ": got " << TraceText(got) << " want "
                             << TraceText(c.expect);
  }
}
