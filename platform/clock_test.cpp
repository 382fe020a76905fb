/*
 * Checks the wait hooks and the tick arithmetic of the clock through its public functions. Small
 * hooks each append a letter to a shared string, so one comparison shows which hooks ran, how
 * often and in what order. The hook tests share a fixture that empties both the hook list and the
 * string around each test, while the last test adds no hooks and looks only at times.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/testsupport.h"

namespace {

std::string g_log;
void HookA() { g_log += 'a'; }
void HookB() { g_log += 'b'; }
void HookC() { g_log += 'c'; }
void HookD() { g_log += 'd'; }
void HookE() { g_log += 'e'; }
// Waits itself: must not run the hooks again from inside.
void HookWaits() {
  g_log += 'w';
  ClockIdle();
}
// Takes itself off the list while the hooks run.
void HookOnce() {
  g_log += 'o';
  ClockRemoveWaitHook(HookOnce);
}

class ClockHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    Clear();
  }
  void TearDown() override { Clear(); }
  static void Clear() {
    // The hook list is global and outlives a test, so a hook left out here would leak into the
    // next one. Removing an absent hook is harmless.
    for (ClockWaitHook h : {HookA, HookB, HookC, HookD, HookE, HookWaits, HookOnce}) ClockRemoveWaitHook(h);
    g_log.clear();
  }
};

TEST_F(ClockHooks, EveryKindOfWaitRunsEachHookOnceInOrder) {
  ASSERT_TRUE(ClockAddWaitHook(HookA));
  ASSERT_TRUE(ClockAddWaitHook(HookB));
  ASSERT_TRUE(ClockAddWaitHook(HookA)) << "already there";
  // The lambdas read the clock when the wait runs, so each target counts from that moment, not
  // from the building of the table.
  struct Case {
    const char* what;
    void (*wait)();
  } cases[] = {
      {"idle poll", [] { ClockIdle(); }},
      {"delay", [] { ClockDelayMs(30); }},
      {"advance", [] { ClockAdvanceUs(5); }},
      {"sleep", [] { ClockSleepUntilUs(ClockNowUs() + 700); }},
      {"sleep already over", [] { ClockSleepUntilUs(0); }},
      {"input idle", [] { ClockIdleUntil(ClockNowUs() + 10); }},
  };
  for (const Case& c : cases) {
    g_log.clear();
    c.wait();
    EXPECT_EQ(g_log, "ab") << c.what;
  }
  g_log.clear();
  ClockNowUs();
  EXPECT_EQ(g_log, "") << "reading the clock is no wait";
}

TEST_F(ClockHooks, RemovingKeepsTheOthersAndTheirOrder) {
  for (ClockWaitHook h : {HookA, HookB, HookC}) ASSERT_TRUE(ClockAddWaitHook(h));
  ClockRemoveWaitHook(HookB);
  ClockRemoveWaitHook(HookE);  // not there: nothing
  ClockIdle();
  EXPECT_EQ(g_log, "ac");
  g_log.clear();
  // Adding appends, so B comes back behind C instead of in its old place.
  ASSERT_TRUE(ClockAddWaitHook(HookB));
  ClockIdle();
  EXPECT_EQ(g_log, "acb");
}

TEST_F(ClockHooks, AFullListRefusesAndNullIsRefused) {
  EXPECT_FALSE(ClockAddWaitHook(nullptr));
  ClockWaitHook hooks[] = {HookA, HookB, HookC, HookD};
  // Four hooks must fill the list exactly, or the refusal of HookE below would prove nothing.
  static_assert(sizeof hooks / sizeof hooks[0] == kClockMaxWaitHooks);
  for (ClockWaitHook h : hooks) ASSERT_TRUE(ClockAddWaitHook(h));
  EXPECT_FALSE(ClockAddWaitHook(HookE));
  ClockIdle();
  EXPECT_EQ(g_log, "abcd");
  ClockRemoveWaitHook(HookC);
  EXPECT_TRUE(ClockAddWaitHook(HookE)) << "room again";
}

TEST_F(ClockHooks, HooksThatWaitOrLeave) {
  ASSERT_TRUE(ClockAddWaitHook(HookWaits));
  ASSERT_TRUE(ClockAddWaitHook(HookOnce));
  ASSERT_TRUE(ClockAddWaitHook(HookA));
  const uint64_t t0 = ClockNowUs();
  // HookOnce's removal moves HookA from slot 2 to slot 1 mid-run; it is still called because the
  // run goes over a copy.
  ClockIdle();
  EXPECT_EQ(g_log, "woa") << "a hook's own wait runs no hooks; a leaving hook lets the rest run";
  EXPECT_GT(ClockNowUs(), t0);
  g_log.clear();
  ClockIdle();
  EXPECT_EQ(g_log, "wa");
}

TEST(Clock, VirtualSleepsAndIdlesLandOnTheirTime) {
  ResetMachineForTest();
  ClockSleepUntilUs(123456);
  EXPECT_EQ(ClockNowUs(), 123456u);
  ClockSleepUntilUs(1000);
  EXPECT_EQ(ClockNowUs(), 123456u) << "a time passed: no step back";
  // 123456 us lies in tick 143 (143.83 rounded down), so the poll lands on the start of tick 144,
  // 123606 us.
  ClockIdle();
  EXPECT_EQ(ClockNowUs(), ClockTickStartUs(ClockTickOf(123456) + 1)) << "the next tick";
  // Starts round up: tick 1 starts at 859 us, since 858 us still counts as tick 0.
  for (uint64_t t : {0ull, 1ull, 582ull, 1165ull, 99999ull})
    EXPECT_EQ(ClockTickOf(ClockTickStartUs(t)), t) << "a tick starts on its own tick";
}

}  // namespace
