// The tick counter every wait of this module polls: the music driver's
// GetTick. Polling it when it has not moved lets the clock move on.
#pragma once
#include <cstdint>

#if __has_include("gfxlib/music.h")
#include "gfxlib/music.h"
inline uint32_t SceneTick() { return GetTick(); }
#else
// Until the music library is part of the build: the same 1165 Hz count
// taken from the platform clock.
#include "platform/clock.h"
inline uint32_t SceneTick() {
  static uint32_t last = 0;
  uint32_t t = static_cast<uint32_t>(ClockNowUs() * kTickRate / 1000000u);
  if (t == last) {
    ClockIdle();
    t = static_cast<uint32_t>(ClockNowUs() * kTickRate / 1000000u);
  }
  last = t;
  return t;
}
#endif
