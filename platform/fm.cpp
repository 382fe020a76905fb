/*
 * Emulates an FM sound card behind its ports, with registers, two timers and a status byte kept in
 * the shared machine state. Port writes pick a register and then its value; each write goes either
 * to the front end through a ring or to a local synth. The synth renders lazily: FmRenderTo
 * catches up to a given clock time and hands the samples to a WAV file, a capture buffer or both.
 * A WAV can carry on across programs, its frame count passed in an environment variable.
 */
#include "platform/fm.h"

#include <adplug/nemuopl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/wav.h"

namespace {
enum : uint8_t { kStatusIrq = 0x80, kStatusT1 = 0x40, kStatusT2 = 0x20, kStatusLow = 0x06 };
// Times in nanoseconds: the cost of one port access, and the length of one count of each timer.
enum : uint64_t { kPortNs = 1000, kT1StepNs = 80000, kT2StepNs = 320000 };
constexpr uint32_t kRenderChunk = 1024;

// State of this process alone; what the card itself holds is in MachineState.
struct FmHost {
  int present = -1;    // -1 until decided on first use
  uint64_t busNs = 0;  // the time port accesses took
  std::unique_ptr<CNemuopl> synth;
  uint64_t renderedFrames = 0;  // frames rendered, counted from clock time 0
  bool wavOpen = false;
  WavFile wav;
  bool capture = false;
  std::vector<int16_t> captured;
  bool atExitHooked = false;
  uint64_t clearedNs = 0;  // when the flags were last cleared
};
FmHost g_fm;

void StartSynth() {
  if (g_fm.synth) return;
  g_fm.synth = std::make_unique<CNemuopl>(kFmRate);
  g_fm.synth->init();
  // Rendering starts at the present clock time, so the first catch-up doesn't produce samples for
  // the time before the synth existed.
  g_fm.renderedFrames = ClockNowUs() * kFmRate / 1000000;
  // The chip model starts from power-on; bring it to what the card holds.
  const MachineState& m = Machine();
  for (int r = 0x20; r < 0x100; ++r)
    if (m.fmRegs[r]) g_fm.synth->write(r, m.fmRegs[r]);
}

void CloseAtExit() { FmCloseWav(); }

// Settles once whether there is a card: yes with a front end, or when the file named by MIREL_WAV
// opens. If that open fails, the answer stays 0.
void Decide() {
  if (g_fm.present >= 0) return;
  g_fm.present = 0;
  if (Machine().frontEnd) {
    g_fm.present = 1;
  } else if (const char* path = getenv("MIREL_WAV"); path && *path) {
    FmOpenWav(path);
  }
  Machine().fmPresent = static_cast<uint8_t>(g_fm.present);
}

// Port accesses add time of their own, so a program polling the status port sees the timers
// advance even while the clock stands still: 80 accesses make one 80 µs count.
uint64_t CardNs() { return ClockNowUs() * 1000 + g_fm.busNs; }

// Sets the flags of the timers that have run out by now.
void RunTimers() {
  MachineState& m = Machine();
  const uint64_t now = CardNs();
  const uint8_t ctl = m.fmRegs[4];
  for (int t = 0; t < 2; ++t) {
    if (!m.fmTimerStartNs[t]) continue;
    const uint8_t maskBit = t == 0 ? 0x40 : 0x20;
    if (ctl & maskBit) continue;
    // The timer counts up from its register to 256: 255 gives one count, 80 µs on the first timer,
    // and 0 gives 256 counts, 20.48 ms.
    const uint64_t steps = 256u - m.fmRegs[2 + t];
    const uint64_t period = steps * (t == 0 ? kT1StepNs : kT2StepNs);
    // The timer runs out every period from its start; a flag comes up when
    // it has run out since the flags were last cleared.
    const uint64_t start = m.fmTimerStartNs[t] - 1;
    if (now < start + period) continue;
    // The latest expiry, not the first. With start 0, period 80000 and now 250000 it is 240000,
    // which raises the flag only if the flags were last cleared no later than that.
    const uint64_t last = start + (now - start) / period * period;
    if (last >= g_fm.clearedNs) m.fmStatus |= t == 0 ? kStatusT1 : kStatusT2;
  }
  if (m.fmStatus & (kStatusT1 | kStatusT2)) m.fmStatus |= kStatusIrq;
}

void TimerControl(uint8_t v) {
  MachineState& m = Machine();
  // Expiries up to now are settled under the old control value before it changes.
  RunTimers();
  if (v & 0x80) {  // only the flags are cleared
    m.fmStatus = 0;
    // The extra 1 keeps an expiry at this very instant from raising the flag again.
    g_fm.clearedNs = CardNs() + 1;
    return;
  }
  m.fmRegs[4] = v;
  const uint64_t now = CardNs();
  // A timer that is already running keeps its start time when its start bit is written again.
  for (int t = 0; t < 2; ++t) {
    const bool start = v & (1 << t);
    if (!start)
      m.fmTimerStartNs[t] = 0;
    else if (!m.fmTimerStartNs[t])
      m.fmTimerStartNs[t] = now + 1;  // 0 means stopped
  }
}

// Turns the clock time of the write into host time. A write due at 4000 µs and pushed at 5000 is
// 1000 µs late, so it is stamped 1,000,000 ns before the host's present time.
void PushRing(uint8_t reg, uint8_t v, uint64_t atUs) {
  MachineState& m = Machine();
  const uint64_t nowUs = ClockNowUs();
  const uint64_t late = nowUs > atUs ? nowUs - atUs : 0;
  const uint64_t host = HostNowNs();
  FmEvent e{host > late * 1000 ? host - late * 1000 : host, reg, v, 0};
  const uint32_t tail = m.fmTail.load(std::memory_order_relaxed);
  const uint32_t head = m.fmHead.load(std::memory_order_acquire);
  if (tail - head >= kFmRingSize) return;  // the front end has fallen behind: lost
  m.fmRing[tail % kFmRingSize] = e;
  // The release store comes after the slot is filled, so a reader that sees the new tail also sees
  // the whole event.
  m.fmTail.store(tail + 1, std::memory_order_release);
}
}  // namespace

