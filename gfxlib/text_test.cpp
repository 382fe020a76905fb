/*
 * Tests text drawing from the Big5 index up to formatted strings, mostly by counting the driver's
 * glyph calls in the trace and checking their arguments, and by looking into TextFont for slots
 * and read counts. The fixture has written both fonts and entered mode 19, so a test starts with
 * the fonts loaded. A test that changes a font file or wants a failing load therefore calls
 * ResetTextForTest before LoadFonts. Trace() comes just before the drawing under test, so that
 * earlier glyphs are not counted.
 */
#include "gfxlib/text.h"

#include <functional>

#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/support/fixtures/text_fixture.h"

namespace {

using TextTest = GfxTextFixture;

// Needs no fonts, as the index is worked out from the code alone. A lead byte covers 157 codes:
// trail bytes 40..7E (63), then A1..FE (94). A3DF is 2 * 157 + 63 + 62 = 439, and F9D4 is 5842 +
// 48 * 157 + 63 + 51 = 13492. Index 440 lies between the results for A3DF and A440 and is the
// result of neither.
TEST(Big5ToIdx, BoundariesAndAgreementWithTheFontWriter) {
  struct Case {
    uint16_t code;
    int16_t idx;
  } cases[] = {
      {0xA140, 0},  {0xA440, 441}, {0xC940, 5842}, {0xF9D4, 13492}, {0xF9D5, -1},   {0xA3E0, -1},
      {0xA17F, -1}, {0xA1A0, -1},  {0xC6A1, -1},   {0xC6FE, -1},    {0xC67E, 5841}, {0xA3DF, 439},
      {0x0000, -1}, {0xFFFF, -1},  {0xA13F, -1},   {0x8140, -1},    {0xA0FE, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Big5ToIdx(c.code), c.idx) << std::hex << c.code;
  // The library and the writer that lays out CHIN16.FON must agree on every
  // code.
  for (uint32_t c = 0; c <= 0xFFFF; ++c)
    ASSERT_EQ(Big5ToIdx(static_cast<uint16_t>(c)), Big5GlyphIndex(static_cast<uint16_t>(c))) << std::hex << c;
}

// failAlloc 1 makes the first allocation fail (the ASCII buffer), 2 the second (the cache), and 0
// forces no failure.
TEST_F(TextTest, FontLoadFailuresGiveEverythingBack) {
  struct Case {
    const char* name;
    const char* remove;
    int failAlloc;
  } cases[] = {
      {"no ASCII font", "ASC8X14.FON", 0},
      {"no Chinese font", "CHIN16.FON", 0},
      {"no ASCII buffer", nullptr, 1},
      {"no glyph cache", nullptr, 2},
  };
  for (const Case& c : cases) {
    ResetTextForTest();
    // Written again for each case, since an earlier one may have removed a font.
    WriteFixtureFonts(dir_);
    if (c.remove) remove(dir_.File(c.remove).c_str());
    // Counted after the reset and before the load, so memory or a file kept by a failed LoadFonts
    // shows as a difference.
    int live = FarLiveCount(), open = DosOpenCount();
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(LoadFonts(), 0) << c.name;
    FarFailAfter(0);
    EXPECT_FALSE(FontsLoaded()) << c.name;
    EXPECT_EQ(FarLiveCount(), live) << c.name;
    EXPECT_EQ(DosOpenCount(), open) << c.name;
    EXPECT_EQ(GetChinGlyph(0xA440), -1) << c.name;
  }
}

// Checks the same two glyphs twice: the bytes handed to the driver, then the pixels it set. Row 0
// of 'A' is 65 * 7 + 1 = 456, cut to C8 hex, so in row 20 the pixels x = 10, 11 and 14 have colour
// 42 and the other five do not.
TEST_F(TextTest, GlyphsReachTheDriverAndLandOnTheScreen) {
  SetCol(42);
  Trace();
  GPrintfXY(10, 20, "A%c", 0);  // the formatted 0 ends the text
  PutChXY(30, 40, 0xA440);
  auto asc = Calls(VdGlyph8), chin = Calls(VdGlyph16);
  ASSERT_EQ(asc.size(), 1u);
  ASSERT_EQ(chin.size(), 1u);
  EXPECT_EQ(asc[0].args[0], 10);
  EXPECT_EQ(asc[0].args[1], 20);
  AscGlyph a = FixAscGlyph('A');
  EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t*>(asc[0].args[2]), a.rows, 14), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chin[0].args[2]), 28), ChinGlyphBytes(FixChinGlyph(0xA440)));
  // PutChXY moved the cursor to 30 and the glyph advanced it by 16.
  EXPECT_EQ(GfxTarget.textX, 46);
  // Pixels: set bits in the current colour, bit 7 leftmost, rows from the top.
  const uint8_t* v = VgaMem();
  ChinGlyph g = FixChinGlyph(0xA440);
  for (int r = 0; r < kGlyphRows; ++r) {
    for (int c = 0; c < 8; ++c)
      ASSERT_EQ(v[(20 + r) * 320 + 10 + c] == 42, ((a.rows[r] >> (7 - c)) & 1) != 0) << r << c;
    for (int c = 0; c < 16; ++c)
      ASSERT_EQ(v[(40 + r) * 320 + 30 + c] == 42, ((g.rows[r] >> (15 - c)) & 1) != 0) << r << c;
  }
}

