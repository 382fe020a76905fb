// The machine state: what the hardware of the original machine held, in one
// plain record. Headless it lives in the process; under the window front end
// it lives in a shared memory block that every program of the chain maps, so
// the picture, palette and mode outlive each program as they did on the
// original machine.
#pragma once
#include <atomic>
#include <cstdint>

enum : uint32_t { kMachineMagic = 0x4C45524D, kMachineVersion = 3 };

// One FM register write, stamped with the monotonic host clock (ns), so the
// front end's synthesiser can play it at the time it was made.
struct FmEvent {
  uint64_t timeNs;
  uint16_t reg;
  uint8_t val;
  uint8_t pad;
};

enum : uint32_t { kFmRingSize = 16384, kKbBufWords = 16 };

struct MachineState {
  uint32_t magic;
  uint32_t version;

  // ---- VGA ----
  uint8_t vram[65536];  // mode 19: 320 x 200, one byte a pixel, from 0
  uint8_t dac[768];     // 256 x (r, g, b), 6-bit values 0..63
  uint8_t mode;         // BIOS video mode: 3 text, 0x13 graphics
  uint8_t displayOn;    // 0 blanked
  uint8_t pad0[2];
  std::atomic<uint32_t> frameSerial;  // bumped when the picture changes

  // ---- BIOS keyboard buffer: key words (scan code high, character low) ----
  uint16_t kbBuf[kKbBufWords];
  std::atomic<uint16_t> kbHead;  // next word to read
  std::atomic<uint16_t> kbTail;  // next free place
  uint16_t kbShift;              // shift-state bits

  // ---- Mouse ----
  uint8_t mousePresent;
  uint8_t mouseShown;
  int16_t mouseX, mouseY;  // in the driver's range
  uint16_t mouseButtons;   // bit 0 left, bit 1 right, bit 2 middle
  int16_t mouseMinX, mouseMaxX, mouseMinY, mouseMaxY;
  uint16_t pressCount[3], releaseCount[3];
  int16_t pressX[3], pressY[3], releaseX[3], releaseY[3];
  uint16_t mouseUnread;  // buttons pressed that no position poll has seen yet

  // ---- FM card (AdLib at 0x388/0x389) ----
  uint8_t fmPresent;
  uint8_t fmIndex;  // last register index written to 0x388
  uint8_t fmRegs[256];
  uint8_t fmStatus;
  uint8_t pad1;
  uint64_t fmTimerStartNs[2];   // when timer 1 / 2 was started, 0 = stopped
  FmEvent fmRing[kFmRingSize];  // filled by the program, drained by the front end
  std::atomic<uint32_t> fmHead;
  std::atomic<uint32_t> fmTail;

  // ---- Front end ----
  uint8_t frontEnd;                     // 1 when a window front end owns this block
  uint8_t soundOn;                      // front end renders the FM card
  std::atomic<uint8_t> quitRequested;   // window closed or Ctrl+C
  std::atomic<uint8_t> stateWriteBusy;  // a state-file write is in progress
  std::atomic<uint32_t> screenshotSerial;
  std::atomic<uint32_t> runningPid;  // the program of the chain that runs now
  // The program that runs now (its file name), and the line it wrote on the
  // error stream when it stopped for a failure ("" none): the window shows
  // it when the chain ends with an exit code other than 0.
  char progName[32];
  char failLine[256];

  // ---- Waking a sleeper (MachineWaitWord / MachineWakeWord) ----
  std::atomic<uint32_t> inputSerial;   // bumped by the window for every key or mouse change
  std::atomic<uint32_t> frameWaiters;  // the window sleeps on frameSerial
};

// The machine of this process: the shared block named by the environment
// variable MIREL_MACHINE_FD (a descriptor inherited from the front end), or
// one in the process when there is none. Never null.
MachineState& Machine();
bool MachineIsShared();
// Resets the in-process machine to power-on state (tests).
void MachineReset();
// Creates a shared block for a front end; returns its descriptor or -1.
int MachineCreateShared(MachineState** out);

// Sleeping on a word of the block, across the processes that map it: waits
// until *w no longer holds `seen`, a wake, or timeoutNs (at most); false on
// the timeout. MachineWakeWord wakes every sleeper on w.
bool MachineWaitWord(const std::atomic<uint32_t>* w, uint32_t seen, uint64_t timeoutNs);
void MachineWakeWord(std::atomic<uint32_t>* w);
// Input arrived from the window: the serial moves on and a program asleep
// in an input poll wakes.
void MachineInputArrived();