bool FmPresent() {
  Decide();
  return g_fm.present == 1;
}

void FmWriteReg(uint8_t reg, uint8_t value, uint64_t atUs) {
  if (!FmPresent()) return;
  MachineState& m = Machine();
  if (reg == 4) {
    TimerControl(value);
  } else {
    m.fmRegs[reg] = value;
  }
  if (m.frontEnd) {
    PushRing(reg, value, atUs);
  } else if (g_fm.synth) {
    // Samples up to this moment must be made with the old register value, so rendering comes
    // before the write.
    FmRenderTo(atUs);
    g_fm.synth->write(reg, value);
  }
}

void FmPortOut(uint16_t port, uint8_t value) {
  if (!FmPresent()) return;
  g_fm.busNs += kPortNs;
  if (port == kFmIndexPort)
    Machine().fmIndex = value;
  else if (port == kFmDataPort)
    FmWriteReg(Machine().fmIndex, value, ClockNowUs());
}

uint8_t FmPortIn(uint16_t port) {
  if (!FmPresent()) return 0xFF;
  g_fm.busNs += kPortNs;
  if (port != kFmIndexPort) return 0xFF;
  RunTimers();
  return static_cast<uint8_t>(Machine().fmStatus | kStatusLow);
}

// A time already rendered adds nothing. Longer gaps go in chunks that fit the stack buffer.
void FmRenderTo(uint64_t us) {
  if (!g_fm.synth) return;
  const uint64_t target = us * kFmRate / 1000000;
  int16_t buf[kRenderChunk * kFmChannels];
  while (g_fm.renderedFrames < target) {
    const uint64_t left = target - g_fm.renderedFrames;
    const uint32_t n = left < kRenderChunk ? static_cast<uint32_t>(left) : kRenderChunk;
    g_fm.synth->update(buf, static_cast<int>(n));
    if (g_fm.wavOpen) WavWrite(&g_fm.wav, buf, n);
    if (g_fm.capture) g_fm.captured.insert(g_fm.captured.end(), buf, buf + n * kFmChannels);
    g_fm.renderedFrames += n;
  }
}

