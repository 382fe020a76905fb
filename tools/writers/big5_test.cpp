/*
 * Pins the Big5 table to known codes and checks it in both directions. Glyph numbering is tested
 * on its own at the edges of its ranges, and the table test then asks it for a glyph for each
 * entry. The text tests run UTF-8 through the table and back, and feed it input that has to be
 * refused without touching the caller's output.
 */
#include "tools/writers/big5.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One lead byte covers 157 glyphs, 63 for trail bytes 0x40-0x7E and 94 for 0xA1-0xFE, so 0xA240 is
// 157 and 0xA3DF is 2 * 157 + 63 + 62 = 439. Number 440 belongs to no code: 0xA3E0 gives -1 and
// the next range starts at 441.
TEST(Big5GlyphIndex, RangeBoundaries) {
  struct Case {
    uint16_t code;
    int idx;
  } cases[] = {
      {0xA140, 0},    {0xA17E, 62},    {0xA1A1, 63},  {0xA1FE, 156},  {0xA240, 157}, {0xA3DF, 439}, {0xA3E0, -1},
      {0xA3FE, -1},   {0xA43F, -1},    {0xA440, 441}, {0xC67E, 5841}, {0xC67F, -1},  {0xC6A1, -1},  {0xC8FE, -1},
      {0xC940, 5842}, {0xF9D4, 13492}, {0xF9D5, -1},  {0xF9FE, -1},   {0xA17F, -1},  {0xA1A0, -1},  {0xA13F, -1},
      {0xA0FE, -1},   {0x0000, -1},    {0xFFFF, -1},  {0x4141, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Big5GlyphIndex(c.code), c.idx) << std::hex << c.code;
}

TEST(Big5Table, KnownCharactersAndOrder) {
  const auto& t = Big5Table();
  // Without this floor an empty table would pass the order loop below, which then has nothing to
  // compare.
  ASSERT_GT(t.size(), 13000u);
  struct Case {
    uint16_t code;
    char32_t cp;
  } cases[] = {{0xA140, 0x3000}, {0xA440, 0x4E00}, {0xF9D4, 0x9F49},
               {0xA4A4, 0x4E2D}, {0xA4E5, 0x6587}, {0xA141, 0xFF0C}};
  for (const Case& c : cases) {
    char32_t cp = 0;
    ASSERT_TRUE(Big5ToUnicode(c.code, &cp)) << std::hex << c.code;
    EXPECT_EQ(cp, c.cp);
    uint16_t code = 0;
    ASSERT_TRUE(UnicodeToBig5(c.cp, &code));
    EXPECT_EQ(code, c.code);
  }
  for (size_t i = 1; i < t.size(); ++i) ASSERT_LT(t[i - 1].code, t[i].code);
}

TEST(Big5Table, EveryEntryHasAGlyphAndConvertsBack) {
  std::set<char32_t> seen;
  for (const Big5Entry& e : Big5Table()) {
    ASSERT_GE(Big5GlyphIndex(e.code), 0) << std::hex << e.code;
    // Text conversion writes characters below 0x80 as one byte, so they have no place in a table
    // of two-byte codes.
    ASSERT_GE(e.cp, 0x80u);
    uint16_t code = 0;
    ASSERT_TRUE(UnicodeToBig5(e.cp, &code)) << std::hex << static_cast<uint32_t>(e.cp);
    char32_t cp = 0;
    ASSERT_TRUE(Big5ToUnicode(code, &cp));
    ASSERT_EQ(cp, e.cp);
    seen.insert(e.cp);
  }
  // Codes past the font's last glyph never enter the table even where the
  // converter knows them.
  char32_t cp;
  EXPECT_FALSE(Big5ToUnicode(0xF9D6, &cp));
  EXPECT_FALSE(Big5ToUnicode(0xC6A1, &cp));
}

TEST(Utf8ToBig5, ConvertsMixedText) {
  std::string out;
  // The trail byte of U+4E00 is 0x40, which is also ASCII '@'; the way back works only if bytes
  // are taken in pairs from the lead byte on.
  ASSERT_TRUE(Utf8ToBig5("A\xE4\xB8\x80 z\xE3\x80\x80\n", &out));  // "A一 z　\n"
  EXPECT_EQ(out, std::string("A\xA4\x40 z\xA1\x40\n"));
  std::string back;
  ASSERT_TRUE(Big5ToUtf8(out, &back));
  EXPECT_EQ(back, "A\xE4\xB8\x80 z\xE3\x80\x80\n");
  ASSERT_TRUE(Utf8ToBig5("", &out));
  EXPECT_EQ(out, "");
}

TEST(Utf8ToBig5, RefusesWhatItCannotMap) {
  struct Case {
    const char* name;
    std::string in;
    char32_t bad;
  } cases[] = {
      {"simplified only", "\xE8\xBF\x99", 0x8FD9},  // U+8FD9
      {"latin accent", "caf\xC3\xA9", 0xE9},        // U+00E9
      {"emoji", "\xF0\x9F\x98\x80", 0x1F600},
      {"overlong", std::string("\xC0\x80", 2), 0},
      {"lone continuation", "\x80", 0},
      {"truncated", "\xE4\xB8", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"past the last plane", "\xF4\x90\x80\x80", 0},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    // A start value that no case expects, so the 0 for malformed input must really have been
    // written.
    char32_t bad = 12345;
    EXPECT_FALSE(Utf8ToBig5(c.in, &out, &bad)) << c.name;
    EXPECT_EQ(out, "untouched") << c.name;
    EXPECT_EQ(bad, c.bad) << c.name;
  }
}

TEST(Big5ToUtf8, RefusesBrokenText) {
  std::string out;
  EXPECT_FALSE(Big5ToUtf8("ab\xA4", &out));    // lead byte without trail
  EXPECT_FALSE(Big5ToUtf8("\xA3\xE0", &out));  // no glyph
  EXPECT_FALSE(Big5ToUtf8("\xA1\x7F", &out));  // bad trail byte
}

}  // namespace
