/*
 * Keeps the modelled screen in the shared Machine() state and saves pictures of it as PNG. Setting
 * the mode, palette or display flag ends in VgaChanged, which raises the frame serial; code that
 * draws through VgaMem must call it itself after drawing. Leaving mode 0x13 copies the frame to
 * g_last, the source for captures made in another mode. Captures run from an exit handler or from
 * a clock wait hook that works through g_tickCap.
 */
#include "platform/vga.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/png.h"

namespace {
// The last graphics frame, kept when the mode leaves 19.
struct LastFrame {
  bool valid;
  uint8_t px[kVgaBytes];
  uint8_t dac[768];
  bool on;
};
LastFrame g_last;
bool g_armed = false;
bool g_atExitSet = false;  // the exit capture is registered once a process

void DefaultPalette(uint8_t* dac) {
  // The 16 colours of the EGA, then a grey ramp; the rest black.
  static const uint8_t kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  memset(dac, 0, 768);
  memcpy(dac, kEga, sizeof kEga);
  // Entries 16 to 31, in the DAC's six-bit range: step 1 gives 63 / 15 = 4, step 15 gives 63.
  for (int i = 0; i < 16; ++i) {
    uint8_t g = static_cast<uint8_t>(i * 63 / 15);
    dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = g;
  }
}

void KeepFrame() {
  MachineState& m = Machine();
  memcpy(g_last.px, m.vram, kVgaBytes);
  memcpy(g_last.dac, m.dac, 768);
  g_last.on = m.displayOn != 0;
  g_last.valid = true;
}

// The variable is read again at exit, so unsetting it after arming cancels the capture.
void CaptureAtExit() {
  const char* path = getenv("MIREL_CAPTURE");
  if (path && *path) VgaCaptureLastFrame(path);
}

// The pending ticks of a capture list, in ascending order.
struct TickCaptureRec {
  std::string path;
  std::vector<uint32_t> ticks;
  size_t next;  // the first tick not yet written
};
TickCaptureRec g_tickCap;

void CheckTickCaptures() {
  TickCaptureRec& c = g_tickCap;
  const uint64_t now = ClockTickOf(ClockNowUs());
  // With 40, 41 and 582 pending at tick 121, this writes 40 and 41 and stops at 582. It relies on
  // the ascending order from ParseTicks.
  for (; c.next < c.ticks.size() && c.ticks[c.next] <= now; ++c.next)
    VgaCaptureLastFrame(VgaTickCapturePath(c.path, c.ticks[c.next]).c_str());
  if (c.next >= c.ticks.size()) ClockRemoveWaitHook(CheckTickCaptures);
}

// A sleep on the wall clock wakes for the next capture.
uint64_t NextTickCaptureUs() {
  const TickCaptureRec& c = g_tickCap;
  return c.next < c.ticks.size() ? ClockTickStartUs(c.ticks[c.next]) : kClockNever;
}

bool ParseTicks(const char* text, std::vector<uint32_t>* out) {
  std::vector<uint32_t> v;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    // A number must follow the start and each comma, so an empty list, "10," and "10,,20" fail
    // here, before *out is touched.
    if (*p < '0' || *p > '9') return false;
    uint64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      n = n * 10 + static_cast<uint64_t>(*p - '0');
      // Checked at each digit, so n stays small enough that the next multiplication cannot
      // overflow 64 bits.
      if (n > UINT32_MAX) return false;
    }
    v.push_back(static_cast<uint32_t>(n));
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) break;
    if (*p++ != ',') return false;
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  *out = std::move(v);
  return true;
}
}  // namespace

void VgaBiosSetMode(uint8_t mode) {
  MachineState& m = Machine();
  // Tested while m.mode still holds the old mode. Setting 0x13 again keeps no frame and just
  // clears the screen.
  if (m.mode == 0x13 && mode != 0x13) KeepFrame();
  m.mode = mode;
  if (mode == 0x13) {
    memset(m.vram, 0, kVgaBytes);
    DefaultPalette(m.dac);
    m.displayOn = 1;
  }
  VgaChanged();
}

