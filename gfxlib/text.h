// Text: 8 x 14 ASCII glyphs held in memory and 16 x 14 Big5 glyphs read from
// CHIN16.FON on demand through a cache of 512 glyphs, drawn at the text
// cursor (GfxTarget.textX, textY) in the current colour through the display
// driver's glyph entries (33 for ASCII, 32 for Big5). Text never wraps.
// The glyph layout is the font files' (tools/writers/fon.h): rows from the
// top, bit 7 of a byte the leftmost pixel, set bits drawn.
#pragma once
#include <cstdint>

// Any call that hands a text which is not a literal to GPrintf or GPrintfXY
// without arguments is warned about: text from data files is printed with
// "%s" or PutStrXY, never used as a format.
#pragma GCC diagnostic warning "-Wformat-security"

enum : int {
  kAscFirst = 32,
  kAscLast = 126,
  kAscBufBytes = 1330,   // glyphs 32..126, 14 bytes each
  kAscFontOffset = 448,  // 14 * 32
  kChinGlyphSize = 28,
  kChinCacheSlots = 512,
  kGPrintfBuf = 256,
};

// The fonts and the glyph cache.
struct TextFontRec {
  uint8_t* ascBuf;                 // the ASCII glyphs, null until loaded
  int16_t chinFd;                  // CHIN16.FON, -1 while not open
  uint8_t* cache;                  // ChinGlyphCache: 512 slots of 28 bytes
  uint16_t code[kChinCacheSlots];  // the Big5 code in each slot, 0 = empty
  uint16_t count;                  // filled slots, 0..512
  uint16_t next;                   // the next slot to fill, 0..511
  uint32_t reads;                  // glyphs read from the font (for tests)
};
extern TextFontRec TextFont;

// InitGraph's part: allocate the ASCII buffer and read glyphs 32..126 of
// ASC8X14.FON, open CHIN16.FON, allocate the cache. -1 on success, 0 on any
// failure (what was taken is given back then).
int16_t LoadFonts();
bool FontsLoaded();
// CloseGraph's part: frees the buffers, closes the font, and leaves the
// record as before LoadFonts (nothing dangles).
void FreeFonts();

int16_t Big5ToIdx(uint16_t code);
int16_t GetChinGlyph(uint16_t code);
void PutCh(uint16_t c);
void PutChXY(int16_t x, int16_t y, uint16_t c);
int16_t PutStr(const char* s);
// Text that is not a format (a data file's text): the text cursor to x, y,
// then the text as GPrintfXY would draw it, cut to 255 bytes.
void PutStrXY(int16_t x, int16_t y, const char* s);
// printf into a 256-byte buffer (longer results are cut to 255 bytes), then
// PutStr at the text cursor; GPrintfXY moves the cursor to x, y first.
void GPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GPrintfXY(int16_t x, int16_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));

void ResetTextForTest();
