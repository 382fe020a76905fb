/*
 * Drives the FM card through its ports, its direct register call and its WAV output. The card is
 * process-wide state whose presence is settled on first use, so the fixture resets it before and
 * after each test. Tests that need the front end or the environment variable set it first, reset
 * the card, and only then ask for it. Sound is judged from the finished file's bytes: header,
 * length and loudest sample.
 */
#include "platform/fm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/wav.h"
#include "tests/support/testsupport.h"

namespace {
struct FmTest : ::testing::Test {
  void SetUp() override {
    ResetMachineForTest();
    FmResetForTest();
  }
  void TearDown() override {
    Machine().frontEnd = 0;
    FmResetForTest();
  }
};

void Out(uint8_t reg, uint8_t v) {
  FmPortOut(kFmIndexPort, reg);
  FmPortOut(kFmDataPort, v);
}

TEST_F(FmTest, NoCardReadsAllOnesAndKeepsNothing) {
  FmSetPresentForTest(false);
  Out(0x20, 0x21);
  EXPECT_EQ(Machine().fmRegs[0x20], 0);
  EXPECT_EQ(FmPortIn(kFmIndexPort), 0xFF);
  EXPECT_EQ(FmPortIn(kFmDataPort), 0xFF);
}

TEST_F(FmTest, TimersRunOutOnTheCardsTime) {
  // A count of 0xFE means 256 - 254 = 2 steps, or 160 us, so 100 reads are too early. Control 0x21
  // starts timer 1 and masks timer 2, 0x42 does the reverse, and 0x61 starts timer 1 with both
  // masked.
  struct Case {
    const char* what;
    uint8_t reg, count, control;
    int reads;       // status reads (1 us each) after the start
    uint8_t status;  // the top three bits then
  } cases[] = {
      {"timer 1, one step, too early", 2, 0xFF, 0x21, 40, 0x00},
      {"timer 1, one step (80 us)", 2, 0xFF, 0x21, 200, 0xC0},
      {"timer 1, two steps, too early", 2, 0xFE, 0x21, 100, 0x00},
      {"timer 1 masked", 2, 0xFF, 0x61, 200, 0x00},
      {"timer 2, one step (320 us)", 3, 0xFF, 0x42, 400, 0xA0},
      {"timer 2, too early", 3, 0xFF, 0x42, 200, 0x00},
      {"not started", 2, 0xFF, 0x00, 400, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FmResetForTest();
    FmSetPresentForTest(true);
    Out(4, 0x60);
    Out(4, 0x80);
    EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, 0);
    Out(c.reg, c.count);
    Out(4, c.control);
    // One read short, because the check below is itself the last read and takes its own 1 us.
    for (int i = 0; i < c.reads - 1; ++i) FmPortIn(kFmIndexPort);
    EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, c.status);
    // Bit 7 of register 4 clears the flags and nothing else: a running
    // timer raises its flag again when it next runs out.
    Out(4, 0x80);
    EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, 0);
    // Cases expecting 0 are not repeated, since a timer that was merely early would get there: in
    // the first case 40 reads, the check, 2 port writes and 40 more reads already pass 80 us.
    if (c.status) {
      for (int i = 0; i < c.reads; ++i) FmPortIn(kFmIndexPort);
      EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, c.status) << "again";
    }
  }
  // The program's clock moves the card's time too.
  FmResetForTest();
  FmSetPresentForTest(true);
  Out(3, 0x00);  // 256 steps of 320 us
  Out(4, 0x42);
  // 256 steps take 81,920 us, just inside this delay.
  ClockDelayMs(82);
  EXPECT_EQ(FmPortIn(kFmIndexPort) & 0xE0, 0xA0);
}

