// The two font files of the game's text, both headerless arrays of glyphs:
//   ASC8X14.FON  256 glyphs of 14 bytes (8 x 14, one byte a row), glyph n at
//                14 * n, n the character code;
//   CHIN16.FON   13493 glyphs of 28 bytes (16 x 14, two bytes a row, left
//                byte first), glyph n at 28 * n, n = Big5GlyphIndex(code).
// Inside a glyph the rows run from the top; bit 7 of a byte is its leftmost
// pixel. The display driver draws set bits in the current colour and leaves
// clear bits alone.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

enum : int {
  kGlyphRows = 14,
  kAscGlyphBytes = 14,
  kChinGlyphBytes = 28,
  kAscFontGlyphs = 256,
};

struct AscGlyph {
  uint8_t rows[kGlyphRows];
};
struct ChinGlyph {
  uint16_t rows[kGlyphRows];  // bit 15 the leftmost pixel
};

// File images. MakeChinFont fails when a code has no glyph number.
std::string MakeAscFont(const std::array<AscGlyph, kAscFontGlyphs>& glyphs);
bool MakeChinFont(const std::map<uint16_t, ChinGlyph>& glyphs, std::string* image);
bool WriteAscFont(const std::string& path, const std::array<AscGlyph, kAscFontGlyphs>& glyphs);
bool WriteChinFont(const std::string& path, const std::map<uint16_t, ChinGlyph>& glyphs);
// The 28 bytes of one Chinese glyph as stored in the file.
std::string ChinGlyphBytes(const ChinGlyph& g);

// Fitting a 16-row glyph of a source font into 14 rows: a glyph whose ink
// spans at most 14 rows is moved as a whole (its rows kept as they are, the
// window starting at `preferTop` where the ink allows); a taller one first
// loses its blank outer rows, then adjacent rows are merged (OR) where they
// differ least, which for most characters only shortens vertical strokes.
void FitRows16To14(const uint32_t in[16], int preferTop, uint32_t out[kGlyphRows]);
AscGlyph FitAscGlyph(const uint8_t rows16[16]);
ChinGlyph FitChinGlyph(const uint16_t rows16[16]);

// A narrow (8 x 16) source glyph in the wide cell of CHIN16.FON, rows in
// the high byte of each word as ParseUnifontLine gives them. Marks that join
// their neighbours in a run (the ellipses U+2025 and U+2026, the dashes
// U+2014, U+2015 and U+2500) are stretched across the cell, each column
// doubled, so that "……" reads as one line of dots; every other narrow
// glyph sits in the middle of the cell.
void WidenNarrowGlyph(uint32_t cp, const uint16_t narrow[16], uint16_t wide[16]);

// One line of a Unifont .hex file: "XXXX:" then 32 hex digits (8 x 16) or
// 64 (16 x 16). Narrow glyphs come back in the high byte of each row word,
// with *wide = false.
bool ParseUnifontLine(const std::string& line, uint32_t* cp, uint16_t rows[16], bool* wide);

// Every glyph of a Unifont .hex text ('#' starts a comment line), by code
// point (a later line wins). False, with "file:line: not a glyph line" in
// *err, at the first line that is none.
struct UnifontGlyph {
  uint16_t Rows[16];
  bool Wide;
};
bool ParseUnifontText(const std::string& text, const std::string& file,
                      std::unordered_map<uint32_t, UnifontGlyph>* font, std::string* err);
// The same from a file ("cannot read PATH" when it cannot be read).
bool ReadUnifontFile(const std::string& path, std::unordered_map<uint32_t, UnifontGlyph>* font, std::string* err);

// Writes bytes to a file; false on any failure.
bool WriteBytesToFile(const std::string& path, const std::string& bytes);
