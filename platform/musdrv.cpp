#include "platform/musdrv.h"

#include <cmath>
#include <cstring>

#include "platform/clock.h"
#include "platform/drvif.h"
#include "platform/fm.h"
#include "platform/le.h"

namespace {
// OPL2 operator offsets of channels 0..8 (the modulator; the carrier is +3).
const uint8_t kOpOffset[kMusVoices] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
const uint64_t kNone = ~0ull;

struct Voice {
  bool active;        // the stream has not ended
  uint16_t pos;       // next byte of the stream, as an offset in the data area
  uint64_t nextStep;  // song step of the next event
  uint64_t nextUs;    // and its clock time
  bool keyOn;
  uint64_t offUs;    // when the sounding note is keyed off
  uint8_t b0;        // last value of register 0xB0 + channel
  int16_t patch;     // loaded record: instrument i, drum 0x100 + d, -1 none
  uint8_t modLevel;  // register 0x40 values of the loaded record
  uint8_t carLevel;
  bool additive;      // connection bit: both operators sound
  int8_t patchShift;  // the record's transposition
  uint8_t vol;        // attenuation 0..63
  uint8_t gate;       // eighths of a note's length it sounds
};

struct MusDrvRec {
  bool started;
  uint64_t startUs;  // when entry 0 ran
  bool haveLast;
  uint32_t lastTick;    // the last count returned
  uint16_t sameReads;   // reads in a row that found it unchanged
  bool tickWatched;     // the counter was read since the last wait
  uint64_t lastReadUs;  // clock time of the last read of the counter

  uint8_t* buf;  // from MdSetBuf
  uint16_t A, N12;

  bool playing;
  uint16_t mode;
  uint16_t D, stepFp, R, S12, S24;
  uint16_t ptrs[kMusPtrWords];
  uint64_t songStartUs;
  uint16_t loops;
  Voice v[kMusVoices];

