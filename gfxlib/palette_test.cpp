/*
 * Checks the palette and box code by the driver calls it makes, compared as entry numbers with
 * arguments. Each test that needs the driver sets up a GfxEnv in Mode19, runs a function and
 * collects the calls with env.Take(), which also empties the record for the next check. The fade
 * tests add a trace hook that stores palette contents in g_sent, so that list has to be cleared
 * before each fade.
 */
#include "gfxlib/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "gfxlib/draw.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "tests/support/fixtures/gfx_testenv.h"

namespace {

// Every palette sent through entry 40 while the trace is on.
std::vector<std::vector<uint8_t>> g_sent;
// The bytes are copied because FadePal reuses one local buffer for its steps; kept pointers would
// not preserve each step. args holds first index, count and pointer, in that order.
void KeepPalettes(int entry, const intptr_t* args, int nargs) {
  if (entry != 40 || nargs < 3) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(args[2]);
  g_sent.emplace_back(p, p + 3 * args[1]);
}

// Keeps only the entry numbers, since palette calls carry buffer addresses that a test cannot
// predict.
std::vector<int> Entries(const std::vector<DrvCall>& t) {
  std::vector<int> e;
  for (const DrvCall& c : t) e.push_back(c.entry);
  return e;
}

TEST(FadePal, StepsLandOnTheTarget) {
  struct Case {
    const char* what;
    bool fromNull, toNull;
  };
  const Case cases[] = {
      {"between two palettes", false, false},
      {"in from black", true, false},
      {"out to black", false, true},
      {"black to black", true, true},
  };
  std::vector<uint8_t> a(768), b(768);
  for (int i = 0; i < 768; ++i) {
    a[i] = static_cast<uint8_t>(i * 37);
    b[i] = static_cast<uint8_t>(255 - i % 256);
  }
  for (const Case& c : cases) {
    GfxEnv env;
    ASSERT_TRUE(env.Mode19());
    g_sent.clear();
    // Hooking after Mode19 keeps any palette sent while the mode is set out of g_sent.
    VdTraceHook(KeepPalettes);
    const uint8_t* from = c.fromNull ? nullptr : a.data();
    const uint8_t* to = c.toNull ? nullptr : b.data();
    uint64_t t0 = ClockNowUs();
    FadePal(from, to, 40);
    // There is a delay after each of the 31 steps but none after the closing palette, so 40 ms
    // gives 1,240,000 microseconds.
    EXPECT_EQ(ClockNowUs() - t0, 31u * 40u * 1000u) << c.what;
    std::vector<int> entries = Entries(env.Take());
    std::vector<int> want;
    if (c.fromNull) want = {40, 8};
    want.insert(want.end(), 32, 40);
    EXPECT_EQ(entries, want) << c.what;
    // A fade from null sends one black palette ahead of the steps, and this index skips it.
    const size_t first = c.fromNull ? 1 : 0;
    ASSERT_EQ(g_sent.size(), first + 32) << c.what;
    if (c.fromNull) {
      EXPECT_EQ(g_sent[0], std::vector<uint8_t>(768, 0));
    }
    // Step s holds (from*16 + s*step)/16 for every byte; the last is the target.
    for (int s = 1; s <= 31; ++s)
      for (int i : {0, 1, 100, 767}) {
        int f = from ? from[i] * 16 : 0, t = to ? to[i] * 16 : 0;
        // Mirrors the fixed-point sum, truncation included. Byte 1 goes from 37 to 254: f = 592, t
        // = 4064, step 108, so step 1 gives 700 / 16 = 43.
        int v = (f + s * ((t - f) / 32)) / 16;
        EXPECT_EQ(g_sent[first + s - 1][i], v) << c.what << " step " << s << " byte " << i;
      }
    EXPECT_EQ(g_sent.back(), to ? b : std::vector<uint8_t>(768, 0)) << c.what;
  }
}

TEST(FadePal, WhiteToBlackComponent) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> white(768, 255);
  g_sent.clear();
  VdTraceHook(KeepPalettes);
  FadePal(white.data(), nullptr, 40);
  ASSERT_EQ(g_sent.size(), 32u);
  // 4080 / 32 is 127.5, cut to 127, so the first step gives 3953 / 16 = 247.
  EXPECT_EQ(g_sent[0][0], (4080 - 127) / 16);
  EXPECT_EQ(g_sent[30][0], 8) << "4080 - 31 * 127 = 143";
  EXPECT_EQ(g_sent[31][0], 0);
  // Looks past the driver call to check that the final black reached the emulated DAC.
  EXPECT_EQ(Machine().dac[0], 0);
}

