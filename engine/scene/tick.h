// The tick counter every wait of this module polls: the music driver's
// GetTick (1165 ticks a second). A poll that sees no change lets the clock
// move on, so the busy waits here advance the virtual clock and sleep on
// the wall clock.
#pragma once
#include <cstdint>

#include "gfxlib/music.h"

inline uint32_t SceneTick() { return GetTick(); }