TEST_F(FmTest, UnderTheFrontEndWritesGoIntoTheRingInOrder) {
  Machine().frontEnd = 1;
  FmResetForTest();
  ASSERT_TRUE(FmPresent());
  MachineState& m = Machine();
  const uint32_t tail0 = m.fmTail.load();
  Out(0xA0, 0x41);
  FmWriteReg(0xB0, 0x32, ClockNowUs());
  ASSERT_EQ(m.fmTail.load() - tail0, 2u);
  const FmEvent& a = m.fmRing[tail0 % kFmRingSize];
  const FmEvent& b = m.fmRing[(tail0 + 1) % kFmRingSize];
  EXPECT_EQ(a.reg, 0xA0);
  EXPECT_EQ(a.val, 0x41);
  EXPECT_EQ(b.reg, 0xB0);
  EXPECT_LE(a.timeNs, b.timeNs);
  // A full ring loses the newest writes rather than overwriting unread ones.
  for (uint32_t i = 0; i < kFmRingSize + 10; ++i) FmWriteReg(0x40, 1, ClockNowUs());
  EXPECT_EQ(m.fmTail.load() - m.fmHead.load(), kFmRingSize);
  // Nothing empties the ring here, so the first write must survive more writes than there are
  // slots.
  EXPECT_EQ(m.fmRing[tail0 % kFmRingSize].reg, 0xA0);
}

TEST_F(FmTest, AWavFileHoldsWhatWasRendered) {
  TempDir dir;
  ASSERT_TRUE(FmOpenWav("out.wav"));
  EXPECT_TRUE(FmPresent());
  Out(0x20, 0x01);
  Out(0x23, 0x01);
  Out(0x43, 0x00);
  Out(0x63, 0xF0);
  Out(0xA0, 0x98);
  Out(0xB0, 0x31);
  ClockDelayMs(250);
  FmCloseWav();
  const std::string f = ReadFileBytes("out.wav");
  const uint32_t frames = 250u * kFmRate / 1000u;
  ASSERT_GE(f.size(), 44u);
  EXPECT_EQ(f.substr(0, 44), WavHeaderBytes(kFmRate, 2, static_cast<uint32_t>((f.size() - 44) / 4)));
  EXPECT_NEAR(static_cast<double>((f.size() - 44) / 4), frames, 2);
  int peak = 0;
  for (size_t i = 44; i + 1 < f.size(); i += 2)
    peak = std::max(peak,
                    std::abs(static_cast<int16_t>(static_cast<uint8_t>(f[i]) | static_cast<uint8_t>(f[i + 1]) << 8)));
  EXPECT_GT(peak, 1000);
}

TEST_F(FmTest, MirelWavMakesACardThatRendersIntoTheFile) {
  TempDir dir;
  const std::string path = dir.File("env.wav");
  setenv("MIREL_WAV", path.c_str(), 1);
  FmResetForTest();
  const bool present = FmPresent();
  // Unset before the assertion, which leaves the test on failure and would keep the variable set
  // for later tests.
  unsetenv("MIREL_WAV");
  ASSERT_TRUE(present);
  ClockDelayMs(100);
  FmCloseWav();
  const std::string f = ReadFileBytes(path);
  // 100 ms is 4971.6 frames and only whole ones count: 4971 frames, 19928 bytes with the header.
  EXPECT_EQ(f.size(), 44u + 4u * (100u * kFmRate / 1000u));
  FmResetForTest();
  EXPECT_FALSE(FmPresent()) << "no card without the variable";
}

// A tone on channel 0 (key on) or silence (key off).
void Tone(bool on) {
  Out(0x20, 0x01);
  Out(0x23, 0x01);
  Out(0x43, 0x00);
  Out(0x63, 0xF0);
  Out(0xA0, 0x98);
  // The two values differ only in the key-on bit 0x20. Both keep block 4 and frequency number
  // 0x198, so the pitch stays 408 * 49716 / 2^16, about 310 Hz.
  Out(0xB0, on ? 0x31 : 0x11);
}

// The loudest sample among frames [from, to) of a WAV file's bytes.
int Peak(const std::string& f, size_t from, size_t to) {
  int peak = 0;
  // Frames are 4 bytes each after the 44-byte header. A range past the file's end is cut short,
  // and an empty one gives 0.
  for (size_t i = 44 + from * 4; i + 1 < f.size() && i < 44 + to * 4; i += 2)
    peak = std::max(peak,
                    std::abs(static_cast<int16_t>(static_cast<uint8_t>(f[i]) | static_cast<uint8_t>(f[i + 1]) << 8)));
  return peak;
}

