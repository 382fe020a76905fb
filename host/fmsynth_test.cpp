#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/frontend.h"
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
void Record(void* ctx, uint16_t reg, uint8_t val) { static_cast<Seen*>(ctx)->writes.push_back({reg, val}); }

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
  const uint8_t regs[][2] = {{0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x77}, {0x23, 0x01},
                             {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77}, {0xA0, 0x98}, {0xB0, 0x31}};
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
// Key off channel 0.
void KeyOff(MachineState& m, uint64_t ts) { Push(m, ts, 0xB0, 0x11); }

// Renders `seconds` of output from *hostNs on in device buffers; returns
// the chip samples the synthesis made meanwhile and appends the output.
uint64_t RenderFor(FmSynthRec* s, MachineState& m, double* hostNs, double seconds, int frames,
                   std::vector<int16_t>* out = nullptr) {
  const uint64_t before = s->synthSamples;
  std::vector<int16_t> buf(static_cast<size_t>(frames) * 2);
  const int calls = static_cast<int>(seconds * s->devRate / frames);
  for (int i = 0; i < calls; ++i) {
    FmSynthRender(s, m, buf.data(), frames, static_cast<uint64_t>(*hostNs));
    *hostNs += frames * 1e9 / s->devRate;
    if (out) out->insert(out->end(), buf.begin(), buf.end());
  }
  return s->synthSamples - before;
}

