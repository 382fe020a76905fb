#include "tools/writers/fon.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "tools/writers/big5.h"

namespace {

// Gathers the rows into one word, so a bit missing from the result is a column without ink.
uint32_t InkOf(const uint32_t* rows, int n) {
  uint32_t all = 0;
  for (int i = 0; i < n; ++i) all |= rows[i];
  return all;
}

TEST(FitRows16To14, PlacesShortGlyphsWhole) {
  struct Case {
    const char* name;
    int top, bottom;  // ink rows of the source, inclusive
    int prefer;
    int expectStart;  // source row that lands in row 0
  } cases[] = {
      {"middle glyph at the preferred window", 4, 11, 2, 2}, {"ink from row 0 pulls the window up", 0, 12, 2, 0},
      {"descender to row 15 pushes it down", 3, 15, 1, 2},   {"exactly 14 rows", 1, 14, 2, 1},
      {"exactly 14 rows at the bottom", 2, 15, 0, 2},
  };
  for (const Case& c : cases) {
    uint32_t in[16] = {}, out[kGlyphRows];
    for (int r = c.top; r <= c.bottom; ++r) in[r] = 0x100u + static_cast<uint32_t>(r);
    FitRows16To14(in, c.prefer, out);
    for (int i = 0; i < kGlyphRows; ++i) EXPECT_EQ(out[i], in[c.expectStart + i]) << c.name << " " << i;
  }
}

TEST(FitRows16To14, TallGlyphsMergeTheMostAlikeRows) {
  // A box 16 rows high: top and bottom bars, sides between. Merging side
  // rows loses nothing, so both bars survive and every output row is a
  // source row.
  uint32_t in[16], out[kGlyphRows];
  for (int r = 0; r < 16; ++r) in[r] = (r == 0 || r == 15) ? 0xFFFF : 0x8001;
  FitRows16To14(in, 1, out);
  EXPECT_EQ(out[0], 0xFFFFu);
  EXPECT_EQ(out[kGlyphRows - 1], 0xFFFFu);
  for (int i = 1; i < kGlyphRows - 1; ++i) EXPECT_EQ(out[i], 0x8001u) << i;

  // All rows different: nothing is lost, only merged.
  for (int r = 0; r < 16; ++r) in[r] = 1u << r;
  FitRows16To14(in, 1, out);
  EXPECT_EQ(InkOf(out, kGlyphRows), 0xFFFFu);
  int bits = 0;
  for (uint32_t r : out) bits += std::popcount(r);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(out[0] & 1u, 1u);                // first row stays on top
  EXPECT_EQ(out[kGlyphRows - 1] >> 15, 1u);  // last row stays at the bottom

  uint32_t blank[16] = {};
  FitRows16To14(blank, 1, out);
  EXPECT_EQ(InkOf(out, kGlyphRows), 0u);
}

TEST(ChinFont, GlyphsLandAtTheirNumber) {
  std::map<uint16_t, ChinGlyph> glyphs;
  const uint16_t codes[] = {0xA140, 0xA3DF, 0xA440, 0xC67E, 0xC940, 0xF9D4};
  for (uint16_t c : codes) {
    ChinGlyph g{};
    // Row 0 holds the character code itself, so a glyph stored under a wrong number is noticed.
    for (int r = 0; r < kGlyphRows; ++r) g.rows[r] = static_cast<uint16_t>(c + r);
    glyphs[c] = g;
  }
  std::string image;
  ASSERT_TRUE(MakeChinFont(glyphs, &image));
  // Six glyphs still make a full-size font.
  ASSERT_EQ(image.size(), static_cast<size_t>(kChinGlyphCount) * kChinGlyphBytes);
  for (uint16_t c : codes) {
    size_t at = static_cast<size_t>(Big5GlyphIndex(c)) * kChinGlyphBytes;
    EXPECT_EQ(image.substr(at, kChinGlyphBytes), ChinGlyphBytes(glyphs[c])) << std::hex << c;
    // Left byte of a row first.
    EXPECT_EQ(static_cast<uint8_t>(image[at]), c >> 8);
    EXPECT_EQ(static_cast<uint8_t>(image[at + 1]), c & 0xFF);
  }
  // 0xA3E0 has no glyph number; adding it must fail the map although the other six codes are good.
  glyphs[0xA3E0] = ChinGlyph{};
  EXPECT_FALSE(MakeChinFont(glyphs, &image));
}

TEST(AscFont, GlyphAtCharacterCode) {
  std::array<AscGlyph, kAscFontGlyphs> glyphs{};
  // Mixing code and row with XOR makes neighbouring rows and neighbouring glyphs differ, so a
  // wrong stride shows.
  for (int c = 0; c < kAscFontGlyphs; ++c)
    for (int r = 0; r < kGlyphRows; ++r) glyphs[c].rows[r] = static_cast<uint8_t>(c ^ r);
  std::string image = MakeAscFont(glyphs);
  ASSERT_EQ(image.size(), 3584u);
  // Row 3 of glyph 65 is at 14 * 65 + 3 = 913 and holds 65 ^ 3 = 66.
  EXPECT_EQ(static_cast<uint8_t>(image[14 * 'A' + 3]), 'A' ^ 3);
  // 448 is 14 * 32, the first row of the space character.
  EXPECT_EQ(static_cast<uint8_t>(image[448]), 32);  // the library reads from here
}

TEST(WidenNarrowGlyph, JoiningMarksStretchOthersSitInTheMiddle) {
  struct Case {
    uint32_t cp;
    uint16_t narrow;  // one row, in the high byte
    uint16_t wide;
  } cases[] = {
      {0x2026, 0x4900, 0x30C3},                            // the ellipsis's three dots, doubled across the cell
      {0x2025, 0x4400, 0x3030}, {0x2014, 0xFF00, 0xFFFF},  // a dash joins the next one
      {0x2015, 0xFF00, 0xFFFF}, {0x2500, 0x1800, 0x03C0},
      {0x00B7, 0x1800, 0x0180},  // a middle dot stays a dot, in the middle
      {0x0041, 0x8100, 0x0810},
  };
  for (const Case& c : cases) {
    uint16_t narrow[16] = {}, wide[16];
    narrow[12] = c.narrow;
    WidenNarrowGlyph(c.cp, narrow, wide);
    EXPECT_EQ(wide[12], c.wide) << std::hex << c.cp;
    for (int r = 0; r < 16; ++r) {
      if (r != 12) {
        EXPECT_EQ(wide[r], 0) << std::hex << c.cp << " row " << r;
      }
    }
  }
}

TEST(ParseUnifontLine, Forms) {
  uint32_t cp;
  uint16_t rows[16];
  bool wide;
  ASSERT_TRUE(ParseUnifontLine("0041:0000000018242442427E424242420000", &cp, rows, &wide));
  EXPECT_EQ(cp, 0x41u);
  EXPECT_FALSE(wide);
  EXPECT_EQ(rows[4], 0x1800);
  EXPECT_EQ(rows[9], 0x7E00);
  ASSERT_TRUE(
      ParseUnifontLine("4E00:0000000000000000000000000000FFFE00000000000000000000000000000000\r", &cp, rows, &wide));
  EXPECT_EQ(cp, 0x4E00u);
  EXPECT_TRUE(wide);
  EXPECT_EQ(rows[7], 0xFFFE);
  const char* bad[] = {"",
                       "0041",
                       ":00",
                       "0041:00",
                       "0041:0000000018242442427E42424242000G",
                       "1234567:0000000018242442427E424242420000",
                       "XYZ:0000000018242442427E424242420000"};
  for (const char* b : bad) EXPECT_FALSE(ParseUnifontLine(b, &cp, rows, &wide)) << b;
}

}  // namespace
