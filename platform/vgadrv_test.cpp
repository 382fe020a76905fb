/*
 * Calls the display driver by entry number and checks what lands in display memory, the DAC,
 * virtual-screen buffers and the callers' arrays. The fixture resets the machine, then the driver,
 * then sets mode 19, so its tests start with no virtual screen selected. To draw off the display,
 * a test selects a screen with entry 1, then turns to it with entry 12.
 */
#include "platform/vgadrv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/drvif.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "tests/support/testsupport.h"

namespace {

intptr_t Call(int entry, std::vector<intptr_t> a) { return VgaDrvEntry(entry, a.data(), static_cast<int>(a.size())); }
template <typename T>
intptr_t P(T* p) {
  return reinterpret_cast<intptr_t>(p);
}

struct DrvFixture : ::testing::Test {
  void SetUp() override {
    ResetMachineForTest();
    VgaDrvReset();
    ASSERT_EQ(Call(0, {19}), 19);
  }
  void TearDown() override { VgaDrvReset(); }
};

// The mode set is the BIOS's, also when mode 19 is already on: memory
// cleared, the default palette, the display on.
TEST_F(DrvFixture, ModeSetStartsFromAClearScreen) {
  MachineState& m = Machine();
  memset(m.vram, 77, sizeof m.vram);
  uint8_t dim[768];
  memset(dim, 3, sizeof dim);  // 6-bit 0 on the card: black, as the default colour 0
  Call(VdSetPal, {0, 256, P(dim)});
  Call(VdScrOff, {});
  ASSERT_EQ(m.displayOn, 0);
  ASSERT_EQ(Call(VdInit, {19}), 19);
  EXPECT_EQ(m.mode, 0x13);
  EXPECT_EQ(m.displayOn, 1);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(m.vram[i], 0) << i;
  const uint8_t white[3] = {63, 63, 63};
  EXPECT_EQ(memcmp(m.dac + 15 * 3, white, 3), 0) << "the default palette";
  // The colours set above were 3, which the card holds as 0, so only this read shows whether the
  // driver dropped them.
  uint8_t back[3] = {9, 9, 9};
  Call(VdGetPal, {0, 1, P(back)});
  EXPECT_EQ(back[0], 0) << "colour 0 reads as the default's black, not as last set";
}

// Blocks that reach past any edge of a virtual screen stay inside its
// buffer (the sanitizer build catches any stray byte), and only the pixels
// inside are drawn.
TEST_F(DrvFixture, BlocksAreClippedToTheVirtualScreen) {
  // The pitch exceeds the width by four bytes, so a write past column 19 lands where the loop
  // below sees it.
  const int pitch = 24, w = 20, h = 10;
  std::vector<uint8_t> buf(pitch * h, 0);
  VScr v{buf.data(), pitch, w, h};
  Call(1, {P(&v)});
  ASSERT_EQ(Call(12, {1}), 1);
  std::vector<uint8_t> img(4 + 40 * 40, 7);
  img[0] = 40;
  img[1] = 0;
  img[2] = 40;
  img[3] = 0;
  std::vector<uint8_t> tile(32 * 32, 5);
  struct Op {
    int entry;
    std::vector<intptr_t> args;
  };
  // clang-format off
  const Op ops[] = {
      {35, {-30, -30, 100, 100, 3}}, {15, {-10, -10, P(img.data())}},
      {16, {15, 5, P(img.data())}},  {24, {-5, 9, 100}},
      {25, {19, -5, 100}},           {48, {10, 2, P(tile.data())}},
      {49, {-20, -20, P(tile.data())}}, {30, {20, 0}},
      {22, {-3, -3, 50, 50, 1}},     {26, {-4, 3, 60, 2}},
  };
  // clang-format on
  for (const Op& op : ops) {
    std::fill(buf.begin(), buf.end(), 0);
    VgaDrvEntry(op.entry, op.args.data(), static_cast<int>(op.args.size()));
    for (int y = 0; y < h; ++y)
      for (int x = w; x < pitch; ++x)
        EXPECT_EQ(buf[y * pitch + x], 0) << "entry " << op.entry << " wrote past the width";
  }
  std::vector<uint8_t> out(4 + 30 * 30, 0xAA);
  // From (10, 5) only 10 columns and 5 rows lie on the screen; the 0xAA fill shows that the rest
  // is written as 0, not skipped.
  Call(14, {10, 5, 30, 30, P(out.data())});
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[4 + 0], buf[5 * pitch + 10]);
  EXPECT_EQ(out[4 + 29 * 30 + 29], 0) << "outside pixels read as 0";
  EXPECT_EQ(Machine().vram[0], 0) << "the display is untouched";
}

