/*
 * Checks clipping by comparing the driver calls each drawing function makes with an expected list,
 * and checks target switching by reading the pixels of two virtual screens. Every test sets up its
 * own GfxEnv and brings up a display mode before it draws, because the clip size and the filled
 * entry table both come from that step. An expected call is an entry number followed by its
 * arguments after cutting.
 */
#include "gfxlib/draw.h"

#include <gtest/gtest.h>

#include <functional>

#include "gfxlib/image.h"
#include "platform/machine.h"
#include "platform/vgadrv.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {
const uint8_t kImg[8] = {2, 0, 1, 0, 5, 6};

// The expected numbers follow from a 320 by 200 target. Bar(310, 190, 20, 20, 5) ends at 330 and
// 210, so both sizes are cut to 10. BarMode gets no such cut: 319 by 199 from the origin goes
// through whole, with mode 3 sent as 4, while a width of 320 sends nothing. An empty list means
// that the driver must not be reached.
TEST(DrawClipping, EntriesReachedInMode19) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  // clang-format off
  RunTraceCases(env, {
      {"Bar cut at the corner", [] { Bar(310, 190, 20, 20, 5); }, {{35, {310, 190, 10, 10, 5}}}},
      {"Bar left of the screen", [] { Bar(-1, 0, 5, 5, 5); }, {}},
      {"Bar right of the screen", [] { Bar(320, 0, 5, 5, 5); }, {}},
      {"Bar whose negative size ends below 0 runs to the edge", [] { Bar(3, 0, -10, 5, 1); },
       {{35, {3, 0, 317, 5, 1}}}},
      {"Bar of a negative size ending inside", [] { Bar(300, 0, -2, 5, 1); }, {}},
      {"PutPix last pixel", [] { PutPix(319, 199); }, {{30, {319, 199}}}},
      {"PutPix past the right edge", [] { PutPix(320, 0); }, {}},
      {"PutPix above", [] { PutPix(0, -1); }, {}},
      {"GetPix outside", [] { EXPECT_EQ(GetPix(0, 200), 0); }, {}},
      {"vertical Line cut at the bottom", [] { Line(5, 190, 5, 250); }, {{25, {5, 190, 10}}}},
      {"vertical Line below", [] { Line(5, 250, 5, 300); }, {}},
      {"horizontal Line cut at the right", [] { Line(300, 10, 400, 10); },
       {{24, {300, 10, 20}}}},
      {"horizontal Line starting left", [] { Line(-3, 10, 40, 10); }, {}},
      {"slanted Line", [] { Line(0, 0, 10, 10); }, {}},
      {"HLineMode raster 5 dropped", [] { HLineMode(0, 0, 10, 5); }, {}},
      {"HLineMode raster 3 as 4", [] { HLineMode(0, 0, 10, 3); }, {{28, {0, 0, 10, 4}}}},
      {"HLineMode raster 4 as 5, span from 0", [] { HLineMode(-5, 3, 10, 4); },
       {{28, {0, 3, 5, 5}}}},
      {"HLineMode cut at the right", [] { HLineMode(315, 3, 10, 1); }, {{28, {315, 3, 5, 1}}}},
      {"HLineMode row outside", [] { HLineMode(0, 200, 10, 0); }, {}},
      {"VLineMode cut at the bottom", [] { VLineMode(3, 195, 10, 2); }, {{29, {3, 195, 5, 2}}}},
      {"HLine2Col", [] { HLine2Col(-2, 7, 4, 9); }, {{26, {0, 7, 2, 9}}}},
      {"VLine2Col column outside", [] { VLine2Col(320, 0, 4, 9); }, {}},
      {"DrawRect cut at both far edges", [] { DrawRect(300, 190, 40, 40); },
       {{24, {300, 190, 20}}, {24, {300, 199, 20}}, {25, {300, 190, 10}}, {25, {319, 190, 10}}}},
      {"Bar2Col one span a row", [] { Bar2Col(0, 198, 3, 5, 7); },
       {{26, {0, 198, 3, 7}}, {26, {0, 199, 3, 7}}}},
      {"BarMode inside", [] { BarMode(0, 0, 319, 199, 3); }, {{22, {0, 0, 319, 199, 4}}}},
      {"BarMode touching the right edge", [] { BarMode(0, 0, 320, 10, 0); }, {}},
      {"BarMode raster 7", [] { BarMode(0, 0, 10, 10, 7); }, {}},
      {"ClearScr", [] { ClearScr(15); }, {{3, {15}}}},
      {"ScrOnOff on", [] { ScrOnOff(1); }, {{8, {}}}},
      {"ScrOnOff off", [] { ScrOnOff(0); }, {{9, {}}}},
      {"SetCol", [] { SetCol(0x1FF); }, {{36, {0xFF}}}},
  });
  // clang-format on
}

