// Host keys to BIOS key words, as the BIOS keyboard service (function 0)
// gives them for a US keyboard: the scan code in the high byte, the
// character in the low byte (0 for keys with no character). Combinations
// the service gives nothing for (those only the enhanced service reports)
// give 0 and are dropped.
#include "host/frontend.h"

namespace {
struct KeyRow {
  SDL_Scancode sc;
  uint16_t normal, shift, ctrl, alt;
};

// Keys whose words do not depend on lock states.
const KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0},
    {SDL_SCANCODE_1, 0x0231, 0x0221, 0, 0x7800},
    {SDL_SCANCODE_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {SDL_SCANCODE_3, 0x0433, 0x0423, 0, 0x7A00},
    {SDL_SCANCODE_4, 0x0534, 0x0524, 0, 0x7B00},
    {SDL_SCANCODE_5, 0x0635, 0x0625, 0, 0x7C00},
    {SDL_SCANCODE_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {SDL_SCANCODE_7, 0x0837, 0x0826, 0, 0x7E00},
    {SDL_SCANCODE_8, 0x0938, 0x092A, 0, 0x7F00},
    {SDL_SCANCODE_9, 0x0A39, 0x0A28, 0, 0x8000},
    {SDL_SCANCODE_0, 0x0B30, 0x0B29, 0, 0x8100},
    {SDL_SCANCODE_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {SDL_SCANCODE_EQUALS, 0x0D3D, 0x0D2B, 0, 0x8300},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDL_SCANCODE_SEMICOLON, 0x273B, 0x273A, 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x2827, 0x2822, 0, 0},
    {SDL_SCANCODE_GRAVE, 0x2960, 0x297E, 0, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0},
    {SDL_SCANCODE_NONUSHASH, 0x2B5C, 0x2B7C, 0x2B1C, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x565C, 0x567C, 0, 0},
    {SDL_SCANCODE_COMMA, 0x332C, 0x333C, 0, 0},
    {SDL_SCANCODE_PERIOD, 0x342E, 0x343E, 0, 0},
    {SDL_SCANCODE_SLASH, 0x352F, 0x353F, 0, 0},
    {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    // The grey cursor block reads like the keypad without num lock.
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0, 0},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0, 0},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0, 0},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x352F, 0x352F, 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0, 0},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0},
};

// Keypad digits: with num lock (or shift without it) the digit, else the
// cursor key.
struct PadRow {
  SDL_Scancode sc;
  uint16_t digit, cursor, ctrl;
};
const PadRow kPad[] = {
    {SDL_SCANCODE_KP_7, 0x4737, 0x4700, 0x7700}, {SDL_SCANCODE_KP_8, 0x4838, 0x4800, 0},
    {SDL_SCANCODE_KP_9, 0x4939, 0x4900, 0x8400}, {SDL_SCANCODE_KP_4, 0x4B34, 0x4B00, 0x7300},
    {SDL_SCANCODE_KP_5, 0x4C35, 0, 0},           {SDL_SCANCODE_KP_6, 0x4D36, 0x4D00, 0x7400},
    {SDL_SCANCODE_KP_1, 0x4F31, 0x4F00, 0x7500}, {SDL_SCANCODE_KP_2, 0x5032, 0x5000, 0},
    {SDL_SCANCODE_KP_3, 0x5133, 0x5100, 0x7600}, {SDL_SCANCODE_KP_0, 0x5230, 0x5200, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x532E, 0x5300, 0},
};

// Letters a..z in the order of SDL's scancodes: their scan codes.
const uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace

uint16_t KeyWordFromScancode(SDL_Scancode sc, uint16_t mods) {
  bool shift = mods & KMOD_SHIFT, ctrl = mods & KMOD_CTRL, alt = mods & KMOD_ALT;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    int i = sc - SDL_SCANCODE_A;
    uint16_t scan = static_cast<uint16_t>(kLetterScan[i] << 8);
    if (alt) return scan;
    if (ctrl) return static_cast<uint16_t>(scan | (i + 1));
    bool upper = shift != ((mods & KMOD_CAPS) != 0);
    return static_cast<uint16_t>(scan | ((upper ? 'A' : 'a') + i));
  }
  for (const PadRow& p : kPad) {
    if (p.sc != sc) continue;
    if (alt) return 0;
    if (ctrl) return p.ctrl;
    bool digits = shift != ((mods & KMOD_NUM) != 0);
    return digits ? p.digit : p.cursor;
  }
  for (const KeyRow& k : kKeys) {
    if (k.sc != sc) continue;
    if (alt) return k.alt;
    if (ctrl) return k.ctrl;
    return shift ? k.shift : k.normal;
  }
  return 0;
}

uint16_t BiosShiftFromMods(uint16_t mods) {
  uint16_t s = 0;
  if (mods & KMOD_RSHIFT) s |= 0x01;
  if (mods & KMOD_LSHIFT) s |= 0x02;
  if (mods & KMOD_CTRL) s |= 0x04;
  if (mods & KMOD_ALT) s |= 0x08;
  if (mods & KMOD_SCROLL) s |= 0x10;
  if (mods & KMOD_NUM) s |= 0x20;
  if (mods & KMOD_CAPS) s |= 0x40;
  return s;
}
