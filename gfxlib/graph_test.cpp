/*
 * Exercises mode switching from driver loading to clean-up, then draws a full mode 19 screen. Each
 * test builds a GfxEnv, which writes the driver and font files, and judges the result by the trace
 * of display entries, by state such as Machine().mode and GfxTarget, and by the count of live far
 * blocks. LoadVgaDrv has to succeed before InitGraph can switch. Take empties the trace, so a
 * later check sees just the calls made since the last one.
 */
#include "gfxlib/graph.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vgadrv.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {

// Drops the arguments, so a test can check the order of entries without fixing the values passed
// to them.
std::vector<int> Entries(const std::vector<DrvCall>& t) {
  std::vector<int> e;
  for (const DrvCall& c : t) e.push_back(c.entry);
  return e;
}

bool Has(const std::vector<int>& e, int k) { return std::find(e.begin(), e.end(), k) != e.end(); }

// GfxEnv writes the driver files but loads none, so InitGraph has to give up before it calls an
// entry or leaves text mode 3.
TEST(InitGraph, NeedsALoadedDriver) {
  GfxEnv env;
  env.StartTrace();
  EXPECT_EQ(InitGraph(19), 0);
  EXPECT_TRUE(VdTrace().empty());
  EXPECT_EQ(Machine().mode, 3);
}

TEST(InitGraph, SwitchesOnceAndKeepsTheTableAfter) {
  GfxEnv env;
  ASSERT_EQ(LoadVgaDrv(19), -1);
  env.StartTrace();
  ASSERT_EQ(InitGraph(19), 19);
  std::vector<int> first = Entries(env.Take());
  ASSERT_GE(first.size(), 2u);
  // The first two entries and the last are fixed by position; what lies between is free, and 41
  // just has to occur somewhere.
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[1], 4);
  EXPECT_TRUE(Has(first, 41)) << "InitCols reads the palette";
  EXPECT_EQ(first.back(), 43);
  EXPECT_EQ(Machine().mode, 0x13);
  EXPECT_EQ(GfxTarget.drvInfo.mode, 19);
  EXPECT_EQ(GfxTarget.drvInfo.bpp, 8);
  EXPECT_EQ(GetScrW(), 320);
  EXPECT_EQ(GetScrH(), 200);
  ASSERT_TRUE(FontsLoaded());

  // A second switch to the same mode: no rebuild (a slot we moved stays
  // moved), entries 0 and 4 again, fonts not read again.
  const uint8_t* moved = VgaDrvTab[36].addr + 1;
  // The shifted address serves as a marker: a rebuild of the table would overwrite it. The same
  // font pointer and an unchanged live count show in the same way that nothing was loaded or
  // allocated again.
  VgaDrvTab[36].addr = moved;
  const uint8_t* asc = TextFont.ascBuf;
  int live = FarLiveCount();
  ASSERT_EQ(InitGraph(19), 19);
  std::vector<int> second = Entries(env.Take());
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[1], 4);
  EXPECT_EQ(VgaDrvTab[36].addr, moved);
  EXPECT_EQ(TextFont.ascBuf, asc);
  EXPECT_EQ(FarLiveCount(), live);
}

TEST(InitGraph, SwitchToAnotherDriverRebuilds) {
  GfxEnv env;
  VgaDrvPlanarForTest(true);
  ASSERT_EQ(LoadVgaDrv(19), -1);
  ASSERT_EQ(LoadVgaDrv(18), -1);
  ASSERT_EQ(InitGraph(19), 19);
  ASSERT_EQ(InitGraph(18), 18);
  const std::string img = DrvImageBytes(StdDrvDesc(kStdDrivers[0]));
  // Bytes 16 and 17 of the driver image, low byte first, hold the offset of entry 0. Mode 18 was
  // loaded second, so its table must point into image[1], not image[0].
  uint16_t w0 = static_cast<uint8_t>(img[16]) | static_cast<uint8_t>(img[17]) << 8;
  EXPECT_EQ(VgaDrvTab[0].addr, VgaDrvList.image[1] + w0);
  EXPECT_EQ(GfxTarget.drvInfo.bpp, 4);
  EXPECT_EQ(GetScrW(), 640);
  EXPECT_EQ(InitGraph(46), 0) << "not loaded";
}

TEST(InitGraph, FontFailureLeavesTheModeSwitched) {
  GfxEnv env;
  DosClose(DosOpen("ASC8X14.FON", kOpenRead));
  // The font has to go before InitGraph, which reads it after the switch. A result of 0 therefore
  // doesn't prove that the screen is still in text mode.
  remove(env.dir.File("ASC8X14.FON").c_str());
  ASSERT_EQ(LoadVgaDrv(19), -1);
  EXPECT_EQ(InitGraph(19), 0);
  EXPECT_EQ(Machine().mode, 0x13);
  EXPECT_FALSE(FontsLoaded());
}

