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
  const uint32_t n = kFmRingSize;
  uint32_t tailRaw = m.fmTail.load(std::memory_order_acquire);
  uint32_t headRaw = m.fmHead.load(std::memory_order_relaxed);
  uint32_t t = tailRaw % n, i = headRaw % n;
  int taken = 0;
  while (i != t) {
    const FmEvent& e = m.fmRing[i];
    if (e.timeNs > untilNs) break;
    fn(ctx, e.reg, e.val);
    i = (i + 1) % n;
    ++taken;
  }
  if (taken) {
    // The new head lies as far behind the tail as the writes still waiting,
    // whether the producer counts on without end or keeps places in the ring.
    uint32_t left = (t - i + n) % n;
    uint32_t head = tailRaw >= left ? tailRaw - left : tailRaw - left + n;
    m.fmHead.store(head, std::memory_order_release);
  }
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
    s->anchored = true;
  }
  // Smooth the callback's jitter, then close the gap over about a second.
  s->errNs += (s->playNs - target - s->errNs) * 0.05;
  s->speed = std::clamp(1.0 - s->errNs / 1e9, 1.0 - kMaxSlew, 1.0 + kMaxSlew);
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
