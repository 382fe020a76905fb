#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/frontend/frontend.h"
#include "tests/support/testsupport.h"

namespace {
// Puts a write into the ring the way the card does: running counts.
void Push(MachineState& m, uint64_t ts, uint16_t reg, uint8_t val) {
  uint32_t t = m.fmTail.load();
  m.fmRing[t % kFmRingSize] = FmEvent{ts, reg, val, 0};
  m.fmTail.store(t + 1);
}

struct Seen {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
};
void Record(void* ctx, uint16_t reg, uint8_t val) {
  static_cast<Seen*>(ctx)->writes.push_back({reg, val});
}

TEST(FmRingTake, TakesWritesInOrderUpToTheTime) {
  ResetMachineForTest();
  const struct {
    const char* name;
    uint32_t start;  // head and tail before the writes
    int writes;      // made at times 1000, 2000, ...
    uint64_t until;
    int taken;
  } cases[] = {
      {"none due yet", 0, 3, 999, 0},
      {"the due ones", 0, 3, 2000, 2},
      {"all", 0, 3, UINT64_MAX, 3},
      {"empty ring", 0, 0, UINT64_MAX, 0},
      {"counts past the ring's end", kFmRingSize - 2, 5, 4000, 4},
      {"counts wrapping at 2^32", 0xFFFFFFFEu, 5, 5000, 5},
      {"a completely full ring", 7, int(kFmRingSize), UINT64_MAX, int(kFmRingSize)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MachineState& m = Machine();
    m.fmHead.store(c.start);
    m.fmTail.store(c.start);
    for (int i = 0; i < c.writes; ++i)
      Push(m, 1000ull * (i + 1), static_cast<uint16_t>(0xA0 + (i & 7)), static_cast<uint8_t>(i));
    Seen seen;
    EXPECT_EQ(FmRingTake(m, c.until, Record, &seen), c.taken);
    ASSERT_EQ(seen.writes.size(), size_t(c.taken));
    for (int i = 0; i < c.taken; ++i) {
      EXPECT_EQ(seen.writes[i].first, 0xA0 + (i & 7));
      EXPECT_EQ(seen.writes[i].second, uint8_t(i));
    }
    EXPECT_EQ(m.fmHead.load(), c.start + uint32_t(c.taken));
    // What is left comes next time.
    Seen rest;
    EXPECT_EQ(FmRingTake(m, UINT64_MAX, Record, &rest), c.writes - c.taken);
    EXPECT_EQ(m.fmHead.load(), m.fmTail.load());
  }
}

TEST(FmRingTake, DamagedCountsDropTheRingInsteadOfReadingStaleSlots) {
  ResetMachineForTest();
  MachineState& m = Machine();
  m.fmHead.store(0);
  m.fmTail.store(kFmRingSize + 5);  // more waiting than the ring holds
  Seen seen;
  EXPECT_EQ(FmRingTake(m, UINT64_MAX, Record, &seen), 0);
  EXPECT_EQ(m.fmHead.load(), m.fmTail.load());
}

// A sine-like tone on channel 0, keyed on.
void Tone(MachineState& m, uint64_t ts) {
  const uint8_t regs[][2] = {{0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x77},
                             {0x23, 0x01}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77},
                             {0xA0, 0x98}, {0xB0, 0x31}};
  for (auto& r : regs) Push(m, ts, r[0], r[1]);
}

int FirstSound(const std::vector<int16_t>& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 64) return static_cast<int>(i / 2);
  return -1;
}

TEST(FmSynthRender, AWriteIsHeardAtItsTimePlusTheLatency) {
  const int rate = 48000, frames = 512;
  const struct {
    double leadMs;  // how long before the write the first rendered frame is
  } cases[] = {{20}, {50}, {120}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.leadMs);
    ResetMachineForTest();
    MachineState& m = Machine();
    FmSynthRec s;
    ASSERT_TRUE(FmSynthOpen(&s, rate, frames));
    const uint64_t t0 = 10000000000ull;
    Tone(m, t0);
    // The first buffer is asked for so that it plays leadMs before the write.
    uint64_t now = t0 + s.latencyNs - static_cast<uint64_t>(c.leadMs * 1e6);
    std::vector<int16_t> all, buf(frames * 2);
    for (int i = 0; i < 20; ++i) {
      FmSynthRender(&s, m, buf.data(), frames, now + static_cast<uint64_t>(i * frames * 1e9 / rate));
      all.insert(all.end(), buf.begin(), buf.end());
    }
    FmSynthClose(&s);
    int onset = FirstSound(all);
    int want = static_cast<int>(c.leadMs * rate / 1000);
    EXPECT_GE(onset, want - 2);
    EXPECT_LE(onset, want + rate / 1000) << "more than a millisecond late";
  }
}

TEST(FmSynthRender, SilentWithoutWritesAndWithoutAChip) {
  ResetMachineForTest();
  MachineState& m = Machine();
  std::vector<int16_t> buf(2048, 1234);
  FmSynthRec closed;
  FmSynthRender(&closed, m, buf.data(), 1024, 1000000000ull);
  EXPECT_EQ(FirstSound(buf), -1);
  FmSynthRec s;
  ASSERT_TRUE(FmSynthOpen(&s, 44100, 1024));
  FmSynthRender(&s, m, buf.data(), 1024, 1000000000ull);
  EXPECT_EQ(FirstSound(buf), -1);
  FmSynthClose(&s);
  EXPECT_FALSE(FmSynthOpen(&s, 0, 1024));
}

// The device's clock runs apart from the host's, and its callbacks come
// late by a varying amount: the chip's time still follows the host clock.
TEST(FmSynthRender, StaysInStepWithTheHostClock) {
  ResetMachineForTest();
  MachineState& m = Machine();
  const int rate = 48000, frames = 1024;
  const struct {
    double deviceFast;  // the device plays this much faster than nominal
  } cases[] = {{0.004}, {-0.004}, {0.0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.deviceFast);
    FmSynthRec s;
    ASSERT_TRUE(FmSynthOpen(&s, rate, frames));
    std::vector<int16_t> buf(frames * 2);
    double hostNs = 5e9;
    srand(7);
    const int calls = 8 * rate / frames;  // eight seconds
    double worst = 0;
    for (int i = 0; i < calls; ++i) {
      double jitter = (rand() % 4001) * 1000.0;  // up to 4 ms late, 2 ms on average
      FmSynthRender(&s, m, buf.data(), frames, static_cast<uint64_t>(hostNs + jitter));
      hostNs += frames * 1e9 / rate / (1.0 + c.deviceFast);
      if (i > calls * 5 / 8) {
        double err = std::fabs(s.playNs - (hostNs + 2e6 - static_cast<double>(s.latencyNs)));
        worst = std::max(worst, err);
      }
    }
    FmSynthClose(&s);
    // Left alone the difference would grow by 4 ms a second.
    EXPECT_LT(worst, 1.5e6) << "the chip's time drifted from the host clock";
  }
}

TEST(FmSynthRender, JumpsAfterAStallInsteadOfPlayingOldWritesSlowly) {
  ResetMachineForTest();
  MachineState& m = Machine();
  FmSynthRec s;
  ASSERT_TRUE(FmSynthOpen(&s, 48000, 1024));
  std::vector<int16_t> buf(2048);
  FmSynthRender(&s, m, buf.data(), 1024, 1000000000ull);
  FmSynthRender(&s, m, buf.data(), 1024, 3000000000ull);  // two seconds without a callback
  EXPECT_NEAR(s.playNs, 3e9 - static_cast<double>(s.latencyNs), 25e6);
  FmSynthClose(&s);
}
}  // namespace
