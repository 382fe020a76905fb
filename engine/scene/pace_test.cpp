#include "engine/scene/pace.h"

#include "engine/scene/scene_fixture.h"

namespace {

using PaceTest = SceneTest;

// Lets `ticks` ticks of work pass on the virtual clock.
void Work(uint32_t ticks) {
  ClockAdvanceUs(static_cast<uint64_t>(ticks) * 1000000u / kTickRate + 1);
}

TEST_F(PaceTest, WaitTick64KeepsStepsApartOnlyWhenWorkIsShort) {
  struct Case {
    uint32_t work;
    uint32_t gap;  // ticks from one return to the next
  } cases[] = {{0, 64}, {10, 64}, {63, 64}, {100, 100}, {300, 300}};
  for (const Case& c : cases) {
    WaitTick64();
    uint32_t t0 = NowTicks();
    Work(c.work);
    WaitTick64();
    uint32_t t1 = NowTicks();
    EXPECT_NEAR(static_cast<double>(t1 - t0), c.gap, 2.0) << "work " << c.work;
    EXPECT_NEAR(static_cast<double>(PaceMark), t1 + 64.0, 2.0) << "the next mark is 64 ahead";
  }
}

TEST_F(PaceTest, Delay64HoldsNUnitsOfSixteenBits) {
  struct Case {
    int16_t n;
    uint32_t held;  // ticks the call takes
  } cases[] = {{0, 0}, {1, 64}, {2, 128}, {9, 576}, {1023, 65472}, {1024, 0}, {1025, 64}};
  for (const Case& c : cases) {
    uint32_t t0 = NowTicks();
    Delay64(c.n);
    uint32_t t1 = NowTicks();
    EXPECT_NEAR(static_cast<double>(t1 - t0), c.held, 3.0) << "n " << c.n;
    EXPECT_NEAR(static_cast<double>(PaceMark), t1 + 64.0, 2.0) << "n " << c.n;
  }
  // A hold of 9 and the step after it: 9 x 64 + 64.
  uint32_t t0 = NowTicks();
  Delay64(9);
  WaitTick64();
  EXPECT_NEAR(static_cast<double>(NowTicks() - t0), 9 * 64 + 64, 3.0);
}

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb Dac(int c) {
  uint8_t v[3];
  VgaGetDac(c, 1, v);
  return {v[0], v[1], v[2]};
}

TEST_F(PaceTest, PaletteCycleRotatesBothGroupsOfFour) {
  uint8_t pal[768];
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>((i * 5 + 3) % 64);
  // What the display shows for each colour of the palette as loaded.
  SetPal(pal, 256, 0);
  std::vector<Rgb> shown(256);
  for (int c = 0; c < 256; ++c) shown[c] = Dac(c);
  auto loaded = [&](int c) { return shown[c]; };
  uint8_t zero[768] = {};
  SetPal(zero, 256, 0);
  InitPalCycleFrom(pal);
  for (int call = 0; call < 9; ++call) {
    int phase = call % 4;  // the phase this call shows
    CyclePal();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(Dac(136 + t), loaded(136 + (t + phase) % 4)) << "call " << call << " colour " << 136 + t;
      EXPECT_EQ(Dac(140 + t), loaded(140 + (t + phase) % 4)) << "call " << call << " colour " << 140 + t;
    }
    EXPECT_EQ(Dac(135), Rgb{}) << "colours outside the cycle are left alone";
    EXPECT_EQ(Dac(144), Rgb{});
  }
  // Phase 1, as the cycle's own definition reads: 136 shows 137, 139 shows 136.
  InitPalCycleFrom(pal);
  CyclePal();
  CyclePal();
  EXPECT_EQ(Dac(136), loaded(137));
  EXPECT_EQ(Dac(139), loaded(136));
  EXPECT_EQ(Dac(143), loaded(140));
  EXPECT_NEAR(static_cast<double>(CycleMark), NowTicks() + 256.0, 2.0);
}

TEST_F(PaceTest, WalkFramesAre128ApartAndThePhaseMovesEvery256) {
  uint8_t pal[768] = {};
  InitPalCycleFrom(pal);
  WaitFrame();  // CycleMark 0: the phase moves on at once
  EXPECT_EQ(PalCycle.Phase, 1);
  uint32_t t0 = NowTicks();
  int advances = 0;
  int16_t last = PalCycle.Phase;
  for (int i = 0; i < 8; ++i) {
    WaitFrame();
    advances += PalCycle.Phase != last;
    last = PalCycle.Phase;
  }
  EXPECT_NEAR(static_cast<double>(NowTicks() - t0), 8 * 128, 10.0);
  EXPECT_GE(advances, 3) << "one phase per 256 ticks";
  EXPECT_LE(advances, 4);
}

}  // namespace
