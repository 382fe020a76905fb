// The FM card's sound: the register writes that the programs stamp with the
// host clock are played through Nuked OPL at the chip's own 49716 Hz, each
// at its time plus a fixed latency, and resampled to the audio device. The
// device's clock and the host's drift apart slowly; the resampler follows
// the host clock so the music stays in step with the tick counter.
#include <adplug/nemuopl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "host/frontend.h"

namespace {
constexpr double kChipNs = 1e9 / static_cast<double>(kOplRate);
// A larger distance than this (a stall, the first buffer) is jumped, not
// slewed.
constexpr double kJumpNs = 250e6;
// At most this much faster or slower than nominal while catching up:
// below what an ear notices.
constexpr double kMaxSlew = 0.005;

void ApplyWrite(void* ctx, uint16_t reg, uint8_t val) {
  FmSynthRec* s = static_cast<FmSynthRec*>(ctx);
  s->opl->write(reg & 0x1FF, val);
  FmRestWrite(&s->rest, reg & 0x1FF, val, s->synthSamples);
}

// The chip samples in a row that must be quiet before the chip may be left
// alone, and what counts as quiet: an operator whose envelope is off gives
// 0 or -1 (the sign of its phase on a zero), so a resting chip's output
// stays within one step for each of its 36 operators.
constexpr uint32_t kQuietRun = kOplRate;
constexpr int kRestNoise = 36;

// The longest a release of rate 1 takes from full level to silence (96 dB):
// 39.28 s; each step of the rate halves it (rate 15: 2.4 ms). The key
// scale only makes a release faster, so this bounds every release; a tenth
// more for safety.
constexpr double kSlowestReleaseS = 39.28 * 1.1;

uint64_t ReleaseSamples(uint8_t rate) {
  if (rate == 0) return UINT64_MAX;
  return static_cast<uint64_t>(kSlowestReleaseS * static_cast<double>(kOplRate) /
                               static_cast<double>(1u << (rate - 1))) +
         1;
}

// The channel (0..8) of an operator register's offset in its bank, and
// which of the channel's two operators it is; false for the offsets of no
// operator.
bool OperatorOf(int offset, int* channel, int* op) {
  if (offset < 0 || offset >= 0x16 || (offset & 7) > 5) return false;
  *channel = (offset >> 3) * 3 + (offset & 7) % 3;
  *op = (offset & 7) / 3;
  return true;
}

// Channel ch (0..17) releases from sample `now` at its operators' rates.
void Release(FmRestRec* r, int ch, uint64_t now) {
  uint64_t longest = 0;
  for (int op = 0; op < 2; ++op) longest = std::max(longest, ReleaseSamples(r->release[ch * 2 + op]));
  const uint64_t end = longest == UINT64_MAX ? UINT64_MAX : now + longest;
  r->releaseEnd[ch] = std::max(r->releaseEnd[ch], end);
}

}  // namespace

// What still moves when the chip is clocked (phases, the vibrato and
// tremolo counters, the envelope clock, the noise) runs free of the music,
// and a key-on restarts the phase, so not clocking a chip at rest for a
// while is the same as a silent stretch that was shorter.
void FmRestWrite(FmRestRec* r, uint16_t reg, uint8_t val, uint64_t now) {
  const int bank = (reg >> 8) & 1, low = reg & 0xFF;
  if (low >= 0x80 && low < 0x96) {
    int channel, op;
    if (!OperatorOf(low - 0x80, &channel, &op)) return;
    const int ch = bank * 9 + channel;
    r->release[ch * 2 + op] = val & 0x0F;
    // A new rate for an envelope that may be releasing still.
    if (!r->keyed[ch] && now < r->releaseEnd[ch]) Release(r, ch, now);
  } else if (low >= 0xB0 && low <= 0xB8) {
    const int ch = bank * 9 + (low - 0xB0);
    const uint8_t on = (val >> 5) & 1;
    if (r->keyed[ch] && !on) Release(r, ch, now);
    r->keyed[ch] = on;
  } else if (bank == 0 && low == 0xBD) {
    // A rhythm key going off (or rhythm mode ending) releases operators of
    // channels 6 to 8.
    if ((r->rhythm & 0x20) && (r->rhythm & 0x3F & ~val) != 0)
      for (int ch = 6; ch <= 8; ++ch) Release(r, ch, now);
    r->rhythm = val;
  } else if (bank == 0 && low == 0x08) {
    r->csm = (val & 0x80) != 0;
  }
}

bool FmRestAt(const FmRestRec& r, uint64_t now) {
  if (r.csm || ((r.rhythm & 0x20) && (r.rhythm & 0x1F))) return false;
  for (int ch = 0; ch < kOplChannels; ++ch)
    if (r.keyed[ch] || now < r.releaseEnd[ch]) return false;
  return true;
}

namespace {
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
  FmRingTake(
      m, UINT64_MAX, [](void*, uint16_t, uint8_t) {}, nullptr);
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
  s->rest = FmRestRec{};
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
      if (s->playNs > 0) taken = FmRingTake(m, static_cast<uint64_t>(s->playNs), ApplyWrite, s);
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
              FmRestAt(s->rest, s->synthSamples))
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
