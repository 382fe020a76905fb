#include "platform/mousedrv.h"

#include <gtest/gtest.h>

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
  MouseDrvInput(10, 10, 1);      // left down
  MouseDrvInput(20, 30, 3);      // right down too
  MouseDrvInput(25, 35, 2);      // left up
  MouseDrvInput(40, 45, 3);      // left down again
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
