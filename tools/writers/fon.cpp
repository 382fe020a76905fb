/*
 * Builds the two glyph array files and converts 16-row source glyphs into their 14-row cells.
 * Source text is parsed line by line into row words; narrow glyphs can be widened, and the fitting
 * step then reduces 16 rows to 14. The fitted glyphs go into an in-memory image, which is written
 * whole. Both glyph widths share one fitting routine that works on 32-bit rows.
 */
#include "tools/writers/fon.h"

#include <bit>
#include <cstdio>
#include <vector>

#include "tools/writers/big5.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/srcline.h"

std::string MakeAscFont(const std::array<AscGlyph, kAscFontGlyphs>& glyphs) {
  std::string out;
  out.reserve(kAscFontGlyphs * kAscGlyphBytes);
  for (const AscGlyph& g : glyphs)
    for (uint8_t r : g.rows) out.push_back(static_cast<char>(r));
  return out;
}

std::string ChinGlyphBytes(const ChinGlyph& g) {
  std::string out;
  for (uint16_t r : g.rows) {
    // The high byte goes first whatever the host's byte order: 0x8001 is stored as 80 01.
    out.push_back(static_cast<char>(r >> 8));
    out.push_back(static_cast<char>(r & 0xFF));
  }
  return out;
}

bool MakeChinFont(const std::map<uint16_t, ChinGlyph>& glyphs, std::string* image) {
  // The image has its full size from the start, so codes left out of the map stay blank glyphs.
  std::string out(static_cast<size_t>(kChinGlyphCount) * kChinGlyphBytes, '\0');
  for (const auto& [code, g] : glyphs) {
    int n = Big5GlyphIndex(code);
    // One code without a number fails the whole font, and *image keeps its old content.
    if (n < 0) return false;
    out.replace(static_cast<size_t>(n) * kChinGlyphBytes, kChinGlyphBytes, ChinGlyphBytes(g));
  }
  *image = std::move(out);
  return true;
}

bool WriteAscFont(const std::string& path, const std::array<AscGlyph, kAscFontGlyphs>& glyphs) {
  return WriteBytesFile(path, MakeAscFont(glyphs));
}

bool WriteChinFont(const std::string& path, const std::map<uint16_t, ChinGlyph>& glyphs) {
  std::string image;
  return MakeChinFont(glyphs, &image) && WriteBytesFile(path, image);
}

void FitRows16To14(const uint32_t in[16], int preferTop, uint32_t out[kGlyphRows]) {
  int t = 0, b = 15;
  while (t < 16 && in[t] == 0) ++t;
  for (int i = 0; i < kGlyphRows; ++i) out[i] = 0;
  if (t == 16) return;
  while (in[b] == 0) --b;
  if (b - t + 1 <= kGlyphRows) {
    // The window may start no earlier than lo, or the last ink row is lost, and no later than hi,
    // or it skips the first ink row or reads past row 15. Ink in rows 3 to 15 gives lo = hi = 2,
    // so a preferred start of 1 becomes 2.
    int lo = b - (kGlyphRows - 1) > 0 ? b - (kGlyphRows - 1) : 0;
    int hi = t < 16 - kGlyphRows ? t : 16 - kGlyphRows;
    int start = preferTop < lo ? lo : preferTop > hi ? hi : preferTop;
    for (int i = 0; i < kGlyphRows; ++i) out[i] = in[start + i];
    return;
  }
  // Only 15 or 16 rows reach this point, so one or two merges are enough.
  std::vector<uint32_t> rows(in + t, in + b + 1);
  while (rows.size() > static_cast<size_t>(kGlyphRows)) {
    // The adjacent pair that differs least; among equals the one nearest
    // the middle, so the glyph shrinks evenly.
    size_t best = 0;
    int bestCost = 1 << 30, bestDist = 1 << 30;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      // The cost is the number of pixels in which the two rows differ.
      int cost = std::popcount(rows[i] ^ rows[i + 1]);
      // Twice the distance from the pair's centre to the glyph's middle, which avoids halves: with
      // 16 rows, the pair at i = 7 gives 15 - 15 = 0.
      int dist = static_cast<int>(2 * i + 1) - static_cast<int>(rows.size() - 1);
      if (dist < 0) dist = -dist;
      if (cost < bestCost || (cost == bestCost && dist < bestDist)) {
        best = i, bestCost = cost, bestDist = dist;
      }
    }
    // OR keeps the ink of both rows; dropping one could erase a thin horizontal stroke.
    rows[best] |= rows[best + 1];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
  for (int i = 0; i < kGlyphRows; ++i) out[i] = rows[static_cast<size_t>(i)];
}