TEST(DrawClipping, LineMovesTheTextCursor) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  struct Case {
    int16_t x1, y1, x2, y2;
    // Where the cursor must stand after the line.
    int16_t cx, cy;
  };
  // The order matters, because the cursor carries over from case to case: the third line leaves it
  // at 40, 20, and the last three must find it still there. That third line is given right to
  // left, yet the cursor ends at its right end, x 40.
  const Case cases[] = {
      {5, 190, 5, 250, 5, 199}, {300, 10, 400, 10, 319, 10},
      {40, 20, 10, 20, 40, 20}, {5, 250, 5, 300, 40, 20},  // nothing drawn: the cursor stays
      {0, 0, 10, 10, 40, 20},   {-3, 10, 40, 10, 40, 20},
  };
  for (const Case& c : cases) {
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(GfxTarget.textX, c.cx) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(GfxTarget.textY, c.cy);
  }
}

TEST(DrawTarget, VirtualScreenSizeAndSelection) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> pa(321 * 201), pb(100 * 50);
  // Page a is one pixel wider and higher than the 320 by 200 display, so a pixel at 320, 200 can
  // be drawn only if clipping uses the page's size.
  VScr a{pa.data(), 321, 321, 201}, b{pb.data(), 100, 100, 50};
  SetVScr(&a);
  SetDrawVScr(1);
  EXPECT_EQ(GetDrawVScr(), 1);
  EXPECT_EQ(GetScrW(), 321);
  EXPECT_EQ(GetScrH(), 201);
  // Cut to 6 by 6: the ends 325 and 205 come down to 321 and 201.
  Bar(315, 195, 10, 10, 7);  // reaches x 320, y 200 of the page only
  EXPECT_EQ(pa[200 * 321 + 320], 7);
  EXPECT_EQ(Machine().vram[199 * 320 + 319], 0) << "the display is not drawn on";

  uint16_t prev = SetVScr(&b);
  // Called again although drawing is already virtual, because the size held is still that of page
  // a.
  SetDrawVScr(1);
  EXPECT_EQ(GetScrW(), 100);
  Bar(0, 0, 200, 200, 3);
  EXPECT_EQ(pb[49 * 100 + 99], 3);
  ClearScr(15);  // the whole of the selected page, in the colour passed
  EXPECT_EQ(pb[0], 15);
  EXPECT_EQ(pb[49 * 100 + 99], 15);
  EXPECT_EQ(pa[200 * 321 + 320], 7) << "the other page is left alone";
  // The word carries no pointer that this code reads; SetVScr finds the record of page a in its
  // own list, which the next check confirms.
  SetVScr(prev);
  EXPECT_EQ(GfxTarget.vscr, &a);
  // The size held is still page b's 100 by 50, and 1, 1 is inside both pages. No SetCol is called
  // in this test, so the 15 expected below is a colour the driver already holds.
  PutPix(1, 1);  // drawn on a again, in the current colour
  EXPECT_EQ(pa[1 * 321 + 1], 15);

  SetDrawVScr(0);
  EXPECT_EQ(GetDrawVScr(), 0);
  EXPECT_EQ(GetScrW(), 320);
  EXPECT_EQ(GetScrH(), 200);
}

TEST(DrawClipping, PlanarRasterModesPassThrough) {
  GfxEnv env;
  VgaDrvPlanarForTest(true);
  // Loading only adds the driver to the list; InitGraph then makes it the active one, so the two
  // calls cannot change places.
  ASSERT_EQ(LoadVgaDrv(18), -1);
  ASSERT_EQ(InitGraph(18), 18);
  // Everything below depends on a depth of 4 bits: HLineMode would drop mode 5 at 8 bits, and
  // BarMode would draw.
  ASSERT_TRUE(GfxPlanar());
  env.StartTrace();
  // clang-format off
  RunTraceCases(env, {
      {"HLineMode 5 passed as it is", [] { HLineMode(0, 0, 10, 5); }, {{28, {0, 0, 10, 5}}}},
      {"BarMode only at 8 bits", [] { BarMode(0, 0, 10, 10, 0); }, {}},
      {"SetTransp nothing", [] { SetTransp(255); }, {}},
      {"SetTransp4", [] { SetTransp4(1, 2, 3); }, {{46, {1, 2, 3}}}},
      {"PutImgT always transparent", [] { PutImgT(3, 3, kImg); },
       {{16, {3, 3, DrvPtr(kImg)}}}},
  });
  // clang-format on
}

}  // namespace
