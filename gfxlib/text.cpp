/*
 * Draws ASCII and Big5 text at the cursor in GfxTarget, moving the cursor on after each character.
 * LoadFonts reads the ASCII glyphs whole but keeps the Chinese font file open, and GetChinGlyph
 * fetches its glyphs on demand into a cache in TextFont. The string and printf functions all end
 * in PutStr, which splits bytes into characters for PutCh.
 */
#include "gfxlib/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfxlib/big5num.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "platform/dos.h"

TextFontRec TextFont = {nullptr, -1, nullptr, {}, 0, 0, 0};

// Returns -1 on success and 0 on failure. TextFont is filled in only once everything has
// succeeded, so a failure leaves it as it was. Call FreeFonts before loading again, because the
// old pointers and file handle are overwritten.
int16_t LoadFonts() {
  uint8_t* asc = static_cast<uint8_t*>(FarAlloc(kAscBufBytes));
  if (!asc) return 0;
  int16_t fd = DosOpen("ASC8X14.FON", kOpenRead);
  if (fd < 0) {
    FarFree(asc);
    return 0;
  }
  // A short file leaves the rest of the glyphs blank (the buffer starts
  // zero-filled).
  if (DosSeek(fd, kAscFontOffset, kSeekSet) == kAscFontOffset) DosRead(fd, asc, kAscBufBytes);
  DosClose(fd);
  int16_t chin = DosOpen("CHIN16.FON", kOpenRead);
  if (chin < 0) {
    FarFree(asc);
    return 0;
  }
  uint8_t* cache = static_cast<uint8_t*>(FarAlloc(kChinCacheSlots * kChinGlyphSize));
  if (!cache) {
    DosClose(chin);
    FarFree(asc);
    return 0;
  }
  TextFont.ascBuf = asc;
  TextFont.chinFd = chin;
  TextFont.cache = cache;
  memset(TextFont.code, 0, sizeof TextFont.code);
  TextFont.count = 0;
  TextFont.next = 0;
  return -1;
}

bool FontsLoaded() { return TextFont.ascBuf != nullptr; }

void FreeFonts() {
  FarFree(TextFont.ascBuf);
  if (TextFont.chinFd >= 0) DosClose(TextFont.chinFd);
  FarFree(TextFont.cache);
  TextFont.ascBuf = nullptr;
  TextFont.chinFd = -1;
  TextFont.cache = nullptr;
  memset(TextFont.code, 0, sizeof TextFont.code);
  TextFont.count = 0;
  TextFont.next = 0;
}

int16_t Big5ToIdx(uint16_t code) {
  if (code == 0 || code == 0xFFFF) return -1;
  return static_cast<int16_t>(Big5GlyphNumber(code));
}

// Returns a cache slot, or -1 when there is no glyph. Slots are reused in loading order and a hit
// does not renew one, so a slot number holds good only until later misses come round to it.
int16_t GetChinGlyph(uint16_t code) {
  if (!TextFont.cache) return -1;
  for (uint16_t k = 0; k < TextFont.count && k < kChinCacheSlots; ++k)
    if (TextFont.code[k] == code) return static_cast<int16_t>(k);
  if (TextFont.chinFd < 0) return -1;
  int16_t g = Big5ToIdx(code);
  if (g < 0) return -1;
  uint16_t s = TextFont.next % kChinCacheSlots;
  uint8_t* slot = TextFont.cache + s * kChinGlyphSize;
  int32_t got = -1;
  if (DosSeek(TextFont.chinFd, static_cast<int32_t>(g) * kChinGlyphSize, kSeekSet) >= 0)
    got = DosRead(TextFont.chinFd, slot, kChinGlyphSize);
  // Past the end of a short font the glyph is blank, never the bytes of the
  // glyph the slot held before.
  if (got < 0) got = 0;
  if (got < kChinGlyphSize) memset(slot + got, 0, static_cast<size_t>(kChinGlyphSize - got));
  ++TextFont.reads;
  // Even a failed read is cached, as a blank, so the code is not looked up on disk again until its
  // slot is reused.
  TextFont.code[s] = code;
  TextFont.next = static_cast<uint16_t>((s + 1) % kChinCacheSlots);
  if (TextFont.count < kChinCacheSlots) ++TextFont.count;
  return static_cast<int16_t>(s);
}

void PutCh(uint16_t c) {
  int16_t x = GfxTarget.textX, y = GfxTarget.textY;
  // Only the start position is tested. Text does not wrap, so once the cursor is outside, further
  // characters neither draw nor move it.
  if (!GfxInside(x, y)) return;
  if (c >= 0x20 && c <= 0x7E) {
    // Without a font the cursor still advances 8, whereas a Chinese character without a glyph
    // leaves it in place.
    if (TextFont.ascBuf) VdCall(VdGlyph8, {x, y, DrvPtr(TextFont.ascBuf + 14 * (c - kAscFirst))});
    GfxTarget.textX = static_cast<int16_t>(static_cast<uint16_t>(x) + 8);
  } else if (c >= 0xA140) {
    int16_t s = GetChinGlyph(c);
    if (s < 0) return;
    VdCall(VdGlyph16, {x, y, DrvPtr(TextFont.cache + s * kChinGlyphSize)});
    GfxTarget.textX = static_cast<int16_t>(static_cast<uint16_t>(x) + 16);
  }
}

void PutChXY(int16_t x, int16_t y, uint16_t c) {
  GfxTarget.textX = x;
  GfxTarget.textY = y;
  PutCh(c);
}

int16_t PutStr(const char* s) {
  if (!s) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    if (*p < 0x80) {
      PutCh(*p++);
      continue;
    }
    if (!p[1]) break;  // a lead byte at the end ends the string
    // The high byte comes first: 0xA4 0x40 makes 0xA440. Both bytes are consumed even if PutCh
    // ignores the code, so a trail byte below 0x80 is not drawn as ASCII.
    PutCh(static_cast<uint16_t>(p[0] << 8 | p[1]));
    p += 2;
  }
  return 0;
}

namespace {
void DrawCut(const char* s) {
  char buf[kGPrintfBuf];
  // The cut can fall inside a two-byte character; PutStr then stops at the lone lead byte.
  size_t n = strnlen(s, kGPrintfBuf - 1);
  memcpy(buf, s, n);
  buf[n] = 0;
  PutStr(buf);
}

void VPrint(const char* format, va_list ap) {
  char buf[kGPrintfBuf];
  if (!format) return;
  // vsnprintf cuts at the buffer's end and always terminates.
  if (vsnprintf(buf, sizeof buf, format, ap) < 0) return;
  PutStr(buf);
}
}  // namespace

// The cursor moves even when s is null.
void PutStrXY(int16_t x, int16_t y, const char* s) {
  GfxTarget.textX = x;
  GfxTarget.textY = y;
  if (s) DrawCut(s);
}

void GPrintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  VPrint(format, ap);
  va_end(ap);
}

void GPrintfXY(int16_t x, int16_t y, const char* format, ...) {
  GfxTarget.textX = x;
  GfxTarget.textY = y;
  va_list ap;
  va_start(ap, format);
  VPrint(format, ap);
  va_end(ap);
}

// FreeFonts leaves the reads counter alone, so it is cleared separately.
void ResetTextForTest() {
  FreeFonts();
  TextFont.reads = 0;
}
