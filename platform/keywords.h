// BIOS keyboard words (scan code << 8 | character) that the game's loops
// compare against: the grey keys and their keypad twins with Num Lock on.
#pragma once
#include <cstdint>

// clang-format off
enum : uint16_t {
  kKeyEsc = 0x011B,
  kKeyEnter = 0x1C0D,
  kKeyLeft = 0x4B00, kKeyLeft4 = 0x4B34,
  kKeyRight = 0x4D00, kKeyRight6 = 0x4D36,
  kKeyUp = 0x4800, kKeyUp8 = 0x4838,
  kKeyDown = 0x5000, kKeyDown2 = 0x5032,
  kKeyPgUp = 0x4900, kKeyPgUp9 = 0x4939,
  kKeyPgDn = 0x5100, kKeyPgDn3 = 0x5133,
  kKeyIns = 0x5200, kKeyIns0 = 0x5230,
};
// clang-format on
