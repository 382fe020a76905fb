#include "platform/vga.h"

#include <cstdlib>
#include <cstring>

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

void DefaultPalette(uint8_t* dac) {
  // The 16 colours of the EGA, then a grey ramp; the rest black.
  static const uint8_t kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  memset(dac, 0, 768);
  memcpy(dac, kEga, sizeof kEga);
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

void CaptureAtExit() {
  const char* path = getenv("MIREL_CAPTURE");
  if (path && *path) VgaCaptureLastFrame(path);
}
}  // namespace

void VgaBiosSetMode(uint8_t mode) {
  MachineState& m = Machine();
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
void VgaChanged() { Machine().frameSerial.fetch_add(1, std::memory_order_relaxed); }

void VgaSetDac(int first, int count, const uint8_t* rgb6) {
  MachineState& m = Machine();
  for (int i = 0; i < count; ++i) {
    int c = first + i;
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
  if (path && *path) atexit(CaptureAtExit);
}

bool VgaCaptureLastFrame(const char* path) {
  MachineState& m = Machine();
  if (m.mode == 0x13 || !g_last.valid) return CaptureScreenPng(path);
  static const uint8_t kBlack[768] = {};
  return WritePalettedPng(path, g_last.px, kVgaW, kVgaH, g_last.on ? g_last.dac : kBlack);
}