// All steps are zero here, yet the fade must not stop early: 32 identical palettes are still sent.
TEST(FadePal, SamePaletteIsSentEveryStep) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i);
  g_sent.clear();
  VdTraceHook(KeepPalettes);
  FadePal(p.data(), p.data(), 40);
  ASSERT_EQ(g_sent.size(), 32u);
  for (const auto& s : g_sent) EXPECT_EQ(s, p);
}

TEST(NearestCol, FirstOfTheNearest) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::array<uint8_t, 3>>> entries;  // others black
    std::array<uint8_t, 3> rgb;
    int want;
  };
  // In the tie both entries are 2 away, one in red and one in green. White against all black is
  // 765 away, just under the search's start value of 768.
  const Case cases[] = {
      {"exact match at the end", {{255, {10, 20, 30}}}, {10, 20, 30}, 255},
      {"a tie goes to the lower index", {{3, {12, 20, 30}}, {7, {10, 22, 30}}}, {10, 20, 30}, 3},
      {"a strictly nearer later entry wins", {{3, {12, 20, 30}}, {7, {10, 21, 30}}}, {10, 20, 30}, 7},
      {"all black: entry 0", {}, {0, 0, 0}, 0},
      {"the farthest colour still beats the start", {}, {255, 255, 255}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pal(768, 0);
    for (auto& [i, rgb] : c.entries)
      for (int k = 0; k < 3; ++k) pal[i * 3 + k] = rgb[k];
    EXPECT_EQ(NearestCol(c.rgb.data(), pal.data()), c.want) << c.what;
  }
}

TEST(BoxColours, MapAndBlend) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  std::vector<uint8_t> pal(768, 0);
  const uint8_t cols[6][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
  // The six colours sit at 40 to 45 in an otherwise black palette, so each has one exact match and
  // its index shows which colour was mapped.
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) pal[(40 + i) * 3 + k] = cols[i][k];
  SetPal(pal.data(), 256, 0);
  env.Take();
  MapBoxCols(4, &cols[0][0]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GfxBox.scheme[4][i], 40 + i);
  EXPECT_EQ(env.Take().size(), 1u) << "one palette read";
  // Scheme 3 is refused for want of colours, 6 and -1 for their range; all must return before even
  // reading the palette.
  for (int16_t k : {3, 6, -1}) {
    GfxBoxRec before = GfxBox;
    MapBoxCols(k, k == 3 ? nullptr : &cols[0][0]);
    EXPECT_EQ(memcmp(&before, &GfxBox, sizeof before), 0) << k;
    EXPECT_TRUE(env.Take().empty()) << k;
  }
  struct Case {
    int16_t percent, mode;
    std::vector<DrvCall> expect;
  };
  // Both 150 and -1 are limited to 100. Modes 3 and 4 reach the driver as 4 and 5, while mode 5 is
  // refused and sends nothing.
  const Case cases[] = {
      {0, 3, {}},
      {150, 3, {{43, {4, 0, 0, 0, 100}}}},
      {-1, 0, {{43, {0, 0, 0, 0, 100}}}},
      {30, 4, {{43, {5, 0, 0, 0, 30}}}},
      {30, 5, {}},
  };
  for (const Case& c : cases) {
    SetBlend(0, 0, 0, c.percent, c.mode);
    EXPECT_EQ(env.Take(), c.expect) << c.percent << " " << c.mode;
  }
  InitCols();
  std::vector<DrvCall> t = env.Take();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), (DrvCall{VdBlend, {4, 0, 0, 0, 30}}));
}

