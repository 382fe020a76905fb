// Test set-up of the scene module: a temporary game folder with the display
// driver and fonts made by our writers, mode 19 on, the virtual clock, the
// pacing marks at their start-up values.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/data/imgbuf.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/tick.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/gfx.h"

// Every Chinese glyph a solid 16 x 14 block, every ASCII glyph solid too, so
// a caption's place shows as the first coloured column.
inline void WriteSolidFonts(const TempDir& dir) {
  std::array<AscGlyph, kAscFontGlyphs> asc{};
  for (auto& g : asc) memset(g.rows, 0xFF, sizeof g.rows);
  std::map<uint16_t, ChinGlyph> chin;
  for (uint32_t c = 0xA140; c <= 0xF9FE; ++c) {
    if (Big5GlyphIndex(static_cast<uint16_t>(c)) < 0) continue;
    ChinGlyph g;
    for (auto& r : g.rows) r = 0xFFFF;
    chin[static_cast<uint16_t>(c)] = g;
  }
  ASSERT_TRUE(WriteFonts(dir, asc, chin));
}

// An image of w x h pixels of one colour (or a pattern from `seed`).
inline std::vector<uint8_t> MakeImg(uint16_t w, uint16_t h, int colour, int seed = -1) {
  std::vector<uint8_t> img(4 + static_cast<size_t>(w) * h);
  ImgSetSize(img.data(), w, h);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    img[4 + i] = static_cast<uint8_t>(seed < 0 ? colour : (i * 7 + static_cast<size_t>(seed)) % 200 + 16);
  return img;
}

// The tick count now, read without polling (a poll that sees no change
// moves the virtual clock on).
inline uint32_t NowTicks() { return static_cast<uint32_t>(ClockNowUs() * kTickRate / 1000000u); }

// Fills display memory with one colour.
inline void FillScreen(uint8_t c) {
  memset(VgaMem(), c, 64000);
  VgaChanged();
}

inline uint8_t ScreenAt(int x, int y) { return VgaMem()[y * 320 + x]; }

class SceneTest : public ::testing::Test, protected GfxBase {
 protected:
  void SetUp() override {
    ResetPaceForTest();
    ASSERT_TRUE(WriteStdDriver(kStdVga328));
    WriteSolidFonts(dir_);
    ASSERT_TRUE(Mode19());
    // The tick counter is the music driver's.
    ResetMusicForTest();
    ASSERT_TRUE(WriteStdDriver(kStdAdlib));
    ASSERT_EQ(LoadMusDrv(1), 1);
    SetCol(96);
    baseAllocs_ = FarLiveCount();
  }
  void TearDown() override {
    FreeAni();
    SceneFrameHook = nullptr;
    FarFailAfter(0);
    VdTraceOn(false);
    VdTraceClear();
    ResetGfxForTest();
  }
  // Fills a page with a recognisable background.
  static void FillPage(VScr* page, int seed) {
    for (int y = 0; y < page->h; ++y)
      for (int x = 0; x < page->w; ++x)
        page->buf[y * page->pitch + x] = static_cast<uint8_t>((x / 4 + y / 4 * 3 + seed) % 90 + 100);
  }
  static uint8_t PageAt(const VScr& page, int x, int y) { return page.buf[y * page.pitch + x]; }
  int baseAllocs_ = 0;
};
