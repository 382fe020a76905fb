/*
 * Tests the image and tile calls from two sides: which driver entries they make with which
 * arguments, and which pixels end up in video memory or in a page. The entry tests run tables or
 * single calls against the trace, in mode 19 and then on a planar display. The pixel tests draw
 * through the native driver and compare bytes. Transparent colour, tile size and virtual screen
 * persist between calls, so the order of steps within a test matters.
 */
#include "gfxlib/image.h"

#include <gtest/gtest.h>

#include <functional>

#include "gfxlib/draw.h"
#include "platform/machine.h"
#include "platform/vgadrv.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {

// The header comes first, low byte before high: 3 wide, 2 high, then six pixels. These buffers are
// at file level so that the lambdas below can use them without a capture.
uint8_t g_img[4 + 6] = {3, 0, 2, 0, 1, 2, 3, 4, 5, 6};
uint8_t g_tile[16 * 16];
// One column and one row larger than the screen, so a full-screen copy to (1, 1) just fits while
// one to (10, 10) has to be cut.
std::vector<uint8_t> g_page(321 * 201);
VScr g_vscr{g_page.data(), 321, 321, 201};

TEST(ImageEntries, Mode19) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  SetVScr(&g_vscr);
  // The rows below run in order and share state: PutImgT changes from entry 15 to 16 after
  // SetTransp, and the tile places assume the 16 x 16 set before them. Cut sizes follow from the
  // destination: from x = 300, a width of 50 shrinks to 21 on the page (321) but to 20 on the
  // display (320).
  const intptr_t img = DrvPtr(g_img), tile = DrvPtr(g_tile);
  // clang-format off
  RunTraceCases(env, {
      {"PutImg left of the screen", [] { PutImg(-1, 0, g_img); }, {}},
      {"PutImg at the last pixel, whole image", [] { PutImg(319, 199, g_img); },
       {{15, {319, 199, img}}}},
      {"PutImgT without a transparent colour", [] { PutImgT(0, 0, g_img); }, {{15, {0, 0, img}}}},
      {"SetTransp(255)", [] { SetTransp(0x1FF); }, {{46, {255}}}},
      {"PutImgT with one", [] { PutImgT(0, 0, g_img); }, {{16, {0, 0, img}}}},
      {"GetImg of width 0", [] { EXPECT_EQ(GetImg(0, 0, 0, 5, g_img), 0); }, {}},
      {"GetImg outside", [] { EXPECT_EQ(GetImg(0, 200, 1, 1, g_img), 0); }, {}},
      {"page copy at 1,1 fits", [] { ScrToVScrXY(0, 0, 320, 200, 1, 1); },
       {{21, {0, 0, 0, 320, 200, 1, 1}}}},
      {"page copy at 10,10 is cut", [] { ScrToVScrXY(0, 0, 320, 200, 10, 10); },
       {{21, {0, 0, 0, 311, 191, 10, 10}}}},
      {"page copy outside the page", [] { ScrToVScrXY(0, 0, 5, 5, 321, 0); }, {}},
      {"back to the display cut to the screen", [] { VScrToScrXY(100, 50, 300, 300, 0, 0); },
       {{21, {1, 100, 50, 220, 150, 0, 0}}}},
      {"same-place copy to the page", [] { ScrToVScr(300, 190, 50, 50); },
       {{21, {0, 300, 190, 21, 11, 300, 190}}}},
      {"same-place copy to the display", [] { VScrToScr(300, 190, 50, 50); },
       {{21, {1, 300, 190, 20, 10, 300, 190}}}},
      {"tile size too small", [] { SetTileSize(7, 32); }, {}},
      {"tile size too large", [] { SetTileSize(256, 32); }, {}},
      {"tile size 16", [] { SetTileSize(16, 16); }, {{45, {16, 16}}}},
      {"PutTileT at the last place", [] { PutTileT(304, 184, g_tile); }, {{49, {304, 184, tile}}}},
      {"PutTileT one pixel further", [] { PutTileT(305, 184, g_tile); }, {}},
      {"PutTile below", [] { PutTile(0, 185, g_tile); }, {}},
      {"GetTile", [] { GetTile(0, 0, g_tile); }, {{47, {0, 0, tile}}}},
      {"SetTileN 1", [] { SetTileN(1); }, {}},
      {"SetTileN 2", [] { SetTileN(2); }, {{45, {2}}}},
      {"TileOp51 negative", [] { TileOp51(-1, 0, 1, 2); }, {}},
      {"TileOp51", [] { TileOp51(9, 0, 1, 2); }, {{51, {9, 0, 1, 2}}}},
      {"SetCurImg4 only planar", [] { SetCurImg4(g_img, 7); }, {}},
      {"transparent colour off", [] { SetTransp(0); }, {{46, {0}}}},
      {"PutTileT opaque without one", [] { PutTileT(0, 0, g_tile); }, {{48, {0, 0, tile}}}},
  });
  // clang-format on
  EXPECT_EQ(GfxImg.tileW, 16);
}

