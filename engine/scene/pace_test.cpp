#include "engine/scene/pace.h"

#include "tests/support/fixtures/scene_fixture.h"

namespace {

using PaceTest = SceneTest;

// Lets `ticks` ticks of work pass on the virtual clock.
void Work(uint32_t ticks) { ClockAdvanceUs(static_cast<uint64_t>(ticks) * 1000000u / kTickRate + 1); }

TEST_F(PaceTest, WaitTick64KeepsStepsApartOnlyWhenWorkIsShort) {
  struct Case {
    uint32_t work;
    uint32_t gap;  // ticks from one return to the next
  } cases[] = {{0, 64}, {10, 64}, {63, 64}, {64, 64}, {65, 65}, {100, 100}, {300, 300}};
  for (const Case& c : cases) {
    WaitTick64();
    uint32_t t0 = NowTicks();
    Work(c.work);
    WaitTick64();
    uint32_t t1 = NowTicks();
    EXPECT_EQ(t1 - t0, c.gap) << "work " << c.work;
    EXPECT_EQ(PaceMark, t1 + 64) << "the next mark is 64 ahead";
  }
}

// Every wait ends on its own tick: counts over many calls are the formulas'
// exactly, with nothing lost to the reads that close each wait.
TEST_F(PaceTest, WaitsAddUpToTheTick) {
  struct Case {
    const char* what;
    void (*settle)();  // puts the marks where the first call finds them
    void (*step)();
    int calls;
    uint32_t ticks;  // from the first call to the end of the last
  } cases[] = {
      {"WaitTick64", WaitTick64, [] { WaitTick64(); }, 100, 100 * 64},
      {"Delay64(0)", WaitTick64, [] { Delay64(0); }, 100, 0},
      {"Delay64(1)", WaitTick64, [] { Delay64(1); }, 100, 100 * 64},
      {"Delay64(2)", WaitTick64, [] { Delay64(2); }, 100, 100 * 128},
      {"Delay64(9)", WaitTick64, [] { Delay64(9); }, 10, 10 * 576},
      {"Delay64(1023)", WaitTick64, [] { Delay64(1023); }, 1, 65472},
      {"Delay64(1024): the product is 16 bits", WaitTick64, [] { Delay64(1024); }, 3, 0},
      {"Delay64(1025)", WaitTick64, [] { Delay64(1025); }, 2, 2 * 64},
      {"Delay64(9) then WaitTick64", WaitTick64, [] { Delay64(9), WaitTick64(); }, 5, 5 * (576 + 64)},
      {"Delay64(2) then WaitTick64 twice", WaitTick64, [] { Delay64(2), WaitTick64(), WaitTick64(); }, 20,
       20 * (128 + 2 * 64)},
      {"WaitFrame", WaitFrame, [] { WaitFrame(); }, 100, 100 * 128},
      {"WaitFrames(4)", WaitFrame, [] { WaitFrames(4); }, 25, 100 * 128},
  };
  for (const Case& c : cases) {
    ResetPaceForTest();
    c.settle();
    const uint32_t t0 = NowTicks();
    for (int i = 0; i < c.calls; ++i) c.step();
    EXPECT_EQ(NowTicks() - t0, c.ticks) << c.calls << " x " << c.what;
  }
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
  EXPECT_EQ(CycleMark, NowTicks() + 256);
}

TEST_F(PaceTest, WalkFramesAre128ApartAndThePhaseMovesEvery256) {
  uint8_t pal[768] = {};
  InitPalCycleFrom(pal);
  WaitFrame();  // CycleMark 0: the phase moves on at once
  EXPECT_EQ(PalCycle.Phase, 1);
  EXPECT_EQ(CycleMark, NowTicks() + 256);
  const uint32_t t0 = NowTicks();
  // Frames 128 apart: the phase moves on every second frame, on the tick
  // its mark falls due.
  for (int i = 1; i <= 12; ++i) {
    WaitFrame();
    EXPECT_EQ(NowTicks() - t0, 128u * i) << "frame " << i;
    EXPECT_EQ(PalCycle.Phase, (1 + (i - 1) / 2) % 4) << "frame " << i;
    EXPECT_EQ(FrameMark, NowTicks() + 128);
  }
}

}  // namespace