// Two programs of a chain, one started from the other by exec: the second
// goes on at the end of the first one's sound in the same file, unless the
// file it finds is not the one handed over.
TEST_F(FmTest, AChainsProgramsWriteOneWavOneAfterAnother) {
  TempDir dir;
  const std::string path = dir.File("chain.wav");
  // Each program's length is rounded down by itself: 14914 + 9943 = 24857 frames, one fewer than
  // 500 ms in one run.
  const uint32_t first = 300u * kFmRate / 1000u, second = 200u * kFmRate / 1000u;
  // The altered files fail to match in different ways: one is too short, one is long enough but
  // has no WAV header, and one has the expected 59700 bytes but names another rate. Each must be
  // replaced, leaving only the second program's frames.
  struct Case {
    const char* what;
    bool handOver;
    void (*meddle)(const std::string& path);  // what happens to the file in between
    uint32_t frames;
  } cases[] = {
      {"handed over", true, nullptr, first + second},
      {"a new chain makes the file anew", false, nullptr, second},
      {"handed over, the file cut short meanwhile", true,
       [](const std::string& p) { WriteFileBytes(p, ReadFileBytes(p).substr(0, 1000)); }, second},
      {"handed over, another file there now", true,
       [](const std::string& p) { WriteFileBytes(p, std::string(400000, 'x')); }, second},
      {"handed over, a file of another rate", true,
       [](const std::string& p) { WriteFileBytes(p, WavHeaderBytes(44100, 2, first) + std::string(first * 4, '\0')); },
       second},
  };
  for (const Case& c : cases) {
    unsetenv("MIREL_WAV_FRAMES");
    setenv("MIREL_WAV", path.c_str(), 1);
    ClockReset();
    FmResetForTest();
    ASSERT_TRUE(FmPresent()) << c.what;
    Tone(true);
    ClockDelayMs(300);
    Tone(false);
    // Must come before the clock is reset, because it renders up to the current time.
    if (c.handOver) FmHandOverWav();
    // The next program: its own clock from 0, the card from power-on.
    ClockReset();
    FmResetForTest();
    MachineReset();
    // Runs before the card's first use, which is when the file is opened and compared with what
    // was handed over.
    if (c.meddle) c.meddle(path);
    ASSERT_TRUE(FmPresent()) << c.what;
    EXPECT_EQ(getenv("MIREL_WAV_FRAMES"), nullptr) << c.what << ": taken once";
    ClockDelayMs(200);
    FmCloseWav();
    unsetenv("MIREL_WAV");
    const std::string f = ReadFileBytes(path);
    ASSERT_GE(f.size(), 44u) << c.what;
    EXPECT_EQ(f.size(), 44u + 4u * c.frames) << c.what;
    EXPECT_EQ(f.substr(0, 44), WavHeaderBytes(kFmRate, 2, c.frames)) << c.what;
    if (c.frames > second) {
      EXPECT_GT(Peak(f, 0, first), 1000) << c.what << ": the first program's tone";
    }
  }
}

TEST_F(FmTest, WavHeaderFields) {
  const std::string h = WavHeaderBytes(49716, 2, 1000);
  ASSERT_EQ(h.size(), 44u);
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(h[at]) | static_cast<uint8_t>(h[at + 1]) << 8 |
                                 static_cast<uint8_t>(h[at + 2]) << 16 | static_cast<uint8_t>(h[at + 3]) << 24);
  };
  EXPECT_EQ(h.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus 1000 frames of 4 bytes.
  EXPECT_EQ(u32(4), 36u + 4000u);
  EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 49716u);
  EXPECT_EQ(u32(28), 49716u * 4);
  EXPECT_EQ(h.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 4000u);
}
}  // namespace
