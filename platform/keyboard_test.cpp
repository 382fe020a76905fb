/*
 * Checks the keyboard buffer through the Bios functions, which work on the kbBuf, kbHead and
 * kbTail fields of the machine record. Some cases push words and read them back, one writes head
 * and tail directly, and others cover the clock and the key names. Each case starts from a fresh
 * machine and input state, because the record outlives a single test.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    InputResetForTest();
  }
};

TEST_F(Keyboard, WordsComeOutInOrderAndFlushEmpties) {
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(BiosPeekKey(), 0);
  ASSERT_TRUE(BiosPushKey(0x011B));
  ASSERT_TRUE(BiosPushKey(0x1C0D));
  EXPECT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosPeekKey(), 0x011B);
  EXPECT_EQ(BiosKeyCount(), 2);
  EXPECT_EQ(BiosReadKey(), 0x011B);
  EXPECT_EQ(BiosReadKey(), 0x1C0D);
  EXPECT_FALSE(BiosKeyWaiting());

  BiosPushKey(0x3920);
  BiosPushKey(0x3920);
  uint16_t head = Machine().kbHead;
  BiosFlushKeys();
  EXPECT_EQ(Machine().kbTail, head);  // tail := head, the head stays
  EXPECT_EQ(Machine().kbHead, head);
  EXPECT_FALSE(BiosKeyWaiting());
}

// One of the 16 places stays empty, since equal head and tail mean an empty buffer, so 15 words
// fit. Each round starts 15 places after the last, so later rounds run across the end of the
// array.
TEST_F(Keyboard, BufferWrapsAndRefusesWhenFull) {
  for (int round = 0; round < 3; ++round) {
    int n = 0;
    while (BiosPushKey(static_cast<uint16_t>(0x100 + n))) ++n;
    EXPECT_EQ(n, kKbBufWords - 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(BiosReadKey(), 0x100 + i);
  }
}

TEST_F(Keyboard, WildHeadOrTailFromTheSharedBlockStaysInside) {
  Machine().kbHead = 1000;
  Machine().kbTail = 1003;  // 1000 % 16 = 8, 1003 % 16 = 11
  EXPECT_EQ(BiosKeyCount(), 3);
  Machine().kbBuf[8] = 0x1234;
  EXPECT_EQ(BiosReadKey(), 0x1234);
}

TEST_F(Keyboard, WaitingPollLetsVirtualTimeMove) {
  uint64_t t0 = ClockNowUs();
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_GT(ClockNowUs(), t0);
}

// Letter case survives into the low byte, as a gives 0x61 and Y gives 0x59, while ENTER is
// accepted in capitals. A hex word must fit 16 bits, so 0x10000 is refused.
TEST_F(Keyboard, Names) {
  struct Case {
    const char* name;
    bool ok;
    uint16_t word;
  } cases[] = {
      {"esc", true, 0x011B},    {"ENTER", true, 0x1C0D}, {"space", true, 0x3920}, {"ins", true, 0x5200},
      {"kp0", true, 0x5230},    {"up", true, 0x4800},    {"f10", true, 0x4400},   {"a", true, 0x1E61},
      {"Y", true, 0x1559},      {"n", true, 0x316E},     {"1", true, 0x0231},     {"0", true, 0x0B30},
      {"0x4B00", true, 0x4B00}, {"0x10000", false, 0},   {"0x", false, 0},        {"", false, 0},
      {"escape", false, 0},     {"0xZZ", false, 0},
  };
  for (const Case& c : cases) {
    uint16_t w = 0;
    EXPECT_EQ(KeyWordFromName(c.name, &w), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(w, c.word) << c.name;
    }
  }
}

}  // namespace
