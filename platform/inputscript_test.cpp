#include "platform/inputscript.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "tests/support/testsupport.h"

namespace {

void WaitForAButton() {
  int16_t x = 0, y = 0;
  while (MouseDrvGetPos(&x, &y) == 0) {
  }
}

class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    InputResetForTest();
  }
};

TEST_F(InputScriptTest, KeyArrivesAtItsTime) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("# a comment\n\n100 key enter\n+50 key 0x011B\n", &err)) << err;
  ClockAdvanceUs(99000);
  EXPECT_EQ(BiosPeekKey(), 0);  // not yet
  // Waiting moves the virtual clock to the event and no further than a tick.
  EXPECT_EQ(BiosReadKey(), 0x1C0D);
  EXPECT_GE(ClockNowUs(), 100000u);
  EXPECT_LT(ClockNowUs(), 100000u + 1000000u / kTickRate + 1);
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), 0x011B);
  EXPECT_GE(ClockNowUs(), 150000u);
  EXPECT_EQ(InputScriptPending(), 0);
}

TEST_F(InputScriptTest, MouseLinesMoveTheMouseAndMakeItPresent) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("1 mouse 30 40 none\n10 mouse 31 41 left+right\n20 mouse 31 41 0\n",
                                 &err))
      << err;
  EXPECT_EQ(Machine().mousePresent, 1);
  MouseDrvReset();
  MouseDrvSetXRange(0, 318);
  MouseDrvSetYRange(0, 198);
  int16_t x, y;
  EXPECT_EQ(MouseDrvGetPos(&x, &y), 0);
  EXPECT_EQ(x, 318);  // the reset's middle, pulled into the new range
  while (MouseDrvGetPos(&x, &y) == 0 && x == 318) {
  }
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  uint16_t b;
  while ((b = MouseDrvGetPos(&x, &y)) == 0) {
  }
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, 31);
  EXPECT_GE(ClockNowUs(), 10000u);
  while (MouseDrvGetPos(&x, &y) != 0) {
  }
  uint16_t n;
  MouseDrvReleaseInfo(1, &n, &x, &y);
  EXPECT_EQ(n, 1);
}

// Clicks of a millisecond while the program looks at the mouse only every
// 20 ms (a battle step, a menu between frames): each is seen down by one
// poll and up by the next.
TEST_F(InputScriptTest, ClicksShorterThanAPollAreSeenOnce) {
  std::string script;
  for (int k = 0; k < 5; ++k) {
    const int at = 105 + 100 * k;
    script += std::to_string(at) + " mouse 10 10 " + (k % 2 ? "left" : "right") + "\n";
    script += std::to_string(at + 1) + " mouse 10 10 none\n";
  }
  std::string err;
  ASSERT_TRUE(InputScriptSetText(script, &err)) << err;
  MouseDrvReset();
  std::vector<uint16_t> downs;
  uint16_t before = 0;
  for (int poll = 0; poll < 40; ++poll) {
    ClockDelayMs(20);
    int16_t x, y;
    const uint16_t b = MouseDrvGetPos(&x, &y);
    if (b && !before) downs.push_back(b);
    before = b;
  }
  EXPECT_EQ(downs, (std::vector<uint16_t>{2, 1, 2, 1, 2}));
  EXPECT_EQ(before, 0);
}

TEST_F(InputScriptTest, TypeAndFullBuffer) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("0 type abcdefghijklmnopqrst\n", &err)) << err;
  EXPECT_TRUE(BiosKeyWaiting());
  EXPECT_EQ(BiosKeyCount(), kKbBufWords - 1);  // the rest waits for room
  std::string got;
  for (int i = 0; i < 20; ++i) got.push_back(static_cast<char>(BiosReadKey() & 0xFF));
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST_F(InputScriptTest, BadLinesAreRefused) {
  const char* bad[] = {
      "abc key enter", "10 key nosuchkey",  "10 key enter extra", "10 mouse 1 2",
      "10 mouse 1 2 9", "10 mouse 1 2 up",  "10 jump",            "20 key a\n10 key b",
      "10 type",        "10 mouse 1 99999 0", "-5 key a",
  };
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(InputScriptSetText(text, &err)) << text;
    EXPECT_NE(err.find("line "), std::string::npos) << text;
    EXPECT_EQ(InputScriptPending(), 0) << text;
  }
}