// endX shows whether a skipped character still moved the cursor. At x = 312 one ASCII glyph ends
// exactly at 320 and the next is dropped without an advance. In A1 3F and 81 40 the second bytes
// alone would be '?' and '@', so zero glyphs means that a bad pair is consumed whole. Literals are
// split after an escape where the next letter would be read as another hex digit.
TEST_F(TextTest, CursorAndWhatDrawsNothing) {
  struct Case {
    const char* name;
    int16_t x, y;
    std::string text;
    int glyphs;  // entry 32 and 33 calls
    int16_t endX;
  } cases[] = {
      {"edge drops the second", 312, 0, "AB", 1, 320},
      {"dropped line stays dropped", 312, 0,
       "AB\xA4\x40"
       "CD",
       1, 320},
      {"newline and tab", 0, 0, "A\n\tB", 2, 16},
      {"DEL and codes below the Big5 range", 0, 0, std::string("\x7F") + "\xA1\x3F" + "\x81\x40", 0, 0},
      {"lead byte at the end", 0, 0, "AB\xA4", 2, 16},
      {"code without a glyph", 0, 0,
       "\xA3\xE0"
       "A",
       1, 8},
      {"start left of the target", -1, 0, "AB", 0, -1},
      {"start below the target", 0, 200, "AB", 0, 0},
      {"glyph may reach past the bottom", 0, 199, "A", 1, 8},
  };
  for (const Case& c : cases) {
    Trace();
    GPrintfXY(c.x, c.y, "%s", c.text.c_str());
    EXPECT_EQ(static_cast<int>(Calls(VdGlyph16).size() + Calls(VdGlyph8).size()), c.glyphs) << c.name;
    EXPECT_EQ(GfxTarget.textX, c.endX) << c.name;
  }
}

// Slots are replaced in the order they were filled, not by last use. The character first sits in
// slot 0 and 511 others fill slots 1..511, which brings next back to 0.
TEST_F(TextTest, CacheReadsEachGlyphOnceUntilItIsReplaced) {
  const uint16_t first = 0xA140;
  std::vector<uint16_t> others = GlyphCodes(512, 0xA440);
  PutChXY(0, 0, first);
  PutChXY(0, 0, first);
  EXPECT_EQ(TextFont.reads, 1u);
  EXPECT_EQ(GetChinGlyph(first), 0);
  for (size_t i = 0; i < 511; ++i) PutChXY(0, 0, others[i]);
  EXPECT_EQ(TextFont.count, 512);
  EXPECT_EQ(TextFont.next, 0);
  EXPECT_EQ(TextFont.reads, 512u);
  // A hit returns the slot without a read and does not make the glyph younger: slot 0 is still the
  // next to go.
  EXPECT_EQ(GetChinGlyph(first), 0);  // still held
  EXPECT_EQ(TextFont.reads, 512u);
  PutChXY(0, 0, others[511]);  // the 512th other character takes the oldest slot
  EXPECT_EQ(TextFont.code[0], others[511]);
  EXPECT_EQ(TextFont.reads, 513u);
  Trace();
  // Reading first again puts it in slot 1, in place of others[0].
  PutChXY(0, 0, first);
  EXPECT_EQ(TextFont.reads, 514u);
  EXPECT_EQ(TextFont.code[1], first);
  auto chin = Calls(VdGlyph16);
  ASSERT_EQ(chin.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chin[0].args[2]), 28), ChinGlyphBytes(FixChinGlyph(first)));
}