TEST(Boxes, EdgesAndZoom) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  // A width of 8 and a height of 4 are the largest sizes still refused, so each call fails on just
  // one limit.
  Box3D(10, 10, 8, 20, 1, 2);
  BoxEdge(10, 10, 20, 4, 1);
  EXPECT_TRUE(env.Take().empty()) << "too small";

  Box3D(10, 20, 30, 10, 1, 2);
  EXPECT_EQ(env.Take(),
            (std::vector<DrvCall>{
                {36, {1}}, {24, {10, 20, 30}}, {25, {10, 21, 8}}, {36, {2}}, {25, {39, 20, 10}}, {24, {10, 29, 29}}}));
  // Partly outside: the edges go through Line, which clips them.
  Box3D(300, 195, 30, 10, 1, 2);
  // On the 320 x 200 screen the top edge keeps 20 pixels and the left edge 4. The right edge at x
  // = 329 and the bottom at y = 204 vanish, leaving only their colour call.
  EXPECT_EQ(env.Take(), (std::vector<DrvCall>{{36, {1}}, {24, {300, 195, 20}}, {25, {300, 196, 4}}, {36, {2}}}));

  Rect small{10, 10, 50, 100};
  DrawBox(&small, 1, 1, 0);
  std::vector<DrvCall> once = env.Take();
  ZoomBox(&small, 1, 1, 0);
  EXPECT_EQ(env.Take(), once) << "50 wide: only the final box";

  Rect r{0, 0, 100, 80};
  ZoomBox(&r, 0, 1, 9);
  std::vector<DrvCall> bars;
  for (const DrvCall& c : env.Take())
    if (c.entry == VdBar) bars.push_back(c);
  // Centre 40 x 30 at 30, 25; 6 growing boxes 5 across and 4 down a step.
  ASSERT_EQ(bars.size(), 7u);
  // Style 0 frames the box with one rectangle, so each bar is its box less a pixel a side: 40 x 30
  // at 30, 25 fills 38 x 28 at 31, 26.
  EXPECT_EQ(bars[0], (DrvCall{VdBar, {31, 26, 38, 28, 9}}));
  EXPECT_EQ(bars[1], (DrvCall{VdBar, {26, 22, 48, 36, 9}}));
  EXPECT_EQ(bars[6], (DrvCall{VdBar, {1, 1, 98, 78, 9}}));
}

TEST(Boxes, StylesFillWithTheScheme) {
  GfxEnv env;
  ASSERT_TRUE(env.Mode19());
  SetBoxCols(4);
  // Distinct values make the bar's colour reveal which scheme entry was used: 103 is entry 3, 105
  // entry 5.
  for (int i = 0; i < 6; ++i) GfxBox.scheme[4][i] = static_cast<uint8_t>(100 + i);
  Rect r{20, 20, 40, 30};
  struct Case {
    int16_t style, fill;
    std::vector<DrvCall> lastBar;
  };
  // Depth is 2 throughout, but style 0 ignores it and insets by 1. Style 4 moves only the top and
  // left, so 40 x 30 becomes 38 x 28 at 22, 22. Fill 0x107 counts as 7.
  const Case cases[] = {
      {0, 0, {{35, {21, 21, 38, 28, 103}}}},   {1, 0, {{35, {22, 22, 36, 26, 103}}}},
      {3, 7, {{35, {25, 25, 30, 20, 7}}}},     {4, 0, {{35, {22, 22, 38, 28, 105}}}},
      {4, 0x107, {{35, {22, 22, 38, 28, 7}}}},
  };
  for (const Case& c : cases) {
    DrawBox(&r, c.style, 2, c.fill);
    std::vector<DrvCall> t = env.Take();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(std::vector<DrvCall>{t.back()}, c.lastBar) << "style " << c.style;
  }
  SetBoxCols(6);
  EXPECT_EQ(GfxBox.cur, 4);
}

}  // namespace
