#include "platform/inputscript.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "tests/support/testsupport.h"

namespace {

// Returns only once a button is down. As a function it can be used inside EXPECT_EXIT, where the
// commas of its declaration would split the macro's argument.
void WaitForAButton() {
  int16_t x = 0, y = 0;
  while (MouseDrvGetPos(&x, &y) == 0) {
  }
}

class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    // readEnv defaults to false, so a script named in the environment of the test run stays out.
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
  // One tick period, 1000000 / kTickRate us, is the most a wait may overshoot; the 1 covers the
  // division's rounding down.
  EXPECT_LT(ClockNowUs(), 100000u + 1000000u / kTickRate + 1);
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(BiosReadKey(), 0x011B);
  // +50 counts from the event before, so 100 + 50 = 150 ms.
  EXPECT_GE(ClockNowUs(), 150000u);
  EXPECT_EQ(InputScriptPending(), 0);
}

TEST_F(InputScriptTest, MouseLinesMoveTheMouseAndMakeItPresent) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("1 mouse 30 40 none\n10 mouse 31 41 left+right\n20 mouse 31 41 0\n", &err)) << err;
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
  // The low byte of a key word is its character, and each read makes room for a waiting key.
  for (int i = 0; i < 20; ++i) got.push_back(static_cast<char>(BiosReadKey() & 0xFF));
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST_F(InputScriptTest, BadLinesAreRefused) {
  // clang-format off
  const char* bad[] = {
      "abc key enter", "10 key nosuchkey",  "10 key enter extra", "10 mouse 1 2",
      "10 mouse 1 2 9", "10 mouse 1 2 up",  "10 jump",            "20 key a\n10 key b",
      "10 type",        "10 mouse 1 99999 0", "-5 key a",
      "+999999999999 key a repeat 100000",  // its last repeat past any time a script can name
  };
  // clang-format on
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(InputScriptSetText(text, &err)) << text;
    EXPECT_NE(err.find("line "), std::string::npos) << text;
    EXPECT_EQ(InputScriptPending(), 0) << text;
  }
}

TEST_F(InputScriptTest, WaitingForeverEndsTheProgram) {
  InputSetIdleLimitMs(2000);
  // The child reaches exit(0), and so fails the test, only if the read ever returns.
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
  EXPECT_EXIT(BiosKeyWaiting(), ::testing::ExitedWithCode(kInputGiveUpExit), "in.txt: line 2: unknown key");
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
  // The clock is now near 15 s: a stretch still counted from the start would be far past the 1 s
  // limit.
  EXPECT_FALSE(BiosKeyWaiting());
}

// The chain's script file: each program goes on where the one before
// stopped (a repeated key's line cut in the middle too), its times counted
// on from the script time reached, and the mouse present when the script
// has a mouse line anywhere.
TEST_F(InputScriptTest, ChainGoesOnWhereTheLastProgramStopped) {
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"),
                 "10 key a\n# a comment\n20 key b\n+10 key c repeat 4\n\n+20 key d\n"
                 "5000 mouse 3 4 none\n");
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  // Each program: the keys it reads, and the script time of the last one.
  struct Step {
    std::string keys;
    uint64_t lastAtMs;
  };
  const Step steps[] = {{"ab", 20}, {"cc", 40}, {"cc", 60}, {"d", 80}};
  uint64_t programStartMs = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.keys);
    ResetMachineForTest();
    Machine().mousePresent = 0;
    InputResetForTest(true);
    InputScriptStart("VUNA.bin");
    std::string got;
    for (size_t k = 0; k < st.keys.size(); ++k) got.push_back(static_cast<char>(BiosReadKey() & 0xFF));
    EXPECT_EQ(got, st.keys);
    EXPECT_EQ(Machine().mousePresent, 1);
    // The program's clock started at the script time the one before reached.
    EXPECT_GE(ClockNowUs() + programStartMs * 1000, st.lastAtMs * 1000);
    EXPECT_LT(ClockNowUs() + programStartMs * 1000, st.lastAtMs * 1000 + 2000);
    programStartMs += ClockNowUs() / 1000;
    ASSERT_NE(getenv("MIREL_INPUT_SCRIPT_POS"), nullptr);
  }
  unsetenv("MIREL_INPUT_SCRIPT");
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputResetForTest();
}

