#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace {
int g_virtual = -1;  // -1: not yet decided
uint64_t g_virtUs = 0;
uint64_t g_wallStartNs = 0;
ClockWaitHook g_waitHooks[kClockMaxWaitHooks];
ClockDueFn g_dueFns[kClockMaxWaitHooks];
int g_waitHookCount = 0;
bool g_inHooks = false;
uint64_t g_waits = 0;

void AfterWait() {
  // Waits made inside a hook are counted too; they skip just the hook run, which would otherwise
  // recurse.
  ++g_waits;
  if (g_inHooks || g_waitHookCount == 0) return;
  g_inHooks = true;
  // A copy, so a hook may remove itself (or add another) while they run.
  ClockWaitHook hooks[kClockMaxWaitHooks];
  const int n = g_waitHookCount;
  for (int i = 0; i < n; ++i) hooks[i] = g_waitHooks[i];
  // Because n and the list are fixed here, a hook removed by an earlier one still runs in this
  // pass, and one added now starts with the next wait.
  for (int i = 0; i < n; ++i) hooks[i]();
  g_inHooks = false;
}

// The earliest time a hook has work; never from inside the hooks (their own
// waits do not run them).
uint64_t HooksDue() {
  uint64_t due = kClockNever;
  if (g_inHooks) return due;
  for (int i = 0; i < g_waitHookCount; ++i)
    if (g_dueFns[i]) {
      const uint64_t d = g_dueFns[i]();
      if (d < due) due = d;
    }
  return due;
}

bool Virtual() {
  if (g_virtual < 0) {
    const char* e = getenv("MIREL_VIRTUAL_CLOCK");
    g_virtual = e && strcmp(e, "1") == 0;
  }
  return g_virtual != 0;
}

uint64_t WallStartNs() {
  if (!g_wallStartNs) g_wallStartNs = HostNowNs();
  return g_wallStartNs;
}

// Sleeps on the wall clock until clock time us.
void SleepUntil(uint64_t us) {
  const uint64_t ns = WallStartNs() + us * 1000;
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

uint64_t NextTickUs(uint64_t now) { return ClockTickStartUs(ClockTickOf(now) + 1); }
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
  // On the first call this sets the start; taken after HostNowNs(), it would be the later of the
  // two and the unsigned difference would wrap.
  const uint64_t start = WallStartNs();  // before the reading it is taken from
  return (HostNowNs() - start) / 1000;
}

void ClockIdle() { ClockIdleUntil(kClockNever); }

void ClockIdleUntil(uint64_t latestUs, const std::atomic<uint32_t>* wake, uint32_t seen) {
  if (Virtual()) {
    const uint64_t next = NextTickUs(g_virtUs);
    uint64_t until = next > g_virtUs ? next : g_virtUs + 1;
    // A poll that knows when something can come next (the script's next
    // event, the end of the guard's stretch) goes straight there, to the
    // tick at which stepping a tick a poll would have arrived, but no
    // further than a hook's next work.
    uint64_t target = latestUs;
    const uint64_t due = target > until && target != kClockNever ? HooksDue() : kClockNever;
    if (due < target) target = due;
    if (target > until && target != kClockNever) {
      const uint64_t t = ClockTickOf(target);
      until = ClockTickStartUs(t) >= target ? ClockTickStartUs(t) : ClockTickStartUs(t + 1);
    }
    g_virtUs = until;
  } else {
    const uint64_t now = ClockNowUs();
    uint64_t until = now + kClockIdleMaxUs;
    if (latestUs < until) until = latestUs;
    const uint64_t due = HooksDue();
    if (due < until) until = due;
    // What the poll waits for is already there (a key that finds the
    // buffer full, say): no faster than the ticks.
    if (until <= now) until = NextTickUs(now);
    if (wake && wake->load() == seen)
      MachineWaitWord(wake, seen, (until - now) * 1000);
    else if (!wake)
      SleepUntil(until);
  }
  AfterWait();
}

void ClockSleepUntilUs(uint64_t us) {
  if (Virtual()) {
    if (us > g_virtUs) g_virtUs = us;
    AfterWait();
    return;
  }
  do {
    const uint64_t now = ClockNowUs();
    uint64_t until = us;
    const uint64_t due = HooksDue();
    // With now = 5000, us = 9000 and a hook due at 4000, until becomes 5200. A time in the past
    // would skip the sleep, and the loop would spin for as long as the hook stays behind.
    if (due < until) until = due > now ? due : now + 200;  // a hook behind its time
    if (until > now) SleepUntil(until);
    AfterWait();
  } while (ClockNowUs() < us);
}

void ClockDelayMs(uint32_t ms) { ClockAdvanceUs(static_cast<uint64_t>(ms) * 1000); }

void ClockAdvanceUs(uint64_t us) {
  if (Virtual()) {
    g_virtUs += us;
    AfterWait();
  } else {
    ClockSleepUntilUs(ClockNowUs() + us);
  }
}

bool ClockAddWaitHook(ClockWaitHook fn, ClockDueFn due) {
  if (!fn) return false;
  for (int i = 0; i < g_waitHookCount; ++i)
    if (g_waitHooks[i] == fn) {
      g_dueFns[i] = due;
      return true;
    }
  if (g_waitHookCount >= kClockMaxWaitHooks) return false;
  g_dueFns[g_waitHookCount] = due;
  g_waitHooks[g_waitHookCount++] = fn;
  return true;
}

void ClockRemoveWaitHook(ClockWaitHook fn) {
  for (int i = 0; i < g_waitHookCount; ++i) {
    if (g_waitHooks[i] != fn) continue;
    // Both arrays move down together, so a due function stays beside its hook and the calling
    // order holds.
    for (int k = i + 1; k < g_waitHookCount; ++k) {
      g_waitHooks[k - 1] = g_waitHooks[k];
      g_dueFns[k - 1] = g_dueFns[k];
    }
    --g_waitHookCount;
    g_waitHooks[g_waitHookCount] = nullptr;
    g_dueFns[g_waitHookCount] = nullptr;
    return;
  }
}

void ClockReset() { g_virtUs = 0; }

uint64_t ClockWaits() { return g_waits; }