// The frames the program before this one left in the file, when it handed
// the file over.
bool HandedOverFrames(uint32_t* frames) {
  const char* e = getenv("MIREL_WAV_FRAMES");
  if (!e || !*e) return false;
  char* end = nullptr;
  const unsigned long long v = strtoull(e, &end, 10);
  // Trailing characters, as in "12x", or a count above 32 bits void the hand-over.
  if (*end || v > 0xFFFFFFFFull) return false;
  *frames = static_cast<uint32_t>(v);
  return true;
}

bool FmOpenWav(const char* path) {
  FmCloseWav();
  uint32_t frames = 0;
  const bool goOn = HandedOverFrames(&frames) && WavContinue(&g_fm.wav, path, kFmRate, kFmChannels, frames);
  // The count is good for one open only; a later open in this process starts a new file.
  unsetenv("MIREL_WAV_FRAMES");
  if (!goOn && !WavOpen(&g_fm.wav, path, kFmRate, kFmChannels)) return false;
  g_fm.wavOpen = true;
  g_fm.present = 1;
  Machine().fmPresent = 1;
  StartSynth();
  // Exit and exec hooks are added once, however often a WAV is opened.
  if (!g_fm.atExitHooked) {
    g_fm.atExitHooked = true;
    std::atexit(CloseAtExit);
    DosAddBeforeExec(FmHandOverWav);
  }
  return true;
}

void FmHandOverWav() {
  if (!g_fm.wavOpen) return;
  FmRenderTo(ClockNowUs());
  // Without a successful flush no count is passed on, so the next program starts the file afresh.
  if (!WavFlush(&g_fm.wav)) return;
  setenv("MIREL_WAV_FRAMES", std::to_string(g_fm.wav.frames).c_str(), 1);
}

void FmCloseWav() {
  if (!g_fm.wavOpen) return;
  FmRenderTo(ClockNowUs());
  WavClose(&g_fm.wav);
  g_fm.wavOpen = false;
  // A running capture still needs the synth.
  if (!g_fm.capture) g_fm.synth.reset();
}

void FmResetForTest() {
  // The WAV is closed first because closing renders its last samples, which needs the synth.
  FmCloseWav();
  g_fm.synth.reset();
  g_fm.present = -1;
  g_fm.busNs = 0;
  g_fm.clearedNs = 0;
  g_fm.capture = false;
  g_fm.captured.clear();
  MachineState& m = Machine();
  m.fmPresent = 0;
  m.fmIndex = 0;
  memset(m.fmRegs, 0, sizeof m.fmRegs);
  m.fmStatus = 0;
  m.fmTimerStartNs[0] = m.fmTimerStartNs[1] = 0;
}

// Registers and timers work, but this starts no synth. Deciding it here also means MIREL_WAV is
// not consulted later.
void FmUseSilentCard() {
  g_fm.present = 1;
  Machine().fmPresent = 1;
}

void FmSetPresentForTest(bool on) {
  g_fm.present = on ? 1 : 0;
  Machine().fmPresent = on;
}

// Samples arrive only as FmRenderTo advances, so a test has to render up to the time it wants
// before reading them.
void FmCaptureStart() {
  FmSetPresentForTest(true);
  g_fm.capture = true;
  g_fm.captured.clear();
  StartSynth();
}

// Hands out the live buffer: later rendering appends to it and may move its storage.
std::vector<int16_t>& FmCapture() { return g_fm.captured; }
