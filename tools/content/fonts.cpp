// Content kind "fonts": ASC8X14.FON and CHIN16.FON from a Unifont .hex file
// (the source), each Big5 character of the checked table drawn with the
// Unifont glyph of its Unicode character, fitted into 14 rows.
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>

#include "tools/content/contentc.h"
#include "tools/writers/big5.h"
#include "tools/writers/fon.h"

namespace {

// Both fonts are completed in memory before either is written, so a missing glyph or table leaves
// no new output.
int BuildFonts(const std::string& source, const std::string& outDir) {
  std::string err;
  std::unordered_map<uint32_t, UnifontGlyph> font;
  if (!ReadUnifontFile(source, &font, &err)) {
    fprintf(stderr, "fonts: %s\n", err.c_str());
    return 1;
  }

  // Codes outside the printable range filled below keep their value-initialised glyph.
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (uint32_t c = 0x20; c <= 0x7E; ++c) {
    auto it = font.find(c);
    if (it == font.end() || it->second.Wide) {
      fprintf(stderr, "fonts: no narrow glyph for U+%04X\n", c);
      return 1;
    }
    uint8_t rows[16];
    // A narrow glyph's eight pixels sit in the high byte of its 16-bit row, so 0x1800 becomes
    // 0x18; a wide glyph would lose its right half here, hence the refusal above.
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<uint8_t>(it->second.Rows[r] >> 8);
    asc[c] = FitAscGlyph(rows);
  }

  const auto& table = Big5Table();
  if (table.empty()) {
    fprintf(stderr, "fonts: the BIG5 converter of the C library is missing\n");
    return 1;
  }
  std::map<uint16_t, ChinGlyph> chin;
  // Counted rather than returned at once, so a single run reports every character the font lacks.
  int missing = 0;
  for (const Big5Entry& e : table) {
    auto it = font.find(static_cast<uint32_t>(e.cp));
    if (it == font.end()) {
      fprintf(stderr, "fonts: no glyph for U+%04X (Big5 %04X)\n", static_cast<unsigned>(e.cp), e.code);
      ++missing;
      continue;
    }
    uint16_t rows[16];
    if (it->second.Wide) {
      for (int r = 0; r < 16; ++r) rows[r] = it->second.Rows[r];
    } else {
      // Narrow glyphs fill only half the cell width and are widened first, so FitChinGlyph gets
      // 16-pixel rows either way.
      WidenNarrowGlyph(static_cast<uint32_t>(e.cp), it->second.Rows, rows);
    }
    chin[e.code] = FitChinGlyph(rows);
  }
  if (missing) return 1;

  // The second font is not attempted when the first fails.
  if (!WriteAscFont(outDir + "/ASC8X14.FON", asc) || !WriteChinFont(outDir + "/CHIN16.FON", chin)) {
    fprintf(stderr, "fonts: cannot write the font files in %s\n", outDir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("fonts", BuildFonts);
