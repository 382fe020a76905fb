// Content kind "reportfont": the window's own font for its report of a
// chain that failed, from a Unifont .hex file: the C++ source of
// kReportFont, the 95 narrow glyphs of the printable ASCII characters
// (8 x 16, one byte a row, bit 7 leftmost). The window draws with it even
// when the game folder's fonts are the files that failed.
#include <cstdio>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/fon.h"

namespace {

constexpr uint32_t kFirst = 0x20, kLast = 0x7E;

int BuildReportFont(const std::string& source, const std::string& outDir) {
  std::string err;
  std::unordered_map<uint32_t, UnifontGlyph> font;
  if (!ReadUnifontFile(source, &font, &err)) {
    fprintf(stderr, "reportfont: %s\n", err.c_str());
    return 1;
  }
  std::string cpp =
      "// Made by the build from GNU Unifont: the window's report font.\n"
      "#include \"host/frontend.h\"\n\n"
      "const uint8_t kReportFont[kReportGlyphs][16] = {\n";
  for (uint32_t c = kFirst; c <= kLast; ++c) {
    auto it = font.find(c);
    if (it == font.end() || it->second.Wide) {
      fprintf(stderr, "reportfont: no narrow glyph for U+%04X\n", c);
      return 1;
    }
    cpp += "    {";
    for (int r = 0; r < 16; ++r) {
      char b[8];
      snprintf(b, sizeof b, "%s0x%02X", r ? ", " : "", it->second.Rows[r] >> 8);
      cpp += b;
    }
    cpp += "},\n";
  }
  cpp += "};\n";
  const std::string out = outDir + "/reportfont.cpp";
  if (!WriteBytesFile(out, cpp)) {
    fprintf(stderr, "reportfont: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("reportfont", BuildReportFont);