TEST_F(DrvFixture, CopiesClipOnBothSides) {
  std::vector<uint8_t> buf(50 * 40, 1);
  VScr v{buf.data(), 50, 50, 40};
  Call(1, {P(&v)});
  // Each byte is the low part of its offset: the copied corners are 172 (of 61100) and 255 (of
  // 63999), unlike the buffer's 1.
  for (int i = 0; i < 64000; ++i) Machine().vram[i] = static_cast<uint8_t>(i);
  Call(21, {0, 300, 190, 100, 100, 10, 10});  // 20 x 10 fit
  EXPECT_EQ(buf[10 * 50 + 10], static_cast<uint8_t>(190 * 320 + 300));
  EXPECT_EQ(buf[19 * 50 + 29], static_cast<uint8_t>(199 * 320 + 319));
  EXPECT_EQ(buf[20 * 50 + 10], 1);
  EXPECT_EQ(buf[10 * 50 + 30], 1);
  // The first pair is the display position in both directions: display (-5, -5) meets (0, 0) of
  // the virtual screen, so display (0, 0) gets its pixel (5, 5).
  Call(21, {1, -5, -5, 60, 60, 0, 0});
  EXPECT_EQ(Machine().vram[0], buf[5 * 50 + 5]);
}

TEST_F(DrvFixture, SelectionWordsReselect) {
  std::vector<uint8_t> a(100), b(100);
  VScr va{a.data(), 10, 10, 10}, vb{b.data(), 10, 10, 10};
  EXPECT_EQ(Call(1, {P(&va)}), 0) << "nothing was selected";
  // Selecting returns a 16-bit word for the screen selected before; entry 1 takes that word in
  // place of a pointer.
  intptr_t wa = Call(1, {P(&vb)});
  EXPECT_NE(wa, 0);
  EXPECT_LT(wa, 0x10000);
  intptr_t wb = Call(1, {wa});
  Call(12, {1});
  Call(30, {1, 1});
  EXPECT_EQ(a[11], 15) << "a is selected again";
  Call(1, {wb});
  Call(12, {1});
  Call(30, {2, 2});
  EXPECT_EQ(b[22], 15);
  Call(1, {0});
  EXPECT_EQ(Call(12, {1}), 0) << "no virtual screen selected";
}

TEST_F(DrvFixture, PaletteKeepsFullRangeValues) {
  uint8_t pal[6] = {255, 130, 3, 64, 0, 200};
  Call(40, {10, 2, P(pal)});
  // The DAC takes the top six bits: 255 >> 2 is 63, 130 >> 2 is 32.
  EXPECT_EQ(Machine().dac[30], 63);
  EXPECT_EQ(Machine().dac[31], 32);
  uint8_t back[6] = {};
  Call(41, {10, 2, P(back)});
  EXPECT_EQ(0, memcmp(back, pal, 6));
  // The 255 set above no longer matches the card, so the read must give the DAC's 10 widened to 8
  // bits: 40.
  Machine().dac[30] = 10;  // the DAC changed behind the driver's back
  Call(41, {10, 1, P(back)});
  EXPECT_EQ(back[0], 10 << 2 | 10 >> 4);
  uint8_t big[768 * 2] = {};
  Call(40, {200, 300, P(big)});  // cut at colour 255
  Call(41, {-1, 5, P(big)});     // refused
  Call(0, {20});
  EXPECT_EQ(Call(0, {20}), 0) << "mode 20 refused";
}

TEST(VgaCapture, LastGraphicsFrameAfterTextMode) {
  ResetMachineForTest();
  TempDir dir;
  VgaBiosSetMode(0x13);
  Machine().vram[5] = 1;
  // Makes colour 1 red, so the one pixel drawn shows in the frame.
  Machine().dac[3] = 63;
  VgaBiosSetMode(3);
  ASSERT_TRUE(VgaCaptureLastFrame(dir.File("last.png").c_str()));
  std::string png = ReadFileBytes(dir.File("last.png"));
  ASSERT_TRUE(CaptureScreenPng(dir.File("text.png")));
  EXPECT_NE(png, ReadFileBytes(dir.File("text.png"))) << "not the black text screen";
}

}  // namespace