TEST(ImageEntries, SizesAndResults) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> big(64004);
  // 64000 doesn't fit the 16-bit result, so the expected value is narrowed in the same way, to
  // -1536.
  EXPECT_EQ(GetImg(0, 0, 320, 200, big.data()), static_cast<int16_t>(64000));
  EXPECT_EQ(ImgW(big.data()), 320);
  EXPECT_EQ(ImgH(big.data()), 200);
  EXPECT_EQ(ImgSize(10, 10), 104);
  // Outside planar modes neither the x offset nor the extra plane adds anything: 10 * 10 + 4.
  EXPECT_EQ(ImgSizeMX(7, 10, 10), 104);

  // Has to be set before the mode 18 driver is loaded and switched to; from here on the same calls
  // take their planar paths.
  VgaDrvPlanarForTest(true);
  ASSERT_EQ(LoadVgaDrv(18), -1);
  ASSERT_EQ(InitGraph(18), 18);
  // Starts over after InitGraph, so the calls of the mode switch don't show up in the first Take.
  env.StartTrace();
  const intptr_t img = DrvPtr(g_img);
  // x 13, w 10: the block starts at 8 and is 16 wide.
  EXPECT_EQ(GetImgAl(13, 5, 10, 3, g_img), 2 * 3 * 4);
  EXPECT_EQ(env.Take(), (std::vector<DrvCall>{{14, {8, 5, 16, 3, img}}}));
  PutImgAl(13, 5, g_img);
  EXPECT_EQ(env.Take(), (std::vector<DrvCall>{{15, {8, 5, img}}}));
  // Entry 49 is expected although no transparent colour was set, because planar displays don't
  // consult it.
  PutTileT(13, 0, g_tile);
  EXPECT_EQ(env.Take(), (std::vector<DrvCall>{{49, {8, 0, DrvPtr(g_tile)}}}));
  // 12 lies within the allowed range of 8 to 255, so it is the multiple-of-8 rule that refuses it.
  SetTileSize(12, 16);
  EXPECT_TRUE(env.Take().empty()) << "widths of planar tiles are multiples of 8";
  EXPECT_EQ(ImgSize(10, 10), 2 * 10 * 4 + 4);
  // The offset 7 pushes ten pixels across a third byte: (7 + 10 + 7) / 8 = 3. The two M variants
  // below count five planes instead of four.
  EXPECT_EQ(ImgSizeX(7, 10, 10), 3 * 10 * 4 + 4);
  EXPECT_EQ(ImgSizeM(10, 10), 2 * 10 * 5 + 4);
  EXPECT_EQ(ImgSizeMX(7, 10, 10), 3 * 10 * 5 + 4);
}