// Only the first program of a chain reads the whole script (to check it):
// a later one reads from where the one before stopped, as far as it
// delivers, so what lies beyond its stretch is never read again.
TEST_F(InputScriptTest, ALaterProgramReadsOnlyAsFarAsItDelivers) {
  TempDir dir;
  const std::string good = "start MIREL.bin\n10 key a\nstart VUNA.bin\n10 key b\nstart BASE.bin\n10 key c\n";
  WriteFileBytes(dir.File("in.txt"), good);
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  ResetMachineForTest();
  InputResetForTest(true);
  InputScriptStart("MIREL.bin");
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  // Damage past VUNA.bin's stretch, where it never reads.
  WriteFileBytes(dir.File("in.txt"), good + "10 key nosuchkey\n");
  ResetMachineForTest();
  InputResetForTest(true);
  InputScriptStart("VUNA.bin");
  EXPECT_EQ(BiosReadKey(), 0x3062);
  InputSetIdleLimitMs(1000);
  EXPECT_EXIT(BiosReadKey(), ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
  // The first program of a chain finds the damage at once.
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  ResetMachineForTest();
  InputResetForTest(true);
  EXPECT_EXIT(InputScriptStart("MIREL.bin"), ::testing::ExitedWithCode(kInputGiveUpExit), "line 7: unknown key");
  unsetenv("MIREL_INPUT_SCRIPT");
  InputResetForTest();
}

// A script is bounded: the events it stands for, the characters of a type
// line and the length of a line; each refused by its line, before a byte
// of memory goes to it (23 KB of repeated keys used to end in bad_alloc).
TEST_F(InputScriptTest, AScriptTooLargeIsRefusedByItsLine) {
  std::string repeats, million;
  while (repeats.size() < 23000) repeats += "+1 key a repeat 100000\n";
  for (int k = 0; k < 10; ++k) million += "+1 key a repeat 100000\n";
  struct Case {
    const char* what;
    std::string text;
    const char* err;
  };
  const Case cases[] = {
      {"23 KB of repeated keys", repeats, "line 11: the script stands for more than 1000000 events"},
      {"a million and one keys", "+1 key b\n" + million, "line 11: the script stands for more than"},
      {"a type line of 1001 characters", "0 type " + std::string(1001, 'x') + "\n",
       "line 1: more than 1000 characters to type"},
      {"a line of 5000 bytes", "0 key a\n0 mouse 1 2 " + std::string(5000, '0') + "\n",
       "line 2: longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(InputScriptSetText(c.text, &err)) << c.what;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(InputScriptPending(), 0) << c.what;
  }
  // What lies just inside the bounds: a type line of 1000 characters, a
  // long comment, a million events.
  std::string err;
  EXPECT_TRUE(InputScriptSetText("0 type " + std::string(1000, 'x') + "\n# " + std::string(9000, '-') + "\n", &err))
      << err;
  EXPECT_EQ(InputScriptPending(), 1000);
  EXPECT_TRUE(InputScriptSetText(million, &err)) << err;
  EXPECT_EQ(InputScriptPending(), 1000000);
  // The chain's file is checked the same way.
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"), repeats);
  setenv("MIREL_INPUT_SCRIPT", dir.File("in.txt").c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputResetForTest(true);
  EXPECT_EXIT(BiosKeyWaiting(), ::testing::ExitedWithCode(kInputGiveUpExit), "in.txt: line 11: the script stands for");
  unsetenv("MIREL_INPUT_SCRIPT");
  InputResetForTest();
}

// An event far ahead is waited for in a few polls: once a loop does nothing
// but poll, the virtual clock jumps to the event (to the tick a tick a poll
// would have reached) instead of stepping a tick a poll.
TEST_F(InputScriptTest, TheVirtualClockJumpsToTheNextEvent) {
  std::string err;
  ASSERT_TRUE(InputScriptSetText("3600000 key a\n+1 key b\n", &err)) << err;
  const uint64_t waits = ClockWaits();
  EXPECT_EQ(BiosReadKey(), 0x1E61);
  EXPECT_LT(ClockWaits() - waits, 100u);
  const uint64_t t = ClockTickOf(3600000000ull);
  const uint64_t want = ClockTickStartUs(t) >= 3600000000ull ? ClockTickStartUs(t) : ClockTickStartUs(t + 1);
  EXPECT_EQ(ClockNowUs(), want);
  // The guard's end is jumped to the same way.
  InputSetIdleLimitMs(3600000);
  EXPECT_EQ(BiosReadKey(), 0x3062);
  EXPECT_EXIT(
      {
        const uint64_t w = ClockWaits();
        BiosReadKey();
        fprintf(stderr, "%llu waits\n", static_cast<unsigned long long>(ClockWaits() - w));
      },
      ::testing::ExitedWithCode(kInputGiveUpExit), "waited 3600 s");
}

// A script for a whole chain: each stretch after a start line waits for
// that program and counts its times from that program's start.
TEST_F(InputScriptTest, StartLinesGiveEachProgramItsStretch) {
  TempDir dir;
  WriteFileBytes(dir.File("in.txt"),
                 "10 key a\n"
                 "start VUNA.bin\n"
                 "+100 key b\n"
                 "+100000 key x\n"  // VUNA.bin ends before: dropped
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
      {"VUNN.bin", 0x1E61, 10000, true},      // a; the stretch for VUNA waits
      {"./VUNA.bin", 0x3062, 100000, false},  // b, 100 ms after its own start
      {"VUNA.bin", 0, 0, true},               // waits for BASE.bin's start
      {"BASE.bin", 0, 0, true},               // passes its line, nothing for it
      {"VUNA.bin", 0x2E63, 50000, true},      // c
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
  for (const char* bad :
       {"start\n", "start VUNA.bin x\n", "start ../VUNA.bin\n", "10 key a repeat 3\n", "+0 key a repeat 3\n",
        "+10 key a repeat 0\n", "+10 key a repeat\n", "+10 key a repeat 2 more\n", "+10 key a again 2\n"}) {
    EXPECT_FALSE(InputScriptSetText(bad, &err)) << bad;
    EXPECT_NE(err.find("line 1"), std::string::npos) << err;
  }
  EXPECT_TRUE(InputScriptSetText("5 key a\nstart VUNA.bin\n+5 key b\n", &err)) << err;
  // A repeated key: each its time after the one before.
  ASSERT_TRUE(InputScriptSetText("+10 key a repeat 3\n+5 key b\n", &err)) << err;
  const struct {
    uint16_t key;
    uint64_t atUs;
  } want[] = {{0x1E61, 10000}, {0x1E61, 20000}, {0x1E61, 30000}, {0x3062, 35000}};
  for (const auto& w : want) {
    EXPECT_EQ(BiosReadKey(), w.key);
    EXPECT_GE(ClockNowUs(), w.atUs);
    EXPECT_LT(ClockNowUs(), w.atUs + 2000);
  }
}

}  // namespace
