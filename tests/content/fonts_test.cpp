// The demo fonts as built: marks that join their neighbours fill their cell,
// so a run of them reads as one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/testsupport.h"
#include "tools/writers/big5.h"
#include "tools/writers/fon.h"

namespace {

TEST(DemoFonts, AnEllipsisRunReadsAsOneLineOfDots) {
  const std::string font = ReadFileBytes(std::string(GAME_DIR) + "/CHIN16.FON");
  std::string code;
  ASSERT_TRUE(Utf8ToBig5("…", &code));
  ASSERT_EQ(code.size(), 2u);
  const size_t at = static_cast<size_t>(Big5GlyphIndex(
                        static_cast<uint16_t>(static_cast<uint8_t>(code[0]) << 8 | static_cast<uint8_t>(code[1])))) *
                    kChinGlyphBytes;
  ASSERT_LE(at + kChinGlyphBytes, font.size());
  unsigned ink = 0;  // the columns with ink, bit 15 the leftmost
  for (int r = 0; r < kGlyphRows; ++r)
    ink |= static_cast<unsigned>(static_cast<uint8_t>(font[at + 2 * r]) << 8 |
                                 static_cast<uint8_t>(font[at + 2 * r + 1]));
  ASSERT_NE(ink, 0u);
  int first = 0, last = 15, widest = 0;
  while (!(ink & (0x8000u >> first))) ++first;
  while (!(ink & (0x8000u >> last))) --last;
  for (int c = first, gap = 0; c <= last; ++c) {
    gap = ink & (0x8000u >> c) ? 0 : gap + 1;
    widest = std::max(widest, gap);
  }
  // Between two glyphs of a run the blank is first + 15 - last columns.
  EXPECT_LE(first + 15 - last, widest + 1) << "no gap between the glyphs of \"……\" wider than inside one";
  EXPECT_LE(first, 3) << "the dots start at the cell's left";
  EXPECT_GE(last, 12) << "and reach its right";
}

}  // namespace
