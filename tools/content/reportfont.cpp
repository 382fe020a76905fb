// Content kind "reportfont": the window's own font for its report of a
// chain that failed, from a Unifont .hex file: the C++ source of
// kReportFont, the 95 narrow glyphs of the printable ASCII characters
// (8 x 16, one byte a row, bit 7 leftmost). The window draws with it even
// when the game folder's fonts are the files that failed.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/fon.h"

namespace {

constexpr uint32_t kFirst = 0x20, kLast = 0x7E;

int BuildReportFont(const std::string& source, const std::string& outDir) {
  std::ifstream in(source);
  if (!in) {
    fprintf(stderr, "reportfont: cannot read %s\n", source.c_str());
    return 1;
  }
  uint16_t glyphs[kLast - kFirst + 1][16] = {};
  bool seen[kLast - kFirst + 1] = {};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    uint32_t cp;
    uint16_t rows[16];
    bool wide;
    if (!ParseUnifontLine(line, &cp, rows, &wide)) {
      fprintf(stderr, "reportfont: %s:%d: not a glyph line\n", source.c_str(), lineNo);
      return 1;
    }
    if (cp < kFirst || cp > kLast || wide) continue;
    for (int r = 0; r < 16; ++r) glyphs[cp - kFirst][r] = rows[r];
    seen[cp - kFirst] = true;
  }
  std::string cpp =
      "// Made by the build from GNU Unifont: the window's report font.\n"
      "#include \"platform/frontend/frontend.h\"\n\n"
      "const uint8_t kReportFont[kReportGlyphs][16] = {\n";
  for (uint32_t c = kFirst; c <= kLast; ++c) {
    if (!seen[c - kFirst]) {
      fprintf(stderr, "reportfont: no narrow glyph for U+%04X\n", c);
      return 1;
    }
    cpp += "    {";
    for (int r = 0; r < 16; ++r) {
      char b[8];
      snprintf(b, sizeof b, "%s0x%02X", r ? ", " : "", glyphs[c - kFirst][r] >> 8);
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
