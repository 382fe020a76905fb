/*
 * Checks the pages, path moves, face frames and dissolve through display memory, live allocation
 * counts and the virtual clock. The fixture makes no work pages, so a test that draws through them
 * calls InitAni first. FillPage backgrounds hold values 100 to 189, while those tests prefill the
 * display with 3 and use sprites of 50, 60 or 77; a pixel's value therefore tells where it came
 * from.
 */
#include "engine/scene/pages.h"

#include <algorithm>
#include <numeric>

#include "gfxlib/image.h"
#include "tests/support/fixtures/scene_fixture.h"

namespace {

using PagesTest = SceneTest;

// A full-screen set is two 321 x 201 pages and 320 * 200 + 4 = 64004 bytes of image buffer. The
// second InitAni must free the first set, or the count would reach six blocks.
TEST_F(PagesTest, InitAniMakesTwoPagesAndTheImageBuffer) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  EXPECT_EQ(PageA.w, 321);
  EXPECT_EQ(PageA.h, 201);
  EXPECT_EQ(PageA.pitch, 321);
  EXPECT_EQ(PageB.w, 321);
  EXPECT_EQ(PageB.h, 201);
  EXPECT_NE(PageA.buf, PageB.buf);
  EXPECT_EQ(ImgBufSize, 64004u);
  EXPECT_NE(ImgBuf, nullptr);
  EXPECT_EQ(FarLiveCount(), baseAllocs_ + 3);
  // A second InitAni without FreeAni keeps one set only.
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  EXPECT_EQ(FarLiveCount(), baseAllocs_ + 3);
  FreeAni();
  EXPECT_EQ(PageA.buf, nullptr);
  EXPECT_EQ(PageB.buf, nullptr);
  EXPECT_EQ(ImgBuf, nullptr);
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

// The failAt-th allocation fails: at 3 both pages exist and only the image buffer is missing.
// InitAni installs its buffer after the third allocation, so startBuf is still ImgBuf after each
// failure.
TEST_F(PagesTest, FreeAniAfterAFailedInitAniReleasesWhatWasTaken) {
  static uint8_t startBuf[20000];
  for (int failAt = 1; failAt <= 3; ++failAt) {
    SetImgBuf(startBuf, sizeof startBuf);  // what start-up installs
    FarFailAfter(failAt);
    EXPECT_EQ(InitAni(320, 200, 320, 200), 0) << failAt;
    FarFailAfter(0);
    EXPECT_EQ(FarLiveCount(), baseAllocs_ + failAt - 1) << failAt;
    EXPECT_FALSE(AniReady());
    FreeAni();
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << failAt;
    EXPECT_EQ(ImgBuf, startBuf) << "a buffer FreeAni did not make is not its to free";
  }
  SetImgBuf(nullptr, 0);
}

// Six fixed clock times vary the random draws; sorting a copy must give 0 to 1279 whichever slots
// they hit.
TEST_F(PagesTest, DissolveOrderIsAPermutationWhateverTheDraws) {
  std::vector<int16_t> want(kDissolveClasses);
  std::iota(want.begin(), want.end(), 0);
  std::vector<std::vector<int16_t>> seen;
  for (int minute = 0; minute < 6; ++minute) {
    SetFixedTime(true, DosTime{static_cast<uint8_t>(3 + minute), static_cast<uint8_t>(minute * 7), 5,
                               static_cast<uint8_t>(minute * 13)});
    InitDissolveOrder();
    std::vector<int16_t> v(DissolveOrder, DissolveOrder + kDissolveClasses);
    seen.push_back(v);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, want) << "time " << minute;
  }
  EXPECT_NE(seen[0], seen[1]) << "the order follows the time of day";
}

TEST_F(PagesTest, DissolveDrawsEachPixelOnceAndSkipsColour255) {
  InitDissolveOrder();
  std::vector<uint8_t> img = MakeImg(16, 16, 0, 3);
  // MakeImg's pattern stays within 16 to 215, so only these 29 pixels (0, 9, ..., 252) are 255,
  // and none equals the screen's 7.
  for (int i = 0; i < 256; i += 9) img[4 + i] = 255;
  const int opaque = static_cast<int>(std::count_if(img.begin() + 4, img.end(), [](uint8_t c) { return c != 255; }));
  struct Case {
    const char* name;
    void (*fn)(int16_t, int16_t, const Img*);
    int every;
  } cases[] = {{"DissolveIn", DissolveIn, 1}, {"DissolveInFast", DissolveInFast, 8}};
  for (const Case& c : cases) {
    FillScreen(7);
    VdTraceClear();
    VdTraceOn(true);
    c.fn(100, 50, img.data());
    VdTraceOn(false);
    int plots = 0;
    // Counting driver calls catches a pixel plotted twice, which the screen alone would not show.
    for (const DrvCall& call : VdTrace()) plots += call.entry == VdPutPix;
    std::vector<bool> inClass(kDissolveClasses, false);
    // With 256 pixels and 1280 classes, class p holds just pixel p; the fast form draws those
    // whose class sits in slot 0, 8, 16 and so on.
    for (int i = 0; i < kDissolveClasses; i += c.every) inClass[DissolveOrder[i]] = true;
    int want = 0;
    for (int p = 0; p < 256; ++p) {
      uint8_t v = img[4 + p];
      bool drawn = inClass[p] && v != 255;
      want += drawn;
      EXPECT_EQ(ScreenAt(100 + p % 16, 50 + p / 16), drawn ? v : 7) << c.name << " pixel " << p;
    }
    EXPECT_EQ(plots, want) << c.name << ": one plot per pixel drawn";
    if (c.every == 1) {
      EXPECT_EQ(plots, opaque);
    }
    EXPECT_EQ(GetCol(), 96) << c.name;
  }
  // An image without pixels draws nothing (and never divides by its width).
  std::vector<uint8_t> empty = MakeImg(0, 5, 1);
  VdTraceClear();
  VdTraceOn(true);
  DissolveIn(0, 0, empty.data());
  VdTraceOn(false);
  for (const DrvCall& call : VdTrace()) EXPECT_NE(call.entry, VdPutPix);
}

