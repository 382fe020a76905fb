// Pacing of animations against the music driver's tick counter, and the
// palette cycle of colours 136 to 143.
#pragma once
#include <cstdint>

// Tick marks, 0 at start-up: the next animation step may start (64 ticks a
// unit), the next walk frame (128 apart), the next palette phase (256 apart).
// Scenes, the battle and the site run also set them directly.
extern uint32_t PaceMark;
extern uint32_t FrameMark;
extern uint32_t CycleMark;

enum : int16_t { kCycleFirst = 136, kCycleCount = 8, kCyclePhases = 4 };

// The palette cycle: 4 phases of 8 RGB triples for colours 136 to 143, and
// the current phase.
struct PalCycleRec {
  uint8_t Tab[kCyclePhases][kCycleCount * 3];
  int16_t Phase;
};
extern PalCycleRec PalCycle;

// Waits until GetTick >= PaceMark, then PaceMark := GetTick + 64.
void WaitTick64();
// A hold of n units: PaceMark := GetTick + n * 64 (16-bit product), the wait,
// then PaceMark := GetTick + 64.
void Delay64(int16_t n);
// One walk frame: colours 136..143 from the current phase, the phase moved
// on when CycleMark is reached, then the wait for FrameMark (128 ahead).
void WaitFrame();
void WaitFrames(int16_t n);
// Builds the cycle table from colours 136..143 of MainPal; phase 0.
void InitPalCycle();
// The same from a given 768-byte palette.
void InitPalCycleFrom(const uint8_t* pal);
// Colours 136..143 from the current phase, the phase moved on, CycleMark :=
// GetTick + 256.
void CyclePal();

// Tests: marks and phase back to their start-up values.
void ResetPaceForTest();