// A glyph that cannot be read still takes a slot, so 511 such codes fill slots 1..511 and the next
// one lands on the real glyph in slot 0. Bytes left over from that glyph would show here.
TEST_F(TextTest, ShortFontGivesBlankGlyphsNotOldOnes) {
  // CHIN16.FON cut after its first 100 glyphs and a half.
  std::string font = ReadFileBytes(dir_.File("CHIN16.FON"));
  WriteFileBytes(dir_.File("CHIN16.FON"), font.substr(0, 100 * 28 + 14));
  ResetTextForTest();
  ASSERT_EQ(LoadFonts(), -1);
  std::vector<uint16_t> codes = GlyphCodes(513, 0xA440);  // all past the cut
  uint16_t inside = 0xA140;
  PutChXY(0, 0, inside);  // slot 0 holds a real glyph
  for (size_t i = 0; i < 511; ++i) GetChinGlyph(codes[i]);
  int16_t s = GetChinGlyph(codes[511]);  // replaces slot 0
  ASSERT_EQ(s, 0);
  std::string slot(reinterpret_cast<const char*>(TextFont.cache), 28);
  EXPECT_EQ(slot, std::string(28, '\0'));
  // Glyph 100 lies half inside the file: its first 14 bytes are read, the
  // rest is blank.
  uint16_t half = GlyphCodes(101, 0xA140)[100];
  // Glyph 100 starts at byte 2800 and the file ends at 2814, so this index is what puts the cut in
  // its middle.
  ASSERT_EQ(Big5ToIdx(half), 100);
  s = GetChinGlyph(half);
  std::string got(reinterpret_cast<const char*>(TextFont.cache + s * 28), 28);
  EXPECT_EQ(got, ChinGlyphBytes(FixChinGlyph(half)).substr(0, 14) + std::string(14, '\0'));
}

TEST_F(TextTest, FormattedTextIsCutToTheBuffer) {
  // A wide virtual screen so that no glyph is dropped at the edge.
  std::vector<uint8_t> pix(4096 * 14);
  // 255 glyphs need 255 * 8 = 2040 pixels; a 320-pixel row would stop at 40 glyphs and hide the
  // cut.
  VScr wide{pix.data(), 4096, 4096, 14};
  uint16_t prev = SetVScr(&wide);
  SetDrawVScr(1);
  ASSERT_EQ(GetScrW(), 4096);
  std::string longText(400, 'x');
  struct Case {
    const char* name;
    std::function<void()> draw;
    int glyphs;
  } cases[] = {
      {"GPrintfXY", [&] { GPrintfXY(0, 0, "%s", longText.c_str()); }, 255},
      {"GPrintf", [&] { GPrintf("%s%s", longText.c_str(), "yy"); }, 255},
      {"PutStrXY", [&] { PutStrXY(0, 0, longText.c_str()); }, 255},
      {"exactly 255", [&] { GPrintfXY(0, 0, "%.255s", longText.c_str()); }, 255},
      {"data text with format signs", [&] { PutStrXY(0, 0, "%s%n%d%%"); }, 8},
  };
  for (const Case& c : cases) {
    // GPrintf draws wherever the cursor stands, so each case starts from the corner.
    GfxTarget.textX = 0;
    GfxTarget.textY = 0;
    Trace();
    c.draw();
    EXPECT_EQ(static_cast<int>(Calls(VdGlyph8).size()), c.glyphs) << c.name;
  }
  // A Big5 character cut in half at the end is dropped, not misread.
  std::string big5Text(254, 'x');
  // 254 + 2 bytes are one too many, so the cut leaves the lead byte A4 without its 40.
  big5Text += "\xA4\x40";
  Trace();
  GPrintfXY(0, 0, "%s", big5Text.c_str());
  EXPECT_EQ(Calls(VdGlyph8).size(), 254u);
  EXPECT_TRUE(Calls(VdGlyph16).empty());
  // wide and pix are locals, so the drawing target must leave them before the test returns.
  SetDrawVScr(0);
  SetVScr(prev);
}

// With the fonts freed, even codes that have glyphs draw nothing, and GetChinGlyph gives -1
// instead of a slot.
TEST_F(TextTest, ClosedFontDrawsNothing) {
  FreeFonts();
  FreeFonts();  // twice is harmless
  Trace();
  GPrintfXY(0, 0, "A\xA4\x40");
  EXPECT_TRUE(Calls(VdGlyph16).empty());
  EXPECT_TRUE(Calls(VdGlyph8).empty());
  EXPECT_EQ(GetChinGlyph(0xA440), -1);
  EXPECT_EQ(PutStr(nullptr), 0);
}

}  // namespace