TEST_F(InputScriptTest, WaitingForeverEndsTheProgram) {
  InputSetIdleLimitMs(2000);
  EXPECT_EXIT(
      {
        BiosReadKey();
        exit(0);
      },
      ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
  // A mouse-only wait ends the same way.
  Machine().mousePresent = 1;
  EXPECT_EXIT(
      {
        MouseDrvReset();
        WaitForAButton();
        exit(0);
      },
      ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
}

TEST_F(InputScriptTest, BadScriptFileEndsTheProgramWithItsLine) {
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"), "10 key enter\n20 key nosuch\n");
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  InputResetForTest(true);
  EXPECT_EXIT(BiosKeyWaiting(), ::testing::ExitedWithCode(kInputGiveUpExit),
              "in.txt: line 2: unknown key");
  setenv("MIREL_INPUT_SCRIPT", dir.File("missing.txt").c_str(), 1);
  InputResetForTest(true);
  EXPECT_EXIT(BiosKeyWaiting(), ::testing::ExitedWithCode(kInputGiveUpExit), "cannot read");
  unsetenv("MIREL_INPUT_SCRIPT");
  InputResetForTest();
}

TEST_F(InputScriptTest, PendingEventsKeepTheProgramWaiting) {
  InputSetIdleLimitMs(1000);
  std::string err;
  ASSERT_TRUE(InputScriptSetText("5000 key esc\n", &err));
  EXPECT_EQ(BiosReadKey(), 0x011B);  // 5 s of waiting, past the limit, but an event was due
  // Activity resets the stretch: a poll now starts a fresh one.
  ClockAdvanceUs(10000000);
  EXPECT_FALSE(BiosKeyWaiting());
}

TEST_F(InputScriptTest, ChainGoesOnWhereTheLastProgramStopped) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("10 key a\n20 key b\n30 key c\n", &err));
  BiosReadKey();
  BiosReadKey();
  const char* pos = getenv("MIREL_INPUT_SCRIPT_POS");
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(std::string(pos).substr(0, 2), "2 ");

  // The next program of the chain: a fresh clock, the script named by the
  // environment, two events already delivered at script time 25 ms.
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"), "10 key a\n20 key b\n30 key c\n");
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  setenv("MIREL_INPUT_SCRIPT_POS", "2 25", 1);
  ResetMachineForTest();
  InputResetForTest(true);
  EXPECT_EQ(BiosReadKey(), 0x2E63);  // c
  EXPECT_GE(ClockNowUs(), 5000u);
  EXPECT_LT(ClockNowUs(), 7000u);
  unsetenv("MIREL_INPUT_SCRIPT");
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputResetForTest();
}

// A script for a whole chain: each stretch after a start line waits for
// that program and counts its times from that program's start.
TEST_F(InputScriptTest, StartLinesGiveEachProgramItsStretch) {
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"),
                 "10 key a\n"
                 "start VUNA.bin\n"
                 "+100 key b\n"
                 "+100000 key x\n"   // VUNA.bin ends before: dropped
                 "start BASE.bin\n"
                 "start VUNA.bin\n"
                 "50 key c\n");
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputSetIdleLimitMs(1000);
  struct Step {
    const char* program;
    uint16_t key;       // the key it reads, 0 for none
    uint64_t fromUs;    // not before this time of its own clock
    bool waitsForMore;  // ends waiting for input (else it ends by itself)
  };
  const Step steps[] = {
      {"VUNN.bin", 0x1E61, 10000, true},     // a; the stretch for VUNA waits
      {"./VUNA.bin", 0x3062, 100000, false},  // b, 100 ms after its own start
      {"VUNA.bin", 0, 0, true},              // waits for BASE.bin's start
      {"BASE.bin", 0, 0, true},              // passes its line, nothing for it
      {"VUNA.bin", 0x2E63, 50000, true},     // c
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.program);
    ResetMachineForTest();
    InputResetForTest(true);
    InputScriptStart(st.program);
    if (st.key) {
      EXPECT_EQ(BiosReadKey(), st.key);
      EXPECT_GE(ClockNowUs(), st.fromUs);
      EXPECT_LT(ClockNowUs(), st.fromUs + 2000);
    }
    // Nothing more for this program: the guard ends it.
    if (st.waitsForMore) {
      EXPECT_EXIT(BiosReadKey(), ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
    }
  }
  unsetenv("MIREL_INPUT_SCRIPT");
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputResetForTest();
}

TEST_F(InputScriptTest, StartLinesAreChecked) {
  std::string err;
  for (const char* bad : {"start\n", "start VUNA.bin x\n", "start ../VUNA.bin\n", "10 key a repeat 3\n",
                          "+0 key a repeat 3\n", "+10 key a repeat 0\n", "+10 key a repeat\n",
                          "+10 key a repeat 2 more\n", "+10 key a again 2\n"}) {
    EXPECT_FALSE(InputScriptSetText(bad, &err)) << bad;
    EXPECT_NE(err.find("line 1"), std::string::npos) << err;
  }
  EXPECT_TRUE(InputScriptSetText("5 key a\nstart VUNA.bin\n+5 key b\n", &err)) << err;
  // A repeated key: each its time after the one before.
  ASSERT_TRUE(InputScriptSetText("+10 key a repeat 3\n+5 key b\n", &err)) << err;
  const struct { uint16_t key; uint64_t atUs; } want[] = {{0x1E61, 10000}, {0x1E61, 20000}, {0x1E61, 30000}, {0x3062, 35000}};
  for (const auto& w : want) {
    EXPECT_EQ(BiosReadKey(), w.key);
    EXPECT_GE(ClockNowUs(), w.atUs);
    EXPECT_LT(ClockNowUs(), w.atUs + 2000);
  }
}

}  // namespace