TEST(GraphMode, TextModesAndPages) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  struct Case {
    int16_t mode;
    uint8_t after;
  };
  // The order matters because the mode carries over from case to case: the three refused numbers
  // come first and must leave 0x13, then 7, 0 and 3 each take effect.
  const Case cases[] = {{4, 0x13}, {-1, 0x13}, {8, 0x13}, {7, 7}, {0, 0}, {3, 3}};
  for (const Case& c : cases) {
    SetTextMode(c.mode);
    EXPECT_EQ(Machine().mode, c.after) << c.mode;
  }
  SetPage(1);
  SetActPage(1);
  FlipPage();
  // Nothing has been taken since Mode19, so the empty trace also shows that SetTextMode doesn't go
  // through the driver entries.
  EXPECT_TRUE(env.Take().empty()) << "no pages in mode 19";
  EXPECT_EQ(GetActPage(), 0);
  ExitGraph();
  EXPECT_EQ(env.Take(), (std::vector<DrvCall>{{2, {0}}}));
}

TEST(GraphMode, CloseGraphFreesEverything) {
  for (int16_t text : {0, 1}) {
    GfxEnv env;
    // Counted before the fonts and drivers are loaded, so that CloseGraph has to bring the number
    // back to exactly this. The environment is built anew for both values of text.
    int live = FarLiveCount();
    ASSERT_TRUE(env.Mode19());
    ASSERT_EQ(LoadVgaDrv(18), -1);
    ExitGraph();
    CloseGraph(text);
    EXPECT_EQ(FarLiveCount(), live) << text;
    EXPECT_EQ(DosOpenCount(), 0);
    EXPECT_EQ(VgaDrvList.count, 2) << "the count stays";
    EXPECT_EQ(Machine().mode, text ? 3 : 0x13);
    EXPECT_EQ(InitGraph(18), 0) << "a freed driver is not taken again";
  }
}

// A screen of bars, lines, images, tiles, a page copy and a palette: the
// displayed picture must stay the same picture.
TEST(GoldenFrame, BarsLinesImagesTiles) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  uint8_t pal[768];
  for (int i = 0; i < 256; ++i) {
    pal[i * 3] = static_cast<uint8_t>(i);
    pal[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    pal[i * 3 + 2] = static_cast<uint8_t>((i * 4) & 0xFF);
  }
  SetPal(pal, 256, 0);
  Bar(0, 0, 320, 200, 17);
  // Hangs over the right and bottom edges by 10 pixels, so the corner pixel checked below depends
  // on clipping.
  Bar(310, 190, 20, 20, 200);
  for (int16_t i = 0; i < 20; ++i) {
    SetCol(static_cast<int16_t>(40 + i));
    Line(static_cast<int16_t>(i * 16), 0, static_cast<int16_t>(i * 16), 250);
    Line(-1, static_cast<int16_t>(i * 10), 400, static_cast<int16_t>(i * 10));
    Line(0, static_cast<int16_t>(i * 10 + 3), 400, static_cast<int16_t>(i * 10 + 3));
  }
  std::vector<uint8_t> img(4 + 24 * 18);
  ImgSetSize(img.data(), 24, 18);
  // Every seventh pixel, starting with the first, is 255, which becomes the transparent colour
  // below; the others run from 100 to 149.
  for (int i = 0; i < 24 * 18; ++i) img[4 + i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : 100 + i % 50);
  PutImg(20, 20, img.data());
  SetTransp(255);
  PutImgT(60, 20, img.data());
  PutImgT(310, 195, img.data());
  std::vector<uint8_t> tile(16 * 16);
  for (int i = 0; i < 256; ++i) tile[i] = static_cast<uint8_t>((i / 16 + i % 16) % 5 ? 150 + i / 16 : 255);
  SetTileSize(16, 16);
  for (int16_t x = 0; x < 320; x += 16) PutTileT(x, 160, tile.data());
  std::vector<uint8_t> page(321 * 201, 0);
  VScr v{page.data(), 321, 321, 201};
  SetVScr(&v);
  ScrToVScrXY(0, 0, 100, 50, 0, 0);
  VScrToScrXY(200, 100, 100, 50, 0, 0);
  SetCol(9);
  DrawRect(150, 60, 40, 30);
  Rect r{100, 100, 80, 50};
  ZoomBox(&r, 3, 1, 0);

  // Spot checks that tie the picture to the drawing rules.
  const uint8_t* vram = Machine().vram;
  // The image put at (310, 195) also covers this corner, with its pixel (9, 4). That is index 4 *
  // 24 + 9 = 105, a multiple of 7 and so transparent, which leaves the bar's 200.
  EXPECT_EQ(vram[199 * 320 + 319], 200);
  EXPECT_EQ(vram[20 * 320 + 21], 101);
  // Row 20 is also the row of the line started at x = -1 with i = 2, so 17 shows that this line
  // left no mark here either.
  EXPECT_EQ(vram[20 * 320 + 60], 17 + 0) << "transparent pixel over the background";
  EXPECT_EQ(vram[100 * 320 + 200], vram[0]);

  EXPECT_TRUE(MatchesGoldenFrame("BarsLinesImagesTiles", 0x465e0a7061195a29ull));
}

}  // namespace
