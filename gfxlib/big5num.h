// The numbering of the Chinese font: where the glyph of a Big5 code lies in
// CHIN16.FON. Three ranges of lead bytes, 157 codes a lead byte (trail bytes
// 0x40..0x7E and 0xA1..0xFE): symbols A140..A3DF from 0, frequent characters
// A440..C67E from 441, less frequent ones C940..F9D4 from 5842. -1 for any
// other code. The font writer and the text library share it.
#pragma once
#include <cstdint>

inline int Big5GlyphNumber(uint16_t code) {
  unsigned t = code & 0xFF, l = code >> 8, tt;
  if (t >= 0x40 && t <= 0x7E)
    tt = t - 0x40;
  else if (t >= 0xA1 && t <= 0xFE)
    tt = t - 0x62;
  else
    return -1;
  if (code >= 0xA140 && code < 0xA3E0) return static_cast<int>((l - 0xA1) * 157 + tt);
  if (code >= 0xA440 && code < 0xC67F) return static_cast<int>((l - 0xA4) * 157 + tt + 441);
  if (code >= 0xC940 && code < 0xF9D5) return static_cast<int>((l - 0xC9) * 157 + tt + 5842);
  return -1;
}
