#include "platform/musdrv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/le.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"

namespace {
intptr_t Md(int entry, std::vector<intptr_t> args = {}) {
  return MusDrvEntry(entry, args.data(), static_cast<int>(args.size()));
}

struct MusDrvTest : ::testing::Test {
  void SetUp() override {
    ResetMachineForTest();
    FmResetForTest();
    MusDrvReset();
    FmSetPresentForTest(true);
  }
  void TearDown() override {
    MusDrvReset();
    FmResetForTest();
  }
};

TEST_F(MusDrvTest, TicksCountFromTheStartCardOrNot) {
  EXPECT_EQ(Md(6), 0) << "nothing counts before the start";
  ClockDelayMs(500);
  int16_t avail = 0;
  EXPECT_EQ(Md(0, {reinterpret_cast<intptr_t>(&avail)}), 1);
  EXPECT_EQ(avail, 1);
  ClockDelayMs(1000);
  EXPECT_NEAR(static_cast<double>(Md(6)), 1165, 1);
  // The counter wraps at 32 bits rather than stopping.
  ClockAdvanceUs((1ull << 32) * 1000000 / 1165);
  EXPECT_LT(static_cast<uint32_t>(Md(6)), 1300u);
}

// Reading the counter never waits; only a loop of unchanged reads moves the
// clock on, a tick at a time; a wait handed its tick ends exactly there.
TEST_F(MusDrvTest, ReadsCostNoTimeAndAWaitEndsOnItsTick) {
  ASSERT_EQ(Md(0, {0}), 1);
  const uint64_t us0 = ClockNowUs();
  for (int i = 0; i < kMusSpinReads; ++i) EXPECT_EQ(Md(6), 0);  // the first and its repeats
  EXPECT_EQ(ClockNowUs(), us0) << "reads short of a spin";
  EXPECT_EQ(Md(6), 1) << "the spin moves on to the next tick";
  struct Case {
    uint32_t ahead;  // the tick waited for, from the one now
    uint32_t lands;  // where the counter stands afterwards
  } cases[] = {{0, 0}, {1, 1}, {64, 64}, {576, 576}, {65472, 65472}, {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) {
    const uint32_t t0 = static_cast<uint32_t>(Md(6));
    MusDrvAwaitTick(t0 + c.ahead);
    EXPECT_EQ(static_cast<uint32_t>(Md(6)) - t0, c.lands) << c.ahead;
    EXPECT_EQ(ClockTickOf(ClockNowUs()) - ClockTickOf(0), t0 + c.lands) << "no further";
  }
}

// Whatever bytes a song holds, its voices read only the song's data and
// records: the buffer here is exactly as large as the song says, so the
// address sanitizer sees any read past it.
TEST_F(MusDrvTest, DamagedSongsReadOnlyTheirOwnBytes) {
  struct Case {
    uint32_t seed;
    uint16_t D, N12, S12, S24, R;
  } cases[] = {
      {1, 64, 2, 2, 1, 9}, {2, 1, 0, 0, 0, 12},  {3, 500, 4, 4, 3, 3},
      {4, 7, 1, 1, 0, 9},  {5, 300, 0, 0, 2, 6}, {6, 2000, 8, 8, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    SRand(c.seed);
    const uint32_t size = c.D + 12u * c.N12 + 24u * c.S24;
    std::vector<uint8_t> buf(size);
    for (uint8_t& b : buf) b = static_cast<uint8_t>(Rand());
    // Short lengths, so the voices get through many events.
    for (uint32_t i = 0; i < c.D; ++i)
      if (buf[i] < 0x80 && i + 1 < c.D) buf[i + 1] &= 0x0F;
    uint8_t head[24] = {}, ptrs[24] = {};
    PutLe16(head, c.D);
    PutLe16(head + 2, 64);
    PutLe16(head + 10, c.R);
    PutLe16(head + 12, c.S12);
    PutLe16(head + 16, c.S24);
    for (int v = 0; v < 12; ++v) PutLe16(ptrs + 2 * v, static_cast<uint16_t>(Rand() * 3));
    PutLe16(ptrs, 0);  // voice 0 from the start
    int16_t avail = 0;
    Md(0, {reinterpret_cast<intptr_t>(&avail)});
    Md(2, {reinterpret_cast<intptr_t>(buf.data()), c.D, c.N12});
    EXPECT_EQ(Md(3, {reinterpret_cast<intptr_t>(head), reinterpret_cast<intptr_t>(ptrs), 1}), 1);
    for (int k = 0; k < 200; ++k) {
      ClockDelayMs(25);
      uint8_t st[6];
      Md(5, {reinterpret_cast<intptr_t>(st)});
    }
    Md(4);
  }
}

TEST_F(MusDrvTest, PlayRefusesSongsLargerThanTheBuffer) {
  std::vector<uint8_t> buf(100 + 12 * 2);
  int16_t avail = 0;
  Md(0, {reinterpret_cast<intptr_t>(&avail)});
  struct Case {
    uint16_t D, S12, R;
    intptr_t want;
  } cases[] = {{100, 2, 12, 1}, {101, 2, 1, 0}, {10, 3, 1, 0}, {10, 1, 13, 0}};
  for (const Case& c : cases) {
    uint8_t head[24] = {}, ptrs[24] = {};
    PutLe16(head, c.D);
    PutLe16(head + 10, c.R);
    PutLe16(head + 12, c.S12);
    EXPECT_EQ(Md(3, {reinterpret_cast<intptr_t>(head), reinterpret_cast<intptr_t>(ptrs), 0}), 0) << "no buffer yet";
    Md(2, {reinterpret_cast<intptr_t>(buf.data()), 100, 2});
    EXPECT_EQ(Md(3, {reinterpret_cast<intptr_t>(head), reinterpret_cast<intptr_t>(ptrs), 0}), c.want)
        << c.D << " " << c.S12 << " " << c.R;
    Md(1);  // forgets the buffer
  }
}

// What a damaged stream held is counted for the data checker, by the first
// voice it came from; a whole song counts nothing, and the driver plays on
// as before.
TEST_F(MusDrvTest, StreamFaultsAreCountedWithTheirVoice) {
  struct Case {
    const char* what;
    std::vector<std::string> voices;  // voice v's stream, one after another in the data
    uint16_t S12, S24;
    uint16_t pastData, badCodes, badRecords;
    int16_t firstVoice;
    bool voice1Outside = false;  // voice 1's pointer past the data
  } cases[] = {
      {"a whole song", {"\x3C\x08\x82\x10\xFF", "\x80\x04\x40\x04\xFF"}, 1, 0, 0, 0, 0, -1},
      {"a stream without its end code", {"\x3C\x08\xFF", "\x40\x04"}, 1, 0, 1, 0, 0, 1},
      {"a note without its length", {"\x3C"}, 1, 0, 1, 0, 0, 0},
      {"a code that is no event", {"\x3C\x08\x90\x3C\x08\xFF"}, 1, 0, 0, 1, 0, 0},
      {"an instrument the song lacks", {"\x81\x05\x3C\x08\xFF"}, 1, 0, 0, 0, 1, 0},
      {"a drum the song lacks", {"\xFF", "\x83\x02\x08\xFF"}, 1, 1, 0, 0, 1, 1},
      {"a voice that starts outside the data", {"\x3C\x08\xFF", ""}, 1, 0, 1, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data;
    uint8_t head[24] = {}, ptrs[24] = {};
    for (size_t v = 0; v < c.voices.size(); ++v) {
      PutLe16(ptrs + 2 * v, static_cast<uint16_t>(data.size()));
      data += c.voices[v];
    }
    if (c.voice1Outside) PutLe16(ptrs + 2, static_cast<uint16_t>(data.size() + 5));
    const uint16_t D = static_cast<uint16_t>(data.size());
    std::vector<uint8_t> buf(D + 12u * c.S12 + 24u * c.S24);
    std::copy(data.begin(), data.end(), buf.begin());
    PutLe16(head, D);
    PutLe16(head + 2, 256);
    PutLe16(head + 10, static_cast<uint16_t>(c.voices.size()));
    PutLe16(head + 12, c.S12);
    PutLe16(head + 16, c.S24);
    int16_t avail = 0;
    Md(0, {reinterpret_cast<intptr_t>(&avail)});
    Md(2, {reinterpret_cast<intptr_t>(buf.data()), D, c.S12});
    ASSERT_EQ(Md(3, {reinterpret_cast<intptr_t>(head), reinterpret_cast<intptr_t>(ptrs), 0}), 1);
    uint8_t st[6];
    for (int k = 0; k < 100 && Md(5, {reinterpret_cast<intptr_t>(st)}); ++k) ClockDelayMs(100);
    EXPECT_EQ(Md(5, {reinterpret_cast<intptr_t>(st)}), 0) << "the song has ended";
    const MusStreamFaults& f = MusDrvStreamFaults();
    EXPECT_EQ(f.pastData, c.pastData);
    EXPECT_EQ(f.badCodes, c.badCodes);
    EXPECT_EQ(f.badRecords, c.badRecords);
    EXPECT_EQ(f.firstVoice, c.firstVoice);
    Md(1);
  }
}
}  // namespace
