/*
 * Holds callers back until the tick counter reaches a mark, then sets the next mark from the tick
 * the wait ended on, so late work is not caught up later. WaitFrame and CyclePal also load colours
 * from PalCycle, so its table has to be built first.
 */
#include "engine/scene/pace.h"

#include <cstring>

#include "engine/pic/pic.h"
#include "engine/scene/tick.h"
#include "gfxlib/palette.h"

uint32_t PaceMark = 0;
uint32_t FrameMark = 0;
uint32_t CycleMark = 0;
PalCycleRec PalCycle;

namespace {

void SetCycleColours() { SetPal(PalCycle.Tab[PalCycle.Phase], kCycleCount, kCycleFirst); }

void NextPhase() { PalCycle.Phase = static_cast<int16_t>((PalCycle.Phase + 1) % kCyclePhases); }

}  // namespace

void WaitTick64() {
  SceneWaitTick(PaceMark);
  PaceMark = SceneTick() + 64;
}

void Delay64(int16_t n) {
  // The product wraps at 16 bits: n = 1024 gives 65536, which becomes 0 and no hold.
  PaceMark = SceneTick() + static_cast<uint16_t>(static_cast<uint16_t>(n) * 64u);
  SceneWaitTick(PaceMark);
  PaceMark = SceneTick() + 64;
}

void WaitFrame() {
  SetCycleColours();
  if (SceneTick() >= CycleMark) {
    NextPhase();
    CycleMark = SceneTick() + 256;
  }
  SceneWaitTick(FrameMark);
  FrameMark = SceneTick() + 128;
}

void WaitFrames(int16_t n) {
  for (int16_t i = 0; i < n; ++i) WaitFrame();
}

void InitPalCycleFrom(const uint8_t* pal) {
  for (int c = 0; c < 4; ++c) {
    for (int d = 0; d < kCyclePhases; ++d) {
      // Adding 4 keeps the slot from going negative: c = 0 in phase 1 gives slot 3, so 139 shows
      // 136.
      int t = (c - d + 4) % 4;
      memcpy(&PalCycle.Tab[d][3 * t], pal + 3 * (kCycleFirst + c), 3);
      memcpy(&PalCycle.Tab[d][3 * (4 + t)], pal + 3 * (kCycleFirst + 4 + c), 3);
    }
  }
  PalCycle.Phase = 0;
}

void InitPalCycle() { InitPalCycleFrom(MainPal); }

void CyclePal() {
  SetCycleColours();
  NextPhase();
  CycleMark = SceneTick() + 256;
}

void ResetPaceForTest() {
  PaceMark = FrameMark = CycleMark = 0;
  PalCycle = PalCycleRec{};
}
