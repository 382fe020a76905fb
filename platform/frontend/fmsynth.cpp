// The FM card's sound: the register writes that the programs stamp with the
// host clock are played through Nuked OPL at the chip's own 49716 Hz, each
// at its time plus a fixed latency, and resampled to the audio device. The
// device's clock and the host's drift apart slowly; the resampler follows
// the host clock so the music stays in step with the tick counter.
#include <adplug/nemuopl.h>

#include <algorithm>
#include <cmath>

#include "platform/frontend/frontend.h"

namespace {
constexpr double kChipNs = 1e9 / static_cast<double>(kOplRate);
// A larger distance than this (a stall, the first buffer) is jumped, not
// slewed.
constexpr double kJumpNs = 250e6;
// At most this much faster or slower than nominal while catching up:
// below what an ear notices.
constexpr double kMaxSlew = 0.005;

void ApplyWrite(void* ctx, uint16_t reg, uint8_t val) {
  static_cast<CNemuopl*>(ctx)->write(reg & 0x1FF, val);
}
}  // namespace

int FmRingTake(MachineState& m, uint64_t untilNs, FmWriteFn fn, void* ctx) {
  // fmHead and fmTail count writes without end (wrapping at 2^32, a multiple
  // of the ring's size); a write's place is its count modulo the size. The
  // ring may be entirely full.
  uint32_t tail = m.fmTail.load(std::memory_order_acquire);
  uint32_t head = m.fmHead.load(std::memory_order_relaxed);
  uint32_t pending = tail - head;
  if (pending > kFmRingSize) {
    // Damaged counts: drop everything rather than play stale slots.
    m.fmHead.store(tail, std::memory_order_release);
    return 0;
  }
  int taken = 0;
  for (; pending > 0; --pending) {
    const FmEvent& e = m.fmRing[head % kFmRingSize];
    if (e.timeNs > untilNs) break;
    fn(ctx, e.reg, e.val);
    ++head;
    ++taken;
  }
  if (taken) m.fmHead.store(head, std::memory_order_release);
  return taken;
}

void FmRingDiscard(MachineState& m) {
  FmRingTake(m, UINT64_MAX, [](void*, uint16_t, uint8_t) {}, nullptr);
}

bool FmSynthOpen(FmSynthRec* s, int devRate, int frames) {
  FmSynthClose(s);
  if (devRate <= 0 || frames <= 0) return false;
  *s = FmSynthRec{};
  s->devRate = devRate;
  // The writes of one whole buffer must be in the ring before it is made,
  // with room for the callback's lateness.
  s->latencyNs = static_cast<uint64_t>(2.0 * frames * 1e9 / devRate) + 10000000ull;
  s->opl = new CNemuopl(kOplRate);
  s->opl->init();
  return true;
}

void FmSynthClose(FmSynthRec* s) {
  delete s->opl;
  s->opl = nullptr;
}

void FmSynthRender(FmSynthRec* s, MachineState& m, int16_t* out, int frames, uint64_t nowNs) {
  if (!s->opl) {
    std::fill(out, out + frames * 2, 0);
    return;
  }
  double target = static_cast<double>(nowNs) - static_cast<double>(s->latencyNs);
  if (!s->anchored || std::fabs(s->playNs - target) > kJumpNs) {
    s->playNs = target;
    s->errNs = 0;
    s->errSumNs = 0;
    s->anchored = true;
  }
  // Smooth the callback's jitter, then steer the rate: proportional to the
  // distance (closing it over about half a second) and to its sum (which
  // takes out a steady difference between the two clocks entirely).
  s->errNs += (s->playNs - target - s->errNs) * 0.05;
  double dt = static_cast<double>(frames) / s->devRate;
  s->errSumNs = std::clamp(s->errSumNs + s->errNs * dt, -kMaxSlew * 1e9, kMaxSlew * 1e9);
  double slew = s->errNs / 0.5e9 + s->errSumNs / 1e9;
  s->speed = std::clamp(1.0 - slew, 1.0 - kMaxSlew, 1.0 + kMaxSlew);
  double step = static_cast<double>(kOplRate) / s->devRate * s->speed;
  for (int f = 0; f < frames; ++f) {
    while (s->pos >= 1.0) {
      s->pos -= 1.0;
      s->prev[0] = s->cur[0];
      s->prev[1] = s->cur[1];
      if (s->playNs > 0)
        FmRingTake(m, static_cast<uint64_t>(s->playNs), ApplyWrite, s->opl);
      s->opl->update(s->cur, 1);
      s->playNs += kChipNs;
    }
    for (int c = 0; c < 2; ++c)
      out[f * 2 + c] = static_cast<int16_t>(std::lround(s->prev[c] + (s->cur[c] - s->prev[c]) * s->pos));
    s->pos += step;
  }
}
