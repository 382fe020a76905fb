// The Big5 <-> Unicode table of the game's text, built from the host C
// library's BIG5 converter and checked on the way: every code kept lies in a
// range that CHIN16.FON has a glyph for (see Big5GlyphIndex), converts to one
// Unicode character and back, and every Unicode character has exactly one
// code. Text written into data files goes through Utf8ToBig5, which refuses
// what it cannot map instead of guessing, so a build with an unmappable
// character fails.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One table entry: Big5 code (lead byte * 256 + trail byte) and its character.
struct Big5Entry {
  uint16_t code;
  char32_t cp;
};

// The whole table in ascending code order; empty when the converter is
// missing (then every conversion below fails).
const std::vector<Big5Entry>& Big5Table();

// The glyph number of a code in CHIN16.FON (0 to 13492), -1 for none:
// trail bytes 0x40-0x7E and 0xA1-0xFE, lead ranges 0xA140-0xA3DF,
// 0xA440-0xC67E and 0xC940-0xF9D4.
int Big5GlyphIndex(uint16_t code);
enum : int { kChinGlyphCount = 13493 };

bool Big5ToUnicode(uint16_t code, char32_t* cp);
bool UnicodeToBig5(char32_t cp, uint16_t* code);

// UTF-8 text to the game's byte text: ASCII (below 0x80) as one byte, every
// other character as its two Big5 bytes. Fails on malformed UTF-8 or on any
// character the table lacks (no transliteration); *big5 is left unchanged
// then. `bad`, when given, receives the offending character (0 for
// malformed input).
bool Utf8ToBig5(const std::string& utf8, std::string* big5, char32_t* bad = nullptr);
// The reverse, for tools and tests: fails on a lead byte without trail byte
// or a code the table lacks.
bool Big5ToUtf8(const std::string& big5, std::string* utf8);
// Appends the UTF-8 form of one character.
void AppendUtf8(char32_t cp, std::string* out);
