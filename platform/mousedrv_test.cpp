#include "platform/mousedrv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/inputscript.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"

namespace {

class MouseDrv : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    InputResetForTest();
    Machine().mousePresent = 1;
  }
};

TEST_F(MouseDrv, ResetAnswersOnlyWithAMouse) {
  EXPECT_EQ(MouseDrvReset(), -1);
  int16_t x, y;
  EXPECT_EQ(MouseDrvGetPos(&x, &y), 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  Machine().mousePresent = 0;
  EXPECT_EQ(MouseDrvReset(), 0);
}

TEST_F(MouseDrv, RangesHoldThePosition) {
  MouseDrvReset();
  MouseDrvSetXRange(0, 318);
  MouseDrvSetYRange(198, 0);  // the wrong way round
  int16_t x, y;
  MouseDrvGetPos(&x, &y);
  EXPECT_EQ(x, 318);
  EXPECT_EQ(y, 100);
  struct Case {
    int16_t inX, inY, x, y;
  } cases[] = {{-5, -5, 0, 0}, {400, 300, 318, 198}, {10, 20, 10, 20}};
  for (const Case& c : cases) {
    MouseDrvSetPos(c.inX, c.inY);
    MouseDrvGetPos(&x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    MouseDrvInput(c.inX, c.inY, 0);
    MouseDrvGetPos(&x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(MouseDrv, PressAndReleaseCountsWithTheirPlace) {
  MouseDrvReset();
  MouseDrvInput(10, 10, 1);  // left down
  MouseDrvInput(20, 30, 3);  // right down too
  MouseDrvInput(25, 35, 2);  // left up
  MouseDrvInput(40, 45, 3);  // left down again
  uint16_t n;
  int16_t x, y;
  EXPECT_EQ(MouseDrvPressInfo(0, &n, &x, &y), 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 45);
  MouseDrvPressInfo(0, &n, &x, &y);
  EXPECT_EQ(n, 0);  // cleared by the call
  MouseDrvReleaseInfo(0, &n, &x, &y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 25);
  MouseDrvPressInfo(1, &n, &x, &y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(y, 30);
  MouseDrvPressInfo(7, &n, &x, &y);  // no such button
  EXPECT_EQ(n, 0);
  EXPECT_EQ(x, 40);
}

}  // namespace

// A press is seen by the next position poll however soon it was let go:
// the polls see each button down once, then as it is now.
TEST_F(MouseDrv, APressShowsToThePollAfterItEvenWhenReleasedBefore) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint16_t>> between;  // the host's buttons before each poll
    std::vector<uint16_t> polls;                 // what each poll says
  } cases[] = {
      {"a click between two polls", {{1, 0}, {}}, {1, 0}},
      {"a right click, then nothing", {{2, 0}, {}, {}}, {2, 0, 0}},
      {"two clicks between two polls count as one down", {{1, 0, 1, 0}, {}}, {1, 0}},
      {"held over the poll, released before the next", {{1}, {0}, {}}, {1, 0, 0}},
      {"left clicked while right is held", {{2, 3, 2}, {}, {0}}, {3, 2, 0}},
      {"a release alone shows nothing down", {{1}, {0}, {0}}, {1, 0, 0}},
      {"pressed again before the poll", {{1}, {0, 1}, {0}}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    MouseDrvReset();
    MouseDrvInput(0, 0, 0);
    std::vector<uint16_t> seen;
    for (const std::vector<uint16_t>& host : c.between) {
      for (uint16_t b : host) MouseDrvInput(50, 60, b);
      int16_t x, y;
      seen.push_back(MouseDrvGetPos(&x, &y));
    }
    EXPECT_EQ(seen, c.polls) << c.what;
  }
  // A reset forgets a press no poll has seen.
  MouseDrvInput(0, 0, 1);
  MouseDrvInput(0, 0, 0);
  MouseDrvReset();
  int16_t x, y;
  EXPECT_EQ(MouseDrvGetPos(&x, &y), 0);
}

// The window front end counts clicks into the shared block from its own
// process while the program takes the counts: no click may be lost between
// the program's read and its clearing of the count.
TEST_F(MouseDrv, ClicksCountedWhileTheProgramReadsAreNeverLost) {
  Machine().mousePresent = 1;
  MouseDrvReset();
  constexpr int kClicks = 1000000;
  std::atomic<bool> done{false};
  std::thread frontEnd([&] {
    for (int i = 0; i < kClicks; ++i) {
      // The driver's counts are 16-bit: stay well below their wrap.
      while (__atomic_load_n(&Machine().pressCount[0], __ATOMIC_ACQUIRE) > 30000) std::this_thread::yield();
      MouseDrvInput(10, 10, 1);
      MouseDrvInput(10, 10, 0);
    }
    done = true;
  });
  long seen = 0;
  uint16_t count;
  int16_t x, y;
  while (!done) {
    MouseDrvPressInfo(0, &count, &x, &y);
    seen += count;
  }
  frontEnd.join();
  MouseDrvPressInfo(0, &count, &x, &y);
  seen += count;
  EXPECT_EQ(seen, kClicks);
}