// What the native driver draws for images and tiles, pixel by pixel.
TEST(ImagePixels, TransparencyRoundTripAndEdges) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  uint8_t* vram = Machine().vram;
  // A ground of 9, which doesn't occur in the image, makes pixels left alone easy to tell from
  // drawn ones.
  Bar(0, 0, 20, 20, 9);
  uint8_t img[4 + 9] = {3, 0, 3, 0, 1, 255, 2, 255, 255, 255, 3, 255, 4};
  SetTransp(255);
  PutImgT(1, 1, img);
  const uint8_t want[3][3] = {{1, 9, 2}, {9, 9, 9}, {3, 9, 4}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(vram[(1 + y) * 320 + 1 + x], want[y][x]) << x << y;
  // Drawn again without transparency, so that the 255s are really on the screen when GetImg reads
  // the block back.
  PutImg(1, 1, img);
  EXPECT_EQ(vram[1 * 320 + 2], 255);

  uint8_t back[4 + 9] = {};
  // The result counts the 9 pixels, while the comparison covers all 13 bytes and so also the
  // header that GetImg has to fill in.
  EXPECT_EQ(GetImg(1, 1, 3, 3, back), 9);
  EXPECT_EQ(0, memcmp(back, img, sizeof img));

  // An image reaching past the right and bottom edges is cut by the driver.
  PutImg(318, 198, img);
  EXPECT_EQ(vram[198 * 320 + 318], 1);
  // Two columns and two rows remain visible, so the corner shows the image's middle pixel, 255,
  // now drawn as an ordinary colour.
  EXPECT_EQ(vram[199 * 320 + 319], 255);

  // Tiles of 16 x 16, with and without the transparent colour.
  std::vector<uint8_t> tile(256);
  // 255 is itself a multiple of 3, so no pixel outside the pattern has the transparent value by
  // accident.
  for (int i = 0; i < 256; ++i) tile[i] = (i % 3 == 0) ? 255 : static_cast<uint8_t>(i);
  SetTileSize(16, 16);
  // The transparent colour is still the 255 set for the image above; without it this call would
  // draw an opaque tile.
  PutTileT(32, 32, tile.data());
  EXPECT_EQ(vram[32 * 320 + 32], 0) << "transparent pixel leaves the black screen";
  EXPECT_EQ(vram[32 * 320 + 33], 1);
  PutTile(32, 32, tile.data());
  EXPECT_EQ(vram[32 * 320 + 32], 255);
  std::vector<uint8_t> got(256);
  GetTile(32, 32, got.data());
  EXPECT_EQ(got, tile);
}

TEST(ImagePixels, BlockCopiesBetweenDisplayAndPage) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> page(321 * 201, 0);
  VScr v{page.data(), 321, 321, 201};
  SetVScr(&v);
  // The values repeat after 256 pixels, but neighbours differ by 7 and rows by 192 modulo 256, so
  // a copy shifted by one pixel or one row would show.
  for (int i = 0; i < 64000; ++i) Machine().vram[i] = static_cast<uint8_t>(i * 7);
  ScrToVScrXY(0, 0, 320, 200, 1, 1);
  // Page rows are 321 bytes apart and screen rows 320, so the two sides need different index
  // formulas.
  for (int y : {0, 100, 199})
    for (int x : {0, 160, 319}) EXPECT_EQ(page[(y + 1) * 321 + x + 1], static_cast<uint8_t>((y * 320 + x) * 7));
  // The copy starts at (1, 1), so the page's first byte must keep its zero.
  EXPECT_EQ(page[0], 0);
  // Wiped so that the pixels checked next can only have come back from the page; the last one
  // should be 63999 * 7 modulo 256 = 249.
  std::fill(Machine().vram, Machine().vram + 64000, 0);
  VScrToScrXY(0, 0, 320, 200, 1, 1);
  EXPECT_EQ(Machine().vram[199 * 320 + 319], static_cast<uint8_t>((199 * 320 + 319) * 7));
}

}  // namespace
