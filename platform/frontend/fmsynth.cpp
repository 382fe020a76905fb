// The FM card's sound: the register writes that the programs stamp with the
// host clock are played through Nuked OPL at the chip's own 49716 Hz, each
// at its time plus a fixed latency, and resampled to the audio device. The
// device's clock and the host's drift apart slowly; the resampler follows
// the host clock so the music stays in step with the tick counter.
#include <adplug/nemuopl.h>
#include <adplug/nukedopl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// The emulator's chip record, to see whether it can sound at all. The
// wrapper keeps its pointer private; naming a member in an explicit
// instantiation is exempt from access checks, which gives us the member
// pointer without touching the library's layout.
struct ChipMember {
  using type = opl3_chip* CNemuopl::*;
  friend type ChipOf(ChipMember);
};
template <typename Tag, typename Tag::type M>
struct ExposeMember {
  friend typename Tag::type ChipOf(Tag) { return M; }
};
template struct ExposeMember<ChipMember, &CNemuopl::opl>;

// The chip samples in a row that must be quiet before the chip may be left
// alone, and what counts as quiet: an operator whose envelope is off gives
// 0 or -1 (the sign of its phase on a zero), so a resting chip's output
// stays within one step for each of its 36 operators.
constexpr uint32_t kQuietRun = kOplRate;
constexpr int kRestNoise = 36;
// The emulator's envelope state "off" (reached when a release has run out,
// and the state after a reset), and the envelope's silent attenuation.
constexpr uint8_t kEgOff = 0;
constexpr int16_t kEgSilent = 0x1FF;

// True when no operator is keyed and every envelope is off: then nothing
// is heard until a register write keys an operator. What still moves when
// clocked (phases, the vibrato and tremolo counters, the envelope clock,
// the noise) runs free of the music, and a key-on restarts the phase, so
// not clocking the chip for a while is the same as a silent stretch that
// was shorter.
bool ChipAtRest(CNemuopl* c) {
  const opl3_chip* chip = c->*ChipOf(ChipMember{});
  if (!chip) return false;
  for (const opl3_slot& sl : chip->slot)
    if (sl.key != 0 || sl.eg_gen != kEgOff || sl.eg_rout != kEgSilent) return false;
  return true;
}

bool Quiet(const int16_t v[2]) { return std::abs(v[0]) <= kRestNoise && std::abs(v[1]) <= kRestNoise; }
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
      int taken = 0;
      if (s->playNs > 0)
        taken = FmRingTake(m, static_cast<uint64_t>(s->playNs), ApplyWrite, s->opl);
      if (taken) {
        s->idle = false;
        s->zeroRun = 0;
      }
      if (s->idle) {
        s->cur[0] = s->cur[1] = 0;
      } else {
        s->opl->update(s->cur, 1);
        ++s->synthSamples;
        if (!Quiet(s->cur)) {
          s->zeroRun = 0;
        } else if (++s->zeroRun >= kQuietRun) {
          // Looked at once a quiet second, and again a tenth later while
          // an envelope is still running.
          if (m.fmTail.load(std::memory_order_acquire) == m.fmHead.load(std::memory_order_relaxed) &&
              ChipAtRest(s->opl))
            s->idle = true;
          else
            s->zeroRun = kQuietRun - kOplRate / 10;
        }
      }
      s->playNs += kChipNs;
    }
    for (int c = 0; c < 2; ++c)
      out[f * 2 + c] = static_cast<int16_t>(std::lround(s->prev[c] + (s->cur[c] - s->prev[c]) * s->pos));
    s->pos += step;
  }
}
