#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/frontend.h"
#include "tests/support/testsupport.h"

namespace {
TEST(FitPicture, KeepsTheShapeAndCentresIt) {
  const struct {
    int ow, oh;
    bool square;
    PictureRect want;
  } cases[] = {
      {640, 480, false, {0, 0, 640, 480, 2, 2}},   // 4:3 fills a 4:3 window
      {640, 400, true, {0, 0, 640, 400, 2, 2}},    // square pixels fill 16:10
      {640, 400, false, {53, 0, 533, 400, 1, 2}},  // 4:3 in a wide window: bars at the sides
      {640, 480, true, {0, 40, 640, 400, 2, 2}},   // square in 4:3: bars above and below
      {1920, 1080, false, {240, 0, 1440, 1080, 4, 5}},
      {1280, 960, false, {0, 0, 1280, 960, 4, 4}},  // 4 rows sharp, the rest smoothed
      {100, 100, false, {0, 12, 100, 75, 1, 1}},    // smaller than the picture: never 0
      {0, 0, false, {0, 0, 0, 0, 1, 1}},
  };
  for (auto& c : cases) {
    PictureRect r = FitPicture(c.ow, c.oh, c.square);
    SCOPED_TRACE(testing::Message() << c.ow << "x" << c.oh << " square " << c.square);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
    EXPECT_EQ(r.kx, c.want.kx);
    EXPECT_EQ(r.ky, c.want.ky);
    // The sharp step never outgrows the picture on the screen.
    if (r.w >= 320) {
      EXPECT_LE(320 * r.kx, r.w);
    }
    if (r.h >= 200) {
      EXPECT_LE(200 * r.ky, r.h);
    }
  }
}

TEST(InitialWindowSize, ScaleOrFitTheDisplay) {
  const struct {
    int scale;
    bool square;
    int dw, dh, w, h;
  } cases[] = {
      {2, false, 0, 0, 640, 480},        {3, true, 0, 0, 960, 600},
      {0, false, 1920, 1080, 1280, 960},                                  // 4 x 240 = 960 fits in 90% of 1080
      {0, true, 1920, 1080, 1280, 800},  {0, false, 300, 200, 320, 240},  // never below one
      {0, false, 0, 0, 960, 720},                                         // display unknown
  };
  for (auto& c : cases) {
    int w = 0, h = 0;
    InitialWindowSize(c.scale, c.square, c.dw, c.dh, &w, &h);
    EXPECT_EQ(w, c.w) << c.scale << " " << c.dw;
    EXPECT_EQ(h, c.h) << c.scale << " " << c.dw;
  }
}

TEST(OutputToPicture, MapsTheShownAreaOntoThePictureAndClampsOutside) {
  PictureRect r = FitPicture(640, 400, false);  // 533 x 400 at x 53
  const struct {
    int ox, oy, px, py;
  } cases[] = {
      {53, 0, 0, 0},          {585, 399, 319, 199},      {0, 0, 0, 0}, {639, 200, 319, 100}, {-5, -5, 0, 0},
      {5000, 5000, 319, 199}, {53 + 266, 200, 159, 100},
  };
  for (auto& c : cases) {
    int px = -1, py = -1;
    OutputToPicture(r, c.ox, c.oy, &px, &py);
    EXPECT_EQ(px, c.px) << c.ox << "," << c.oy;
    EXPECT_EQ(py, c.py) << c.ox << "," << c.oy;
  }
}

TEST(PictureToMouse, SpreadsOverTheDriversRanges) {
  ResetMachineForTest();
  MachineState m{};
  const struct {
    int16_t minX, maxX, minY, maxY;
    int px, py;
    int16_t mx, my;
  } cases[] = {
      {0, 639, 0, 199, 0, 0, 0, 0},  // the default range: two units a pixel
      {0, 639, 0, 199, 160, 100, 320, 100},  {0, 639, 0, 199, 319, 199, 638, 199},
      {0, 319, 0, 199, 319, 199, 319, 199},  {100, 199, 50, 59, 0, 0, 100, 50},  // a narrow box set by the program
      {100, 199, 50, 59, 319, 199, 199, 59}, {100, 199, 50, 59, 160, 100, 150, 55},
      {7, 7, 9, 9, 200, 100, 7, 9},  // a single point
  };
  for (auto& c : cases) {
    m.mouseMinX = c.minX, m.mouseMaxX = c.maxX, m.mouseMinY = c.minY, m.mouseMaxY = c.maxY;
    int16_t mx = -1, my = -1;
    PictureToMouse(c.px, c.py, m, &mx, &my);
    EXPECT_EQ(mx, c.mx) << c.minX << ".." << c.maxX << " px " << c.px;
    EXPECT_EQ(my, c.my) << c.minY << ".." << c.maxY << " py " << c.py;
  }
}

TEST(MachineFrameArgb, ShowsMemoryThroughThePaletteOnlyInGraphicsMode) {
  static MachineState m;
  memset(static_cast<void*>(&m), 0, sizeof m);
  m.vram[0] = 1;
  m.vram[63999] = 2;
  m.dac[3] = 63, m.dac[4] = 0, m.dac[5] = 21;    // colour 1
  m.dac[6] = 0x7F, m.dac[7] = 32, m.dac[8] = 1;  // colour 2, a stray top bit ignored
  std::vector<uint32_t> px(64000);
  const struct {
    uint8_t mode, on;
    uint32_t first, last;
  } cases[] = {
      {0x13, 1, 0xFFFF0055u, 0xFFFF8104u},
      {0x13, 0, 0xFF000000u, 0xFF000000u},  // blanked
      {3, 1, 0xFF000000u, 0xFF000000u},     // text mode shows black
  };
  for (auto& c : cases) {
    m.mode = c.mode;
    m.displayOn = c.on;
    MachineFrameArgb(m, px.data());
    EXPECT_EQ(px[0], c.first) << int(c.mode) << " " << int(c.on);
    EXPECT_EQ(px[63999], c.last) << int(c.mode) << " " << int(c.on);
  }
}
TEST(FrameDue, PresentsAtMostOnceAPeriodHoweverOftenTheLoopWakes) {
  constexpr uint64_t kMs = 1000000, kPeriod = 16666667;  // 60 Hz
  const struct {
    const char* what;
    uint64_t wakeEveryNs;  // events (mouse, keys) waking the loop this often
    uint64_t stallAtNs;    // a stall (window dragged, machine busy) from here
    uint64_t stallNs;
    int minFrames, maxFrames;  // over one second
  } cases[] = {
      {"woken by the frame clock only", kPeriod, 0, 0, 59, 61},
      {"a mouse moved at 1000 Hz", kMs, 0, 0, 59, 61},
      {"woken every 0.3 ms", 300000, 0, 0, 59, 61},
      {"a slower loop presents on each wake", 40 * kMs, 0, 0, 25, 26},
      {"no burst of frames after a stall", kMs, 200 * kMs, 500 * kMs, 29, 32},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t start = 5000 * kMs, next = start;
    int frames = 0, lastFrame = -1;
    uint64_t lastNs = 0, shortestGap = UINT64_MAX;
    for (uint64_t t = start; t < start + 1000 * kMs; t += c.wakeEveryNs) {
      if (c.stallNs && t >= start + c.stallAtNs && t < start + c.stallAtNs + c.stallNs) continue;
      if (!FrameDue(&next, t, kPeriod)) {
        EXPECT_GT(next, t);  // the loop waits for the next frame
        continue;
      }
      if (lastFrame >= 0) shortestGap = std::min(shortestGap, t - lastNs);
      lastFrame = frames++;
      lastNs = t;
      EXPECT_GT(next, t);
      EXPECT_LE(next, t + kPeriod);
    }
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    // Frames may come a little early after a late one (they keep the
    // average rate), never twice in a wake's time.
    EXPECT_GT(shortestGap, kPeriod / 2);
  }
}
}  // namespace