// A chip that has been quiet for a second with nothing keyed and every
// envelope off is not clocked; the next write wakes it and its note is
// heard at its time.
TEST(FmSynthRender, ASilentStretchCostsNoSynthesisAndTheNextNoteIsOnTime) {
  const int rate = 48000, frames = 1024;
  const struct {
    const char* name;
    bool notePlayedBefore;  // a note, keyed off with a quick release, first
  } cases[] = {{"nothing written yet", false}, {"after a released note", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachineForTest();
    MachineState& m = Machine();
    FmSynthRec s;
    ASSERT_TRUE(FmSynthOpen(&s, rate, frames));
    double host = 2e9;
    if (c.notePlayedBefore) {
      const uint64_t t = static_cast<uint64_t>(host);
      Tone(m, t);
      Push(m, t, 0x80, 0x0F);  // quick release on both operators
      Push(m, t, 0x83, 0x0F);
      KeyOff(m, t + 200000000ull);
      std::vector<int16_t> out;
      RenderFor(&s, m, &host, 1.0, frames, &out);
      EXPECT_GE(FirstSound(out), 0) << "the first note sounds";
    }
    // Within two seconds the chip comes to rest; after that nothing is made.
    RenderFor(&s, m, &host, 2.0, frames);
    EXPECT_TRUE(s.idle);
    std::vector<int16_t> quiet;
    EXPECT_EQ(RenderFor(&s, m, &host, 3.0, frames, &quiet), 0u);
    EXPECT_EQ(FirstSound(quiet), -1);
    for (size_t i = 8; i < quiet.size(); ++i) ASSERT_EQ(quiet[i], 0) << i;

    // A note written now is heard one latency later, within a millisecond.
    const double leadMs = 30;
    const uint64_t tw = static_cast<uint64_t>(host) - s.latencyNs + static_cast<uint64_t>(leadMs * 1e6);
    Tone(m, tw);
    std::vector<int16_t> out;
    EXPECT_GT(RenderFor(&s, m, &host, 0.5, frames, &out), 0u);
    EXPECT_FALSE(s.idle);
    const int onset = FirstSound(out);
    const int want = static_cast<int>(leadMs * rate / 1000);
    EXPECT_GE(onset, want - 2);
    EXPECT_LE(onset, want + rate / 1000);
    FmSynthClose(&s);
  }
}

// Silent output alone does not stop the synthesis while an operator is
// keyed or an envelope still moves: left unclocked, a slowly releasing
// modulator would start the next note from the wrong level.
TEST(FmSynthRender, SilentButNotAtRestKeepsSynthesising) {
  const int rate = 48000, frames = 1024;
  // Channel 0: a modulator that rises at once and releases very slowly,
  // under a carrier whose attack rate 0 keeps it silent.
  const uint8_t silentCarrier[][2] = {{0x20, 0x01}, {0x40, 0x00}, {0x60, 0xF0}, {0x80, 0x01}, {0x23, 0x01},
                                      {0x43, 0x00}, {0x63, 0x00}, {0x83, 0x0F}, {0xA0, 0x98}, {0xB0, 0x31}};
  const struct {
    const char* name;
    bool keyOff;
  } cases[] = {{"keyed but silent", false}, {"modulator still releasing", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachineForTest();
    MachineState& m = Machine();
    FmSynthRec s;
    ASSERT_TRUE(FmSynthOpen(&s, rate, frames));
    double host = 2e9;
    const uint64_t t = static_cast<uint64_t>(host);
    for (auto& r : silentCarrier) Push(m, t, r[0], r[1]);
    if (c.keyOff) KeyOff(m, t + 100000000ull);
    std::vector<int16_t> out;
    RenderFor(&s, m, &host, 0.5, frames, &out);
    const uint64_t made = RenderFor(&s, m, &host, 3.0, frames, &out);
    EXPECT_EQ(FirstSound(out), -1) << "the carrier never sounds";
    EXPECT_FALSE(s.idle);
    EXPECT_GT(made, static_cast<uint64_t>(2.9 * static_cast<double>(kOplRate)));
    FmSynthClose(&s);
  }
}
}  // namespace

namespace {
// The rest as the register writes tell it: keys of both banks and of the
// rhythm instruments, releases at their rates (a rate written while a
// release runs counts from then), the timer's keying.
TEST(FmRest, FollowsKeysAndReleasesFromTheWrites) {
  struct Write {
    uint64_t at;
    uint16_t reg;
    uint8_t val;
  };
  const uint64_t rate15 = 2 * kOplRate / 100;  // well past a release of rate 15
  const uint64_t rate1 = 40 * kOplRate;        // a release of rate 1 is not over yet
  // clang-format off
  const struct {
    const char* name;
    std::vector<Write> writes;
    uint64_t at;
    bool rest;
  } cases[] = {
      {"a chip never keyed", {}, 0, true},
      {"releases of rate 0 written at start-up leave it at rest", {{0, 0x80, 0x00}, {0, 0x83, 0x00}}, 0, true},
      {"keyed", {{0, 0x83, 0x0F}, {0, 0xB0, 0x20}}, rate1 * 2, false},
      {"keyed off, fast release over", {{0, 0x80, 0x0F}, {0, 0x83, 0x0F}, {0, 0xB0, 0x20}, {100, 0xB0, 0x00}},
       100 + rate15, true},
      {"keyed off, fast release not over", {{0, 0x80, 0x0F}, {0, 0x83, 0x0F}, {0, 0xB0, 0x20}, {100, 0xB0, 0x00}},
       100, false},
      {"the slower operator decides", {{0, 0x80, 0x01}, {0, 0x83, 0x0F}, {0, 0xB0, 0x20}, {0, 0xB0, 0x00}},
       rate1, false},
      {"release rate 0 never ends", {{0, 0xB0, 0x20}, {0, 0xB0, 0x00}}, UINT64_MAX - 1, false},
      {"a slower rate written during the release",
       {{0, 0x80, 0x0F}, {0, 0x83, 0x0F}, {0, 0xB0, 0x20}, {0, 0xB0, 0x00}, {10, 0x83, 0x01}}, 10 + rate15, false},
      {"the second bank's channels", {{0, 0x188, 0x0F}, {0, 0x18B, 0x0F}, {0, 0x1B3, 0x20}}, rate1, false},
      {"the second bank's release", {{0, 0x188, 0x0F}, {0, 0x18B, 0x0F}, {0, 0x1B3, 0x20}, {5, 0x1B3, 0x00}},
       5 + rate15, true},
      {"a rhythm key", {{0, 0xBD, 0x30}}, rate1, false},
      {"rhythm keys without rhythm mode key nothing", {{0, 0xBD, 0x1F}}, 0, true},
      {"a rhythm key released at rate 0 of channel 6",
       {{0, 0x90, 0x0F}, {0, 0x93, 0x0F}, {0, 0xBD, 0x30}, {0, 0xBD, 0x20}}, rate1, false},
      {"the timer keys every channel", {{0, 0x08, 0x80}}, rate1, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FmRestRec r;
    for (const Write& w : c.writes) FmRestWrite(&r, w.reg, w.val, w.at);
    EXPECT_EQ(FmRestAt(r, c.at), c.rest);
  }
}
}  // namespace
