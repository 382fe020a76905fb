// Time as the programs see it. Two clocks: the wall clock (the host's
// monotonic clock), and a virtual clock for tests, which moves only when a
// program waits, so every wait completes at once and every run is the same.
#pragma once
#include <atomic>
#include <cstdint>

void ClockSetVirtual(bool on);  // default: virtual when MIREL_VIRTUAL_CLOCK=1
bool ClockIsVirtual();
uint64_t ClockNowUs();  // since the clock started

enum : uint64_t { kClockNever = ~0ull };
// The longest a poll without a target sleeps on the wall clock.
enum : uint64_t { kClockIdleMaxUs = 100000 };

// A poll saw no change and has no time to wait for. The virtual clock jumps
// to the next tick of the 1165 Hz counter, or, when latestUs lies beyond it,
// to the first tick at or after latestUs (no later than a wait hook's next
// work), where a tick a poll would have come. The wall clock sleeps until
// something may have changed: a wait hook's work falls due (the next tick,
// when the program watches the tick counter), latestUs is reached, the word
// `wake` (when given) no longer holds `seen` (input from the window), or
// kClockIdleMaxUs have passed; at least to the next tick when the earliest
// of these has already passed.
void ClockIdle();
void ClockIdleUntil(uint64_t latestUs, const std::atomic<uint32_t>* wake = nullptr, uint32_t seen = 0);
// A wait whose end is known: the virtual clock jumps to us; the wall clock
// sleeps until then in one step, waking earlier only for a wait hook's work
// that falls due before. Returns at once (the hooks still run) when us has
// passed.
void ClockSleepUntilUs(uint64_t us);
// A delay of ms milliseconds: added to the virtual clock, slept on the wall.
void ClockDelayMs(uint32_t ms);
void ClockAdvanceUs(uint64_t us);
void ClockReset();  // tests: virtual time back to 0
// The waits made so far (idle polls, sleeps, delays), so a caller can tell
// whether anything waited between two of its own.
uint64_t ClockWaits();
// Hooks called after every wait (an idle poll, a sleep, a delay; on the
// wall clock also whenever a long sleep wakes for a hook's due work), in the
// order they were added, so work that runs in the background on the
// original machine (the music driver's player) keeps up while a program
// waits without reading the tick counter, and the frame capture can look at
// the clock. A hook that waits itself does not call the hooks again.
typedef void (*ClockWaitHook)();
// When a hook next has work: a clock time in us, or kClockNever.
typedef uint64_t (*ClockDueFn)();
enum : int { kClockMaxWaitHooks = 4 };
// Adding a hook that is already there changes nothing (but its due
// function); false when the list is full (or fn is null).
bool ClockAddWaitHook(ClockWaitHook fn, ClockDueFn due = nullptr);
// Removing one that is not there does nothing.
void ClockRemoveWaitHook(ClockWaitHook fn);
// Host monotonic time in ns (shared between processes of the chain).
uint64_t HostNowNs();

enum : uint32_t { kTickRate = 1165 };
// The tick of the 1165 Hz counter at clock time us, and the first clock
// time of tick t.
inline uint64_t ClockTickOf(uint64_t us) { return us * kTickRate / 1000000; }
inline uint64_t ClockTickStartUs(uint64_t t) { return (t * 1000000 + kTickRate - 1) / kTickRate; }
