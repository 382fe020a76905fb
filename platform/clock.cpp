#include "platform/clock.h"

#include <time.h>

#include <cstdlib>
#include <cstring>

namespace {
int g_virtual = -1;          // -1: not yet decided
uint64_t g_virtUs = 0;
uint64_t g_wallStartNs = 0;
ClockWaitHook g_waitHooks[kClockMaxWaitHooks];
int g_waitHookCount = 0;
bool g_inHooks = false;

void AfterWait() {
  if (g_inHooks || g_waitHookCount == 0) return;
  g_inHooks = true;
  // A copy, so a hook may remove itself (or add another) while they run.
  ClockWaitHook hooks[kClockMaxWaitHooks];
  const int n = g_waitHookCount;
  for (int i = 0; i < n; ++i) hooks[i] = g_waitHooks[i];
  for (int i = 0; i < n; ++i) hooks[i]();
  g_inHooks = false;
}

bool Virtual() {
  if (g_virtual < 0) {
    const char* e = getenv("MIREL_VIRTUAL_CLOCK");
    g_virtual = e && strcmp(e, "1") == 0;
  }
  return g_virtual != 0;
}

void SleepNs(uint64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}
}  // namespace

uint64_t HostNowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void ClockSetVirtual(bool on) { g_virtual = on; }
bool ClockIsVirtual() { return Virtual(); }

uint64_t ClockNowUs() {
  if (Virtual()) return g_virtUs;
  if (!g_wallStartNs) g_wallStartNs = HostNowNs();
  return (HostNowNs() - g_wallStartNs) / 1000;
}

void ClockIdle() {
  if (Virtual()) {
    // Jump to the next tick boundary of the 1165 Hz counter.
    uint64_t tick = g_virtUs * kTickRate / 1000000 + 1;
    uint64_t next = (tick * 1000000 + kTickRate - 1) / kTickRate;
    g_virtUs = next > g_virtUs ? next : g_virtUs + 1;
  } else {
    // Sleep to the next tick boundary (at most one tick, 0.86 ms), so a
    // busy wait wakes about once a tick.
    uint64_t now = ClockNowUs();
    uint64_t next = ((now * kTickRate / 1000000 + 1) * 1000000 + kTickRate - 1) / kTickRate;
    SleepNs((next > now ? next - now : 1) * 1000 + 20000);
  }
  AfterWait();
}

void ClockDelayMs(uint32_t ms) { ClockAdvanceUs(static_cast<uint64_t>(ms) * 1000); }

void ClockAdvanceUs(uint64_t us) {
  if (Virtual()) {
    g_virtUs += us;
  } else {
    const uint64_t slice = 5000;  // the hook runs every 5 ms of a long sleep
    for (; us > slice; us -= slice) {
      SleepNs(slice * 1000);
      AfterWait();
    }
    SleepNs(us * 1000);
  }
  AfterWait();
}

bool ClockAddWaitHook(ClockWaitHook fn) {
  if (!fn) return false;
  for (int i = 0; i < g_waitHookCount; ++i)
    if (g_waitHooks[i] == fn) return true;
  if (g_waitHookCount >= kClockMaxWaitHooks) return false;
  g_waitHooks[g_waitHookCount++] = fn;
  return true;
}

void ClockRemoveWaitHook(ClockWaitHook fn) {
  for (int i = 0; i < g_waitHookCount; ++i) {
    if (g_waitHooks[i] != fn) continue;
    for (int k = i + 1; k < g_waitHookCount; ++k) g_waitHooks[k - 1] = g_waitHooks[k];
    g_waitHooks[--g_waitHookCount] = nullptr;
    return;
  }
}

void ClockReset() { g_virtUs = 0; }
