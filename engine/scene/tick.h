// The tick counter every wait of this module polls: the music driver's
// GetTick (1165 ticks a second).
#pragma once
#include <cstdint>

#include "gfxlib/music.h"
#include "platform/musdrv.h"

inline uint32_t SceneTick() { return GetTick(); }

// The busy wait for a mark: poll until the counter reaches it. The mark is
// handed to the machine first, which sleeps until that tick (the virtual
// clock jumps there) or returns at once when it has passed, so the wait
// costs one wake-up, ends on the mark's own tick, and its reads are never
// taken for a loop that spins on the counter.
inline void SceneWaitTick(uint32_t mark) {
  do MusDrvAwaitTick(mark);
  while (SceneTick() < mark);
}
