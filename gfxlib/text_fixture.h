// Test set-up shared by the text and cursor tests: a temporary game folder
// with the display driver and both fonts made by our writers, mode 19 on.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/text.h"
#include "platform/machine.h"
#include "tests/support/gfx.h"

// A recognisable glyph for every character: rows from the code, so a glyph
// drawn from the wrong slot or offset shows.
inline AscGlyph FixAscGlyph(int c) {
  AscGlyph g{};
  for (int r = 0; r < kGlyphRows; ++r) g.rows[r] = static_cast<uint8_t>(c * 7 + r * 13 + 1);
  return g;
}
inline ChinGlyph FixChinGlyph(uint16_t code) {
  ChinGlyph g{};
  for (int r = 0; r < kGlyphRows; ++r)
    g.rows[r] = static_cast<uint16_t>(code * 31u + static_cast<unsigned>(r) * 0x0F0Fu + 1u);
  return g;
}

// The first n codes that have a glyph, from `from` on.
inline std::vector<uint16_t> GlyphCodes(size_t n, uint16_t from = 0xA440) {
  std::vector<uint16_t> v;
  for (uint32_t c = from; c <= 0xFFFF && v.size() < n; ++c)
    if (Big5GlyphIndex(static_cast<uint16_t>(c)) >= 0) v.push_back(static_cast<uint16_t>(c));
  return v;
}

inline void WriteFixtureFonts(const TempDir& dir) {
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (int c = 0; c < kAscFontGlyphs; ++c) asc[c] = FixAscGlyph(c);
  std::map<uint16_t, ChinGlyph> chin;
  for (uint16_t c : GlyphCodes(kChinGlyphCount, 0xA140)) chin[c] = FixChinGlyph(c);
  ASSERT_TRUE(WriteFonts(dir, asc, chin));
}

class GfxTextFixture : public ::testing::Test, protected GfxBase {
 protected:
  void SetUp() override {
    ResetCursorForTest();
    Machine().mousePresent = 1;
    ASSERT_TRUE(WriteStdDriver(kStdVga328));
    WriteFixtureFonts(dir_);
    ASSERT_TRUE(Mode19());
  }
  void TearDown() override {
    VdTraceOn(false);
    VdTraceClear();
    ResetGfxForTest();
    ResetCursorForTest();
  }
  // The trace's calls of one entry.
  static std::vector<DrvCall> Calls(int entry) {
    std::vector<DrvCall> v;
    for (const DrvCall& c : VdTrace())
      if (c.entry == entry) v.push_back(c);
    return v;
  }
  static bool Called(int entry) { return !Calls(entry).empty(); }
  void Trace() { StartTrace(); }
};