  uint8_t master;  // attenuation added to every voice
  int8_t transpose;
  bool fading;
  uint8_t fadeFrom, fadeTo;
  uint64_t fadeStartUs, fadeLenUs;
};
MusDrvRec g_md;
MusStreamFaults g_faults = {0, 0, 0, -1};

void StreamFault(uint16_t* count, int c) {
  ++*count;
  if (g_faults.firstVoice < 0) g_faults.firstVoice = static_cast<int16_t>(c);
}

uint64_t TickOf(uint64_t us) { return ClockTickOf(us); }

uint32_t Ticks(uint64_t now) { return static_cast<uint32_t>(TickOf(now) - TickOf(g_md.startUs)); }

// Clock time of a song step: a step lasts stepFp / 256 ticks.
uint64_t StepUs(uint64_t step) {
  unsigned __int128 us = static_cast<unsigned __int128>(step) * g_md.stepFp * 1000000u;
  us /= 256u * kTickRate;
  return g_md.songStartUs + static_cast<uint64_t>(us);
}

uint16_t FNumber(int semitone) {
  // F-numbers of the twelve notes from C at block b (C at block b sounds
  // 16.35 * 2^b Hz): f * 2^(20 - b) / 49716.
  static uint16_t table[12];
  if (!table[0])
    for (int i = 0; i < 12; ++i)
      table[i] = static_cast<uint16_t>(
          std::lround(16.351597831287414 * std::pow(2.0, i / 12.0) * 1048576.0 / static_cast<double>(kFmRate)));
  return table[semitone];
}

const uint8_t* Record12(int i) { return g_md.buf + g_md.A + 12 * i; }
const uint8_t* Record24(int d) { return g_md.buf + g_md.A + 12 * g_md.N12 + 24 * d; }

uint8_t Level(uint8_t reg40, int extra) {
  int tl = (reg40 & 0x3F) + extra;
  if (tl > 63) tl = 63;
  return static_cast<uint8_t>((reg40 & 0xC0) | tl);
}

void ApplyVolume(int c, uint64_t t) {
  Voice& v = g_md.v[c];
  if (v.patch < 0) return;
  const int extra = v.vol + g_md.master;
  FmWriteReg(static_cast<uint8_t>(0x43 + kOpOffset[c]), Level(v.carLevel, extra), t);
  FmWriteReg(static_cast<uint8_t>(0x40 + kOpOffset[c]), v.additive ? Level(v.modLevel, extra) : v.modLevel, t);
}

void LoadPatch(int c, const uint8_t* r, int16_t id, uint64_t t) {
  Voice& v = g_md.v[c];
  if (v.patch == id) return;
  const uint8_t op = kOpOffset[c];
  const uint8_t base[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
  for (int k = 0; k < 5; ++k) {
    if (k == 1) continue;  // the levels go with the volume
    FmWriteReg(static_cast<uint8_t>(base[k] + op), r[k], t);
    FmWriteReg(static_cast<uint8_t>(base[k] + op + 3), r[5 + k], t);
  }
  FmWriteReg(static_cast<uint8_t>(0xC0 + c), r[10] & 0x0F, t);
  v.patch = id;
  v.modLevel = r[1];
  v.carLevel = r[6];
  v.additive = r[10] & 1;
  v.patchShift = static_cast<int8_t>(r[11]);
  ApplyVolume(c, t);
}

void KeyOff(int c, uint64_t t) {
  Voice& v = g_md.v[c];
  v.b0 &= static_cast<uint8_t>(~0x20);
  FmWriteReg(static_cast<uint8_t>(0xB0 + c), v.b0, t);
  v.keyOn = false;
}

void KeyOffAll(uint64_t t) {
  for (int c = 0; c < kMusVoices; ++c) KeyOff(c, t);
}

void ResetVoices() {
  for (int c = 0; c < kMusVoices; ++c) {
    Voice& v = g_md.v[c];
    const uint16_t off = static_cast<uint16_t>(g_md.ptrs[c] - MusBufOffset(g_md.buf));
    v.active = c < g_md.R && off < g_md.D;
    if (c < g_md.R && off >= g_md.D) StreamFault(&g_faults.pastData, c);
    v.pos = off;
    v.nextStep = 0;
    v.nextUs = g_md.songStartUs;
    v.vol = 0;
    v.gate = 7;
  }
}

// Reads a length; false at the end of the data.
bool ReadLen(Voice& v, uint16_t* len) {
  const uint8_t* data = g_md.buf;
  if (v.pos >= g_md.D) return false;
  const uint8_t b0 = data[v.pos++];
  if (!(b0 & 0x80)) {
    *len = b0;
    return true;
  }
  if (v.pos >= g_md.D) return false;
  *len = static_cast<uint16_t>((b0 & 0x7F) << 8 | data[v.pos++]);
  return true;
}

void Sound(int c, int note, uint16_t len, uint64_t t) {
  Voice& v = g_md.v[c];
  if (v.keyOn) KeyOff(c, t);
  note += v.patchShift + g_md.transpose;
  if (note < 12) note = 12;
  if (note > 107) note = 107;
  const int block = note / 12 - 1;
  const uint16_t fnum = FNumber(note % 12);
  FmWriteReg(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(fnum & 0xFF), t);
  v.b0 = static_cast<uint8_t>(0x20 | block << 2 | fnum >> 8);
  FmWriteReg(static_cast<uint8_t>(0xB0 + c), v.b0, t);
  v.keyOn = true;
  v.nextStep += len;
  v.nextUs = StepUs(v.nextStep);
  const uint64_t span = v.nextUs - t;
  uint64_t on = span * v.gate / 8;
  if (v.gate >= 8) on = span - (span / 8 < 3000 ? span / 8 : 3000);  // room to strike again
  v.offUs = t + on;
}

void EndVoice(Voice& v) { v.active = false; }

// Runs voice c's stream from its next event up to its next timed event.
void StepVoice(int c) {
  Voice& v = g_md.v[c];
  const uint64_t t = v.nextUs;
  const uint8_t* data = g_md.buf;
  // The data ran out before the voice's end code.
  auto pastEnd = [&]() {
    StreamFault(&g_faults.pastData, c);
    EndVoice(v);
  };
  for (;;) {
    if (v.pos >= g_md.D) return pastEnd();
    const uint8_t b = data[v.pos++];
    uint16_t len = 0;
    if (b < 0x80) {
      if (!ReadLen(v, &len)) return pastEnd();
      if (v.patch < 0 && g_md.S12 > 0) LoadPatch(c, Record12(0), 0, t);
      return Sound(c, b, len, t);
    }
    if (b == kMusRest) {
      if (!ReadLen(v, &len)) return pastEnd();
      v.nextStep += len;
      v.nextUs = StepUs(v.nextStep);
      return;
    }
    if (b == kMusInstr || b == kMusVolume || b == kMusGate || b == kMusDrum) {
      if (v.pos >= g_md.D) return pastEnd();
      const uint8_t x = data[v.pos++];
      if (b == kMusInstr) {
        if (x < g_md.S12)
          LoadPatch(c, Record12(x), x, t);
        else
          StreamFault(&g_faults.badRecords, c);
      } else if (b == kMusVolume) {
        v.vol = x > 63 ? 63 : x;
        ApplyVolume(c, t);
      } else if (b == kMusGate) {
        v.gate = x < 1 ? 1 : x > 8 ? 8 : x;
      } else {
        if (!ReadLen(v, &len)) return pastEnd();
        if (x < g_md.S24) {
          const uint8_t* r = Record24(x);
          LoadPatch(c, r, static_cast<int16_t>(0x100 + x), t);
          const int shift = v.patchShift;
          v.patchShift = 0;  // a drum sounds at its own note
          Sound(c, r[12] & 0x7F, len, t);
          v.patchShift = static_cast<int8_t>(shift);
        } else {
          StreamFault(&g_faults.badRecords, c);
          v.nextStep += len;
          v.nextUs = StepUs(v.nextStep);
        }
        return;
      }
      continue;
    }
    if (b != kMusEnd) StreamFault(&g_faults.badCodes, c);
    return EndVoice(v);  // kMusEnd and every unknown code
  }
}

void RunFade(uint64_t now) {
  if (!g_md.fading) return;
  uint8_t m = g_md.fadeTo;
  if (now < g_md.fadeStartUs + g_md.fadeLenUs) {
    const int64_t d = static_cast<int64_t>(g_md.fadeTo) - g_md.fadeFrom;
    m = static_cast<uint8_t>(g_md.fadeFrom +
                             d * static_cast<int64_t>(now - g_md.fadeStartUs) / static_cast<int64_t>(g_md.fadeLenUs));
  } else {
    g_md.fading = false;
  }
  if (m != g_md.master) {
    g_md.master = m;
    for (int c = 0; c < kMusVoices; ++c) ApplyVolume(c, now);
  }
}

// The song ended at the step every voice has reached: once, or again.
void SongEnd(uint64_t now) {
  uint64_t endStep = 0;
  for (const Voice& v : g_md.v)
    if (v.nextStep > endStep) endStep = v.nextStep;
  const uint64_t endUs = StepUs(endStep);
  const uint64_t lenUs = endUs - g_md.songStartUs;
  if (!(g_md.mode & 1) || lenUs == 0) {
    g_md.playing = false;
    return;
  }
  uint64_t start = endUs;
  if (now > start + lenUs) start += (now - start) / lenUs * lenUs;  // a long gap: skip round
  g_md.songStartUs = start;
  g_md.loops++;
  ResetVoices();
}

// Plays every event due by `now`, in time order.
void Update(uint64_t now) {
  RunFade(now);
  while (g_md.playing) {
    uint64_t best = kNone;
    int who = -1;
    bool off = false;
    bool any = false;
    for (int c = 0; c < kMusVoices; ++c) {
      const Voice& v = g_md.v[c];
      if (v.keyOn && v.offUs < best) best = v.offUs, who = c, off = true;
      if (v.active && v.nextUs < best) best = v.nextUs, who = c, off = false;
      any = any || v.active || v.keyOn;
    }
    if (!any) {
      SongEnd(now);
      continue;
    }
    if (best > now) break;
    if (off)
      KeyOff(who, best);
    else
      StepVoice(who);
  }
}

void Stop(uint64_t t) {
  g_md.playing = false;
  KeyOffAll(t);
}

// The player catches up after each wait of the program.
void AfterWait() {
  g_md.tickWatched = false;
  if (g_md.playing || g_md.fading) Update(ClockNowUs());
}

// When the driver next has work while the program sleeps: the player's next
// event, the next step of a fade, and the next tick when the program reads
// the counter in its loop.
uint64_t DueUs() {
  uint64_t due = kClockNever;
  if (!g_md.started) return due;
  const uint64_t now = ClockNowUs();
  // A loop that reads the counter also polls the keyboard or the mouse a
  // time or two between its reads: it watches the counter while it read it
  // within the last few ticks.
  if (g_md.tickWatched || (g_md.lastReadUs && now < g_md.lastReadUs + kWatchTicks * 1000000ull / kTickRate))
    due = ClockTickStartUs(ClockTickOf(now) + 1);
  if (g_md.playing) {
    bool any = false;
    for (const Voice& v : g_md.v) {
      if (v.active && v.nextUs < due) due = v.nextUs;
      if (v.keyOn && v.offUs < due) due = v.offUs;
      any = any || v.active || v.keyOn;
    }
    if (!any) due = now;  // the song's end, to be handled at once
  }
  if (g_md.fading) {
    const uint64_t d = g_md.fadeTo > g_md.fadeFrom ? g_md.fadeTo - g_md.fadeFrom : g_md.fadeFrom - g_md.fadeTo;
    uint64_t at = g_md.fadeStartUs + g_md.fadeLenUs;
    if (d > 0 && now >= g_md.fadeStartUs) {
      const uint64_t k = d * (now - g_md.fadeStartUs) / g_md.fadeLenUs + 1;
      const uint64_t step = g_md.fadeStartUs + (k * g_md.fadeLenUs + d - 1) / d;
      if (step < at) at = step;
    }
    if (at < due) due = at;
  }
  return due;
}

intptr_t Arg(const intptr_t* args, int nargs, int i) { return i < nargs ? args[i] : 0; }

intptr_t Play(const uint8_t* head, const uint8_t* ptrs, uint16_t mode) {
  const uint64_t now = ClockNowUs();
  // The old song ends here: its data may already be overwritten.
  Stop(now);
  if (!g_md.buf || !head || !ptrs) return 0;
  const uint16_t D = GetLe16(head), R = GetLe16(head + 10), S12 = GetLe16(head + 12);
  if (D > g_md.A || S12 > g_md.N12 || R > kMusPtrWords) return 0;
  g_md.D = D;
  g_md.stepFp = GetLe16(head + 2) ? GetLe16(head + 2) : 1;
  g_md.R = R > kMusVoices ? static_cast<uint16_t>(kMusVoices) : R;
  g_md.S12 = S12;
  g_md.S24 = GetLe16(head + 16);
  for (int i = 0; i < kMusPtrWords; ++i) g_md.ptrs[i] = GetLe16(ptrs + 2 * i);
  g_md.mode = mode;
  g_md.songStartUs = now;
  g_md.loops = 0;
  g_faults = {0, 0, 0, -1};
  for (Voice& v : g_md.v) v.patch = -1;
  ResetVoices();
  g_md.playing = true;
  return 1;
}

void InitChip(uint64_t t) {
  FmWriteReg(0x01, 0x20, t);  // waveform select on
  FmWriteReg(0x08, 0x00, t);
  FmWriteReg(0xBD, 0x00, t);
  for (int c = 0; c < kMusVoices; ++c) {
    g_md.v[c].b0 = 0;
    g_md.v[c].patch = -1;
    FmWriteReg(static_cast<uint8_t>(0xB0 + c), 0, t);
    FmWriteReg(static_cast<uint8_t>(0x40 + kOpOffset[c]), 0x3F, t);
    FmWriteReg(static_cast<uint8_t>(0x43 + kOpOffset[c]), 0x3F, t);
  }
}
}  // namespace

intptr_t MusDrvEntry(int entry, const intptr_t* args, int nargs) {
  const uint64_t now = ClockNowUs();
  switch (entry) {
    case MdInit: {
      g_md = MusDrvRec{};
      g_md.started = true;
      g_md.startUs = now;
      InitChip(now);
      ClockAddWaitHook(AfterWait, DueUs);
      if (auto* avail = reinterpret_cast<int16_t*>(Arg(args, nargs, 0))) *avail = 1;
      return 1;
    }
    case MdExit:
      Stop(now);
      g_md.buf = nullptr;
      return 1;
    case MdSetBuf:
      Stop(now);
      g_md.buf = reinterpret_cast<uint8_t*>(Arg(args, nargs, 0));
      g_md.A = static_cast<uint16_t>(Arg(args, nargs, 1));
      g_md.N12 = static_cast<uint16_t>(Arg(args, nargs, 2));
      return 1;
    case MdPlay:
      return Play(reinterpret_cast<const uint8_t*>(Arg(args, nargs, 0)),
                  reinterpret_cast<const uint8_t*>(Arg(args, nargs, 1)), static_cast<uint16_t>(Arg(args, nargs, 2)));
    case MdStop:
      Update(now);
      Stop(now);
      return 1;
    case MdStat: {
      Update(now);
      if (auto* st = reinterpret_cast<uint8_t*>(Arg(args, nargs, 0))) {
        uint64_t step = 0;
        if (g_md.playing && now > g_md.songStartUs)
          step = (now - g_md.songStartUs) * 256u * kTickRate / (1000000ull * g_md.stepFp);
        PutLe16(st, g_md.playing ? 1 : 0);
        PutLe16(st + 2, static_cast<uint16_t>(step));
        PutLe16(st + 4, g_md.loops);
      }
      return g_md.playing ? 1 : 0;
    }
    case MdTicks: {
      if (!g_md.started) return 0;
      Update(now);
      uint32_t t = Ticks(now);
      if (g_md.haveLast && t == g_md.lastTick) {
        if (++g_md.sameReads >= kMusSpinReads) {
          // A loop that polls the counter: let the clock move on (to the
          // next tick, which is what such a loop waits for).
          g_md.sameReads = 0;
          g_md.tickWatched = true;
          ClockIdle();
          const uint64_t later = ClockNowUs();
          Update(later);
          t = Ticks(later);
        }
      } else {
        g_md.sameReads = 0;
      }
      g_md.tickWatched = true;
      g_md.lastReadUs = ClockNowUs();
      g_md.haveLast = true;
      g_md.lastTick = t;
      return static_cast<intptr_t>(t);
    }
    case MdVolume: {
      Update(now);
      const uint8_t old = g_md.master;
      const intptr_t m = Arg(args, nargs, 0);
      g_md.master = static_cast<uint8_t>(m < 0 ? 0 : m > 63 ? 63 : m);
      g_md.transpose = static_cast<int8_t>(static_cast<int16_t>(Arg(args, nargs, 1)));
      g_md.fading = false;
      for (int c = 0; c < kMusVoices; ++c) ApplyVolume(c, now);
      return old;
    }
    case MdFade: {
      Update(now);
      const intptr_t m = Arg(args, nargs, 0);
      if (auto* done = reinterpret_cast<int16_t*>(Arg(args, nargs, 1))) *done = 0;
      g_md.fadeFrom = g_md.master;
      g_md.fadeTo = static_cast<uint8_t>(m < 0 ? 0 : m > 63 ? 63 : m);
      g_md.fadeStartUs = now;
      g_md.fadeLenUs = static_cast<uint64_t>(static_cast<uint32_t>(Arg(args, nargs, 2))) * 1000000 / kTickRate;
      g_md.fading = true;
      RunFade(now);
      return 1;
    }
    case MdSilence:
      Update(now);
      KeyOffAll(now);
      return 1;
    default: return 0;
  }
}

void MusDrvAwaitTick(uint32_t tick) {
  if (!g_md.started) {
    ClockIdle();
    return;
  }
  const uint64_t now = ClockNowUs();
  const uint32_t ahead = tick - Ticks(now);
  // The ticks before the one waited for matter to no one.
  g_md.tickWatched = false;
  g_md.lastReadUs = 0;
  g_md.sameReads = 0;
  if (ahead == 0 || ahead > 0x80000000u) return;  // reached (or a mark left behind)
  ClockSleepUntilUs(ClockTickStartUs(ClockTickOf(now) + ahead));
}

const MusStreamFaults& MusDrvStreamFaults() { return g_faults; }

void MusDrvReset() {
  g_md = MusDrvRec{};
  g_faults = {0, 0, 0, -1};
  ClockRemoveWaitHook(AfterWait);
}
