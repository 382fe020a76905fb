// The FM card: an AdLib-compatible OPL2 at ports 0x388 (register index on
// write, status on read) and 0x389 (register data).
//
// Status bits: 0x80 a timer has run out, 0x40 timer 1, 0x20 timer 2 (the
// low bits read 0x06, as an OPL2 does). Register 2 is timer 1's count (80 us
// a step, runs out after 256 - count steps), register 3 timer 2's (320 us a
// step); register 4 starts (bit 0 timer 1, bit 1 timer 2) and masks (bit 6
// timer 1, bit 5 timer 2) them, and with bit 7 set only clears the flags.
// Each port access takes 1 us of the card's time, as on the ISA bus, so a
// program that reads the status port a few hundred times sees a short timer
// run out.
//
// Whether a card is present: under the window front end it is, and register
// writes go into the machine's FM event ring, stamped with the host clock,
// for the front end to play. Headless there is none, unless the environment
// variable MIREL_WAV names a file: then the card is present and what it plays
// is synthesised (Nuked OPL) into that WAV file, on the program's clock.
// A program started from one that wrote the file (by exec: the chain's
// hand-over) goes on writing at its end, so one file holds the sound of
// every program of a headless chain, one after another; the first program
// makes the file anew.
// Without a card writes are lost and every read gives 0xFF.
#pragma once
#include <cstdint>
#include <vector>

enum : uint16_t { kFmIndexPort = 0x388, kFmDataPort = 0x389 };
enum : uint32_t { kFmRate = 49716, kFmChannels = 2 };

void FmPortOut(uint16_t port, uint8_t value);
uint8_t FmPortIn(uint16_t port);

bool FmPresent();

// A register write made at clock time atUs (ClockNowUs() or earlier; later
// writes never carry earlier times). The music driver's sequencer writes
// through this with each event's own time, so the music keeps its rhythm
// however late the program looks at the clock.
void FmWriteReg(uint8_t reg, uint8_t value, uint64_t atUs);

// Synthesis in the process (WAV file or test capture): renders the chip up
// to clock time us. Nothing when no synthesiser runs.
void FmRenderTo(uint64_t us);
// Opens a WAV file to render into (the card becomes present); false when it
// cannot be created. FmCloseWav renders up to now and closes the file.
bool FmOpenWav(const char* path);
void FmCloseWav();
// Before an exec: renders up to now, brings the file up to date and tells
// the next program (MIREL_WAV_FRAMES) where to go on. FmOpenWav in that
// program then continues the file, when it is still the one handed over.
void FmHandOverWav();

// A card that answers and plays nowhere: its registers and timers work,
// nothing is synthesised (a tool that runs the music driver headless, as
// the data checker does).
void FmUseSilentCard();

// ---- Tests -------------------------------------------------------------------
// Back to power-on: the presence decided again on first use, no synthesiser,
// no capture, the card's time back to 0.
void FmResetForTest();
void FmSetPresentForTest(bool on);
// With a capture on, the card is present and every rendered frame (stereo,
// 16-bit) is appended to the capture buffer.
void FmCaptureStart();
std::vector<int16_t>& FmCapture();
