// Our native music driver: the code behind ADLIB.DRV's entries.
//
// It keeps the tick counter (1165 ticks a second from the moment entry 0
// ran, card or no card) and plays the song in the library's buffer on the
// FM card. There are no threads: the player catches up with the clock
// whenever the driver is called (entries 5 to 9 and every tick read), and
// each register write carries its event's own time, so the music keeps
// time on the virtual clock, on the wall clock and in a WAV rendering.
//
// Entries (arguments as the library passes them):
//   0 MdInit (int16* avail): starts the driver, writes 1 into *avail (the
//     driver can always play; whether a card answers is the library's
//     test); the tick counter starts at 0. Result 1.
//   1 MdExit (): the song stops, the voices are silenced and the buffer is
//     forgotten. The tick counter goes on counting.
//   2 MdSetBuf (buf, A, N12): the buffer for later songs: data area of A
//     bytes at buf, 12-byte records from buf + A, 24-byte records from
//     buf + A + 12 * N12. A song playing from the old buffer stops.
//   3 MdPlay (uint8_t head[24], uint8_t ptrs[24], mode): starts the song now
//     in the buffer; both records are copied during the call. Mode bit 0:
//     the song starts again from its beginning each time it ends (until
//     stopped); mode 0 plays it once.
//   4 MdStop (): the song stops, its voices are keyed off.
//   5 MdStat (uint8_t status[6]): status words: +0 1 while a song plays,
//     +2 the song's position in steps (low 16 bits), +4 the times it has
//     come round to its beginning again. Result 1 while a song plays, else 0.
//   6 MdTicks (): the tick counter, 32 bits. Reading it never waits, but a
//     loop that reads it unchanged again and again lets the clock move on to
//     the next tick (the virtual clock jumps, the wall clock sleeps).
//   7 (volume, transpose, 0, 0): master attenuation 0..63 added to every
//     voice, and a transposition in semitones (signed) for notes from now.
//     Result the previous attenuation.
//   8 (volume, int16* done, ticks): fades the master attenuation to
//     `volume` over `ticks` ticks; *done (when not null) is set to 0 now and
//     the fade runs on its own. Result 1.
//   9 (): silences every voice at once (the song goes on). Result 1.
//
// The song data (see tools/writers/mus.h for the whole file):
//   SongHead words the driver reads: +0 D, +2 step length in ticks, 8.8
//   fixed point, +4 song flags (bit 0: the writer marks a song meant to
//   loop; informative), +10 R (number of voices), +12 S12, +16 S24.
//   Pointer table word v (v < R, v < 9) is the buffer address of voice v's
//   event stream (after the library's relocation: offset in the buffer plus
//   the buffer's own offset part, MusBufOffset). Voice v plays on OPL2
//   channel v.
//   12-byte record (an instrument): 0..4 modulator registers 0x20, 0x40,
//   0x60, 0x80, 0xE0; 5..9 the carrier's; 10 register 0xC0 (feedback and
//   connection); 11 a transposition in semitones (signed).
//   24-byte record (a drum): 0..11 as an instrument, 12 the MIDI note it
//   sounds at, 13 unused, 14..23 its name (NUL padded).
//   Event stream bytes:
//     0x00..0x7F n, len      note n (MIDI number, 60 is middle C) for len steps
//     0x80 len               rest
//     0x81 i                 instrument: the song's 12-byte record i
//     0x82 v                 voice attenuation 0..63 (added to the carrier level)
//     0x83 d, len            drum: the song's 24-byte record d for len steps
//     0x84 g                 gate: a note sounds for g eighths of its length (1..8)
//     0xFF                   the voice's end (as is any unknown code, or the
//                            end of the song's data)
//   len is one byte 1..127, or two bytes (b0 & 0x7F) << 8 | b1 when b0 has
//   its high bit set. Every value is checked against what the song holds: a
//   stream never reads past the D data bytes, instrument and drum numbers
//   past S12 and S24 are ignored.
#pragma once
#include <cstdint>

enum : uint8_t {
  kMusRest = 0x80,
  kMusInstr = 0x81,
  kMusVolume = 0x82,
  kMusDrum = 0x83,
  kMusGate = 0x84,
  kMusEnd = 0xFF,
};
enum : int { kMusVoices = 9, kMusPtrWords = 12, kMusHeadBytes = 24 };
// Reads of an unchanged tick counter in a row that make the driver take the
// reader for a loop polling it (and move the clock on); fewer are straight-
// line code (a wait's closing read, a mark set after a test) and cost no
// time.
enum : uint16_t { kMusSpinReads = 16 };
// A program that read the counter within this many ticks counts as watching
// it: a poll that finds no input then waits no further than the next tick
// (a loop that reads the counter and polls the keyboard and the mouse once
// each between two reads ends on its own tick, not a later one).
enum : uint16_t { kWatchTicks = 4 };
enum : uint16_t { kMusStepsPerQuarter = 24 };

// The offset part of the far address of a buffer (a normalised far pointer:
// the low 4 bits of the address); the library adds it to each pointer-table
// word, the driver takes it off again.
inline uint16_t MusBufOffset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p) & 0xF); }

intptr_t MusDrvEntry(int entry, const intptr_t* args, int nargs);

// What a program's busy wait for a known tick comes to: returns once the
// tick counter reads `tick` (at once when it does, or when the tick lies
// behind), the virtual clock jumping there and the wall clock sleeping until
// then in one step (waking only for the player's events meanwhile). Not an
// entry of the driver file: the machine's stand-in for the busy loop, which
// still reads the counter after it.
void MusDrvAwaitTick(uint32_t tick);

// What the streams of the song now playing held that the driver passed
// over, counted from its MdPlay (a song made by the writer has none of
// them): a voice whose stream starts outside the song's data or runs past
// its end, a voice that ends on a code that is no event, and instrument or
// drum numbers past the song's records. Read by the data checker, which
// plays every song headless.
struct MusStreamFaults {
  uint16_t pastData;
  uint16_t badCodes;
  uint16_t badRecords;
  int16_t firstVoice;  // the voice of the first, -1 none
};
const MusStreamFaults& MusDrvStreamFaults();

// Tests: back to the state before the first MdInit.
void MusDrvReset();