uint8_t VgaBiosMode() { return Machine().mode; }
uint8_t* VgaMem() { return Machine().vram; }
void VgaChanged() {
  ChainLogFrame();
  MachineState& m = Machine();
  // Raised before the waiters are read; the other way round, a waiter could fall asleep on the old
  // serial unnoticed.
  m.frameSerial.fetch_add(1);
  // The window asleep until the picture changes is woken (one look at a
  // shared word otherwise).
  if (m.frameWaiters.load()) MachineWakeWord(&m.frameSerial);
}

void VgaSetDac(int first, int count, const uint8_t* rgb6) {
  MachineState& m = Machine();
  for (int i = 0; i < count; ++i) {
    int c = first + i;
    // A skipped entry still uses up its three bytes: with first -1, entry 0 takes rgb6[3] to
    // rgb6[5].
    if (c < 0 || c > 255) continue;
    for (int k = 0; k < 3; ++k) m.dac[c * 3 + k] = rgb6[i * 3 + k] & 63;
  }
  VgaChanged();
}

void VgaGetDac(int first, int count, uint8_t* rgb6) {
  MachineState& m = Machine();
  for (int i = 0; i < count; ++i) {
    int c = first + i;
    for (int k = 0; k < 3; ++k) rgb6[i * 3 + k] = (c >= 0 && c <= 255) ? m.dac[c * 3 + k] : 0;
  }
}

void VgaDisplayOn(bool on) {
  Machine().displayOn = on ? 1 : 0;
  VgaChanged();
}
bool VgaDisplayIsOn() { return Machine().displayOn != 0; }

void VgaArmCaptureAtExit() {
  if (g_armed) return;
  g_armed = true;
  const char* path = getenv("MIREL_CAPTURE");
  // g_atExitSet survives VgaCaptureResetForTest, so arming again does not register the handler
  // twice.
  if (path && *path && !g_atExitSet) {
    g_atExitSet = true;
    atexit(CaptureAtExit);
  }
  const char* ticks = getenv("MIREL_CAPTURE_TICKS");
  if (path && *path && ticks && *ticks && !VgaCaptureAtTicks(path, ticks))
    fprintf(stderr, "MIREL_CAPTURE_TICKS: not a list of tick numbers: %s\n", ticks);
}

bool VgaCaptureAtTicks(const char* path, const char* ticks) {
  // The old hook and list go before the arguments are checked, so a failed call leaves nothing
  // armed.
  ClockRemoveWaitHook(CheckTickCaptures);
  g_tickCap = TickCaptureRec{};
  std::vector<uint32_t> v;
  if (!path || !*path || !ticks || !ParseTicks(ticks, &v)) return false;
  g_tickCap.path = path;
  g_tickCap.ticks = std::move(v);
  g_tickCap.next = 0;
  if (!ClockAddWaitHook(CheckTickCaptures, NextTickCaptureUs)) {
    g_tickCap = TickCaptureRec{};
    return false;
  }
  return true;
}

std::string VgaTickCapturePath(const std::string& path, uint32_t tick) {
  char num[16];
  snprintf(num, sizeof num, "-%06u", static_cast<unsigned>(tick));
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot in a folder name or right after the slash starts no extension: "a.b/shot" and "dir/.png"
  // get the number at the end.
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  if (!hasExt) return path + num;
  return path.substr(0, dot) + num + path.substr(dot);
}

void VgaCaptureResetForTest() {
  ClockRemoveWaitHook(CheckTickCaptures);
  g_tickCap = TickCaptureRec{};
  g_armed = false;
}

bool VgaCaptureLastFrame(const char* path) {
  MachineState& m = Machine();
  // The mode is tested first because g_last may hold an older frame while graphics are showing.
  if (m.mode == 0x13 || !g_last.valid) return CaptureScreenPng(path);
  static const uint8_t kBlack[768] = {};
  // A frame kept with the display off retains its pixels but is written with an all-black palette.
  return WritePalettedPng(path, g_last.px, kVgaW, kVgaH, g_last.on ? g_last.dac : kBlack);
}
