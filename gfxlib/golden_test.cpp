// A golden frame of a whole screen the way the programs build one: bars, a
// frame, an image, ASCII and Big5 text through the fonts and the glyph
// cache, and the software cursor over the text, moved there by the mouse.
// The fonts are written by our font writer from small glyph drawings, so the
// picture shows readable letters and characters.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/png.h"
#include "tests/support/fixtures/gfx_testenv.h"
#include "tests/support/writers.h"

namespace {

// Glyph drawings: one string a row from the top, '#' a set pixel. Rows not
// given are blank.
struct AscArt {
  char c;
  const char* rows[kGlyphRows];
};
// clang-format off
const AscArt kAscArt[] = {
    {'M', {"", "##....##", "###..###", "########", "##.##.##", "##.##.##", "##....##",
           "##....##", "##....##", "##....##", "##....##"}},
    {'I', {"", "..####..", "...##...", "...##...", "...##...", "...##...", "...##...",
           "...##...", "...##...", "...##...", "..####.."}},
    {'R', {"", "######..", "##...##.", "##...##.", "##...##.", "######..", "####....",
           "##.##...", "##..##..", "##...##.", "##...##."}},
    {'E', {"", "#######.", "##......", "##......", "##......", "######..", "##......",
           "##......", "##......", "##......", "#######."}},
    {'L', {"", "##......", "##......", "##......", "##......", "##......", "##......",
           "##......", "##......", "##......", "#######."}},
    {'1', {"", "...##...", "..###...", ".####...", "...##...", "...##...", "...##...",
           "...##...", "...##...", "...##...", ".######."}},
    {'0', {"", "..####..", ".##..##.", "##....##", "##...###", "##..#.##", "##.#..##",
           "###...##", "##....##", ".##..##.", "..####.."}},
};
// clang-format on

struct ChinArt {
  char32_t cp;
  const char* rows[kGlyphRows];
};
// clang-format off
const ChinArt kChinArt[] = {
    {U'一', {"", "", "", "", "", "", "###############."}},
    {U'二', {"", "", "..###########...", "", "", "", "", "", "", "",
             "################"}},
    {U'三', {"", ".#############..", "", "", "", "", "..###########...", "", "", "", "",
             "", "################"}},
    {U'十', {".......##.......", ".......##.......", ".......##.......", ".......##.......",
             "################", ".......##.......", ".......##.......", ".......##.......",
             ".......##.......", ".......##.......", ".......##.......", ".......##.......",
             ".......##.......", ".......##......."}},
    {U'口', {"", "", "##############..", "##..........##..", "##..........##..",
             "##..........##..", "##..........##..", "##..........##..", "##..........##..",
             "##..........##..", "##############..", "##..........##.."}},
    {U'田', {"", "##############..", "##.....##....##.", "##.....##....##.", "##.....##....##.",
             "##.....##....##.", "##############..", "##.....##....##.", "##.....##....##.",
             "##.....##....##.", "##.....##....##.", "##############..", "##..........##.."}},
};
// clang-format on

AscGlyph AscFromArt(const AscArt& a) {
  AscGlyph g{};
  for (int r = 0; r < kGlyphRows; ++r)
    for (int x = 0; a.rows[r] && a.rows[r][x] && x < 8; ++x)
      if (a.rows[r][x] == '#') g.rows[r] = static_cast<uint8_t>(g.rows[r] | 0x80 >> x);
  return g;
}

ChinGlyph ChinFromArt(const ChinArt& a) {
  ChinGlyph g{};
  for (int r = 0; r < kGlyphRows; ++r)
    for (int x = 0; a.rows[r] && a.rows[r][x] && x < 16; ++x)
      if (a.rows[r][x] == '#') g.rows[r] = static_cast<uint16_t>(g.rows[r] | 0x8000 >> x);
  return g;
}

bool ArtPixel(const char* const rows[kGlyphRows], int x, int y) {
  const char* row = rows[y];
  if (!row) return false;
  for (int i = 0; i <= x; ++i)
    if (!row[i]) return false;
  return row[x] == '#';
}

// The Big5 bytes of a character of the drawings.
std::string Big5Of(char32_t cp) {
  uint16_t code = 0;
  if (!UnicodeToBig5(cp, &code)) return "";
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool WriteArtFonts() {
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (const AscArt& a : kAscArt) asc[static_cast<unsigned char>(a.c)] = AscFromArt(a);
  std::map<uint16_t, ChinGlyph> chin;
  for (const ChinArt& a : kChinArt) {
    uint16_t code = 0;
    if (!UnicodeToBig5(a.cp, &code)) return false;
    chin[code] = ChinFromArt(a);
  }
  return WriteAscFont("ASC8X14.FON", asc) && WriteChinFont("CHIN16.FON", chin);
}

uint8_t Px(int x, int y) { return Machine().vram[y * 320 + x]; }

enum : int16_t {
  kSky = 1,     // dark blue
  kPanel = 8,   // dark grey
  kFrame = 14,  // yellow
  kInk = 15,    // white
  kRed = 12,
};

TEST(GoldenFrame, TextImagesAndTheCursor) {
  TempDir dir;
  ResetMachineForTest();
  InputResetForTest();
  ResetGfxForTest();
  ResetCursorForTest();
  Machine().mousePresent = 1;
  WriteStdDrivers();
  ASSERT_TRUE(WriteArtFonts());
  ASSERT_EQ(LoadVgaDrv(19), -1);
  ASSERT_EQ(InitGraph(19), 19);
  ASSERT_EQ(InitMouse(), -1);

  // The palette the mode set: the 16 colours of the EGA and a grey ramp.
  Bar(0, 0, 320, 200, kSky);
  Bar(16, 16, 288, 120, kPanel);
  SetCol(kFrame);
  DrawRect(16, 16, 288, 120);
  std::vector<uint8_t> img(4 + 32 * 24);
  ImgSetSize(img.data(), 32, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) img[4 + y * 32 + x] = static_cast<uint8_t>(16 + (x + y) % 16);
  PutImg(264, 150, img.data());

  const std::string yi = Big5Of(U'一'), er = Big5Of(U'二'), san = Big5Of(U'三');
  const std::string shi = Big5Of(U'十'), kou = Big5Of(U'口'), tian = Big5Of(U'田');
  ASSERT_FALSE(yi.empty() || er.empty() || san.empty() || shi.empty() || kou.empty() || tian.empty());
  SetCol(kInk);
  GPrintfXY(32, 32, "MIREL %d", 1010);
  const std::string chinLine = yi + er + san + shi + " " + kou + tian;
  PutStrXY(32, 56, chinLine.c_str());
  SetCol(kRed);
  const std::string mixed = "LI " + tian + kou + " 10";
  GPrintfXY(32, 80, "%s", mixed.c_str());
  // Text leaves the pixels of clear bits alone: a line over the panel's
  // frame keeps the frame between its strokes.
  SetCol(kInk);
  PutStrXY(24, 128, (tian + "MIRE").c_str());

  // Spot checks of the text against the glyph drawings.
  struct GlyphCheck {
    const char* what;
    int x0, y0;  // where the glyph was drawn
    int w;
    const char* const* rows;
    uint8_t ink, ground;
  } glyphs[] = {
      {"M of the first line", 32, 32, 8, kAscArt[0].rows, kInk, kPanel},
      {"first 0 of 1010", 32 + 8 * 7, 32, 8, kAscArt[6].rows, kInk, kPanel},
      {"Big5 one", 32, 56, 16, kChinArt[0].rows, kInk, kPanel},
      {"Big5 ten", 32 + 48, 56, 16, kChinArt[3].rows, kInk, kPanel},
      {"Big5 field after the blank", 32 + 64 + 8 + 16, 56, 16, kChinArt[5].rows, kInk, kPanel},
      {"field in the mixed line", 32 + 24, 80, 16, kChinArt[5].rows, kRed, kPanel},
  };
  for (const GlyphCheck& g : glyphs)
    for (int y = 0; y < kGlyphRows; ++y)
      for (int x = 0; x < g.w; ++x)
        ASSERT_EQ(Px(g.x0 + x, g.y0 + y), ArtPixel(g.rows, x, y) ? g.ink : g.ground)
            << g.what << " at " << x << "," << y;
  EXPECT_EQ(Px(24 + 2, 135), kFrame) << "the frame under a glyph's clear pixel";
  EXPECT_EQ(Px(24 + 0, 135), kInk) << "the glyph's set pixel over the frame";

  // The cursor: the host moves the mouse, the library learns it on a poll
  // and the cursor follows, drawn over the text.
  const std::vector<uint8_t> before(Machine().vram, Machine().vram + 64000);
  ShowCur();
  MouseDrvInput(84, 60, 0);
  int16_t mx = 0, my = 0;
  GetMouse(&mx, &my);
  ASSERT_EQ(mx, 84);
  ASSERT_EQ(my, 60);
  ASSERT_EQ(CurState.shown, 1);
  const int cx = CurState.x, cy = CurState.y;
  EXPECT_EQ(cx, 84) << "mode 19 is not planar: the cursor stands where the mouse is";
  EXPECT_EQ(cy, 60);
  for (int y = 0; y < kCurH; ++y)
    for (int x = 0; x < kCurW; ++x) {
      uint8_t p = CurArrow[4 + y * kCurW + x];
      uint8_t want = p == kCurTransp ? before[(cy + y) * 320 + cx + x] : p;
      ASSERT_EQ(Px(cx + x, cy + y), want) << "cursor at " << x << "," << y;
    }
  EXPECT_EQ(Px(cx, cy), CurArrow[4]) << "the tip";
  // The first cursor place (0, 0) was put back when it moved.
  for (int y = 0; y < kCurH; ++y)
    for (int x = 0; x < kCurW; ++x) ASSERT_EQ(Px(x, y), before[y * 320 + x]);

  EXPECT_TRUE(MatchesGoldenFrame("TextImagesAndTheCursor", 0x8dae0544882d4360ull));

  HideCur();
  const std::vector<uint8_t> after(Machine().vram, Machine().vram + 64000);
  EXPECT_TRUE(after == before) << "the block under the cursor is restored";
  ResetGfxForTest();
  ResetCursorForTest();
}

}  // namespace
