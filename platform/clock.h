// Time as the programs see it. Two clocks: the wall clock (the host's
// monotonic clock), and a virtual clock for tests, which moves only when a
// program waits, so every wait completes at once and every run is the same.
#pragma once
#include <cstdint>

void ClockSetVirtual(bool on);   // default: virtual when MIREL_VIRTUAL_CLOCK=1
bool ClockIsVirtual();
uint64_t ClockNowUs();           // since the clock started
// A poll saw no change: the virtual clock jumps to the next tick of the
// 1165 Hz counter; the wall clock sleeps briefly so busy waits cost no CPU.
void ClockIdle();
// A delay of ms milliseconds: added to the virtual clock, slept on the wall.
void ClockDelayMs(uint32_t ms);
void ClockAdvanceUs(uint64_t us);
void ClockReset();               // tests: virtual time back to 0
// Hooks called after every wait (ClockIdle, a delay; on the wall clock also
// every few milliseconds of a long delay), in the order they were added, so
// work that runs in the background on the original machine (the music
// driver's player) keeps up while a program waits without reading the tick
// counter, and the frame capture can look at the clock. A hook that waits
// itself does not call the hooks again.
typedef void (*ClockWaitHook)();
enum : int { kClockMaxWaitHooks = 4 };
// Adding a hook that is already there changes nothing; false when the list
// is full (or fn is null).
bool ClockAddWaitHook(ClockWaitHook fn);
// Removing one that is not there does nothing.
void ClockRemoveWaitHook(ClockWaitHook fn);
// Host monotonic time in ns (shared between processes of the chain).
uint64_t HostNowNs();

enum : uint32_t { kTickRate = 1165 };