AscGlyph FitAscGlyph(const uint8_t rows16[16]) {
  uint32_t in[16], out[kGlyphRows];
  for (int i = 0; i < 16; ++i) in[i] = rows16[i];
  FitRows16To14(in, 2, out);
  AscGlyph g;
  // Output rows are copies or ORs of 8-bit input rows, so the narrowing loses nothing.
  for (int i = 0; i < kGlyphRows; ++i) g.rows[i] = static_cast<uint8_t>(out[i]);
  return g;
}

void WidenNarrowGlyph(uint32_t cp, const uint16_t narrow[16], uint16_t wide[16]) {
  const bool joins = cp == 0x2025 || cp == 0x2026 || cp == 0x2014 || cp == 0x2015 || cp == 0x2500;
  for (int r = 0; r < 16; ++r) {
    const unsigned bits = narrow[r] >> 8;
    if (!joins) {
      // Centres the 8 pixels in columns 4 to 11: 0x81 becomes 0x0810.
      wide[r] = static_cast<uint16_t>(bits << 4);
      continue;
    }
    unsigned w = 0;
    // Source column b fills columns 2b and 2b + 1: 0x49 becomes 0x30C3.
    for (int b = 0; b < 8; ++b)
      if (bits & (0x80u >> b)) w |= 0xC000u >> (2 * b);
    wide[r] = static_cast<uint16_t>(w);
  }
}

ChinGlyph FitChinGlyph(const uint16_t rows16[16]) {
  uint32_t in[16], out[kGlyphRows];
  for (int i = 0; i < 16; ++i) in[i] = rows16[i];
  FitRows16To14(in, 1, out);
  ChinGlyph g;
  for (int i = 0; i < kGlyphRows; ++i) g.rows[i] = static_cast<uint16_t>(out[i]);
  return g;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// All checks come before the first store, so the outputs are unchanged when the line is rejected.
bool ParseUnifontLine(const std::string& line, uint32_t* cp, uint16_t rows[16], bool* wide) {
  size_t colon = line.find(':');
  // One to six digits are accepted, so the value fits in 24 bits and cannot overflow.
  if (colon == std::string::npos || colon == 0 || colon > 6) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < colon; ++i) {
    int d = HexDigit(line[i]);
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  std::string hex = line.substr(colon + 1);
  while (!hex.empty() && (hex.back() == '\r' || hex.back() == '\n' || hex.back() == ' ')) hex.pop_back();
  if (hex.size() != 32 && hex.size() != 64) return false;
  for (char c : hex)
    if (HexDigit(c) < 0) return false;
  *wide = hex.size() == 64;
  int digits = *wide ? 4 : 2;
  for (int r = 0; r < 16; ++r) {
    uint32_t w = 0;
    for (int k = 0; k < digits; ++k)
      w = w << 4 | static_cast<uint32_t>(HexDigit(hex[static_cast<size_t>(r * digits + k)]));
    // A narrow row "18" becomes 0x1800, so bit 15 is the leftmost pixel in both widths.
    rows[r] = static_cast<uint16_t>(*wide ? w : w << 8);
  }
  *cp = v;
  return true;
}

bool ParseUnifontText(const std::string& text, const std::string& file,
                      std::unordered_map<uint32_t, UnifontGlyph>* font, std::string* err) {
  SrcText src(text, file, SrcComment::kLineStart);
  for (SrcLine l; NextSrcLine(src, &l);) {
    uint32_t cp;
    UnifontGlyph g;
    // Glyphs from earlier lines stay in the map after a failure, and the map is not cleared at the
    // start, so several texts can be loaded into it.
    if (!ParseUnifontLine(l.Text, &cp, g.Rows, &g.Wide)) return SrcFail(l, "not a glyph line", err);
    (*font)[cp] = g;
  }
  return true;
}

bool ReadUnifontFile(const std::string& path, std::unordered_map<uint32_t, UnifontGlyph>* font, std::string* err) {
  std::string text;
  if (ReadBytesFile(path, &text)) return ParseUnifontText(text, path, font, err);
  *err = "cannot read " + path;
  return false;
}