TEST_F(PagesTest, PathMoveLeavesTheBackgroundBehindOneStepAUnit) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 0);
  FillScreen(3);
  std::vector<uint8_t> sprite = MakeImg(8, 8, 50);
  // Index 9 of an 8-wide image is column 1, row 1, which ends up at screen 61,61.
  sprite[4 + 9] = 255;  // one transparent pixel
  SetTransp(255);
  // Moving right 4 pixels a step: each block covers the old and new place.
  std::vector<PathStep> steps;
  for (int k = 0; k < 5; ++k) steps.push_back({static_cast<int16_t>(40 + 4 * k), 60, 12, 8, 4, 0});
  // Puts PaceMark 64 ticks ahead. With the mark still 0, the first step would not wait and the
  // five would span only 4 * 64 ticks.
  WaitTick64();
  uint32_t t0 = NowTicks();
  AnimPath(sprite.data(), steps.data(), static_cast<int16_t>(steps.size()));
  EXPECT_EQ(NowTicks() - t0, 5u * 64);
  // The sprite's final place is x 60..67; blocks covered 40..67.
  for (int x = 40; x < 68; ++x) {
    for (int y = 60; y < 68; ++y) {
      bool sprite_here = x >= 60 && !(x == 61 && y == 61);
      EXPECT_EQ(ScreenAt(x, y), sprite_here ? 50 : PageAt(PageA, x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(ScreenAt(39, 60), 3) << "outside every block the display is untouched";
  EXPECT_EQ(ScreenAt(40, 68), 3);
}

TEST_F(PagesTest, BlocksPastTheScreenEdgeDrawOnlyTheVisiblePart) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 5);
  FillScreen(3);
  std::vector<uint8_t> face = MakeImg(98, 142, 77);
  // The last steps of a face slide-out: blocks reach to x 444.
  const PathStep steps[] = {{218, 38, 162, 142, 64, 0}, {282, 38, 162, 142, 64, 0}, {300, 190, 400, 300, 0, 0}};
  // The first block is cut to 102 wide and shows the face at x 282 to 319. The second is cut to
  // 38, less than the face's offset of 64, so it puts the background back there. The third shrinks
  // from 400 x 300 to 20 x 10 and then fits ImgBuf.
  AnimPath(face.data(), steps, 3);
  for (int x = 282; x < 320; ++x) EXPECT_EQ(ScreenAt(x, 100), PageAt(PageA, x, 100)) << x;
  for (int x = 300; x < 320; ++x) EXPECT_EQ(ScreenAt(x, 195), 77) << x;
  EXPECT_EQ(ScreenAt(217, 100), 3);
}

TEST_F(PagesTest, FaceFrameRedrawsItsRectangleFromPageA) {
  ASSERT_EQ(InitAni(320, 200, 320, 200), -1);
  FillPage(&PageA, 9);
  FillScreen(3);
  std::vector<uint8_t> mouth = MakeImg(4, 3, 60);
  // The rectangle covers 113..122 by 91..96, with the image inside it at 115..118 by 92..94.
  FaceFrame f{{451, mouth.data()}, 113, 91, 10, 6, 2, 1};
  DrawFaceFrame(&f, PutImgT);
  for (int y = 91; y < 97; ++y)
    for (int x = 113; x < 123; ++x) {
      bool img = x >= 115 && x < 119 && y >= 92 && y < 95;
      EXPECT_EQ(ScreenAt(x, y), img ? 60 : PageAt(PageA, x, y)) << x << "," << y;
    }
  // A frame without a loaded image only restores its rectangle.
  f.Ref.img = nullptr;
  DrawFaceFrame(&f, PutImgT);
  EXPECT_EQ(ScreenAt(116, 93), PageAt(PageA, 116, 93));
  // Without work pages nothing is drawn, and the step still keeps its pace.
  FreeAni();
  FillScreen(3);
  // The image is set again so that the freed pages are the only reason nothing is drawn.
  f.Ref.img = mouth.data();
  DrawFaceFrame(&f, PutImgT);
  EXPECT_EQ(ScreenAt(116, 93), 3);
}

}  // namespace
