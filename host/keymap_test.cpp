/*
 * Checks the two pure conversions from SDL keys and modifiers to BIOS values, with no window or
 * machine state set up. Two tables pair inputs with literal expected results, so a changed entry
 * in the key tables shows up as a mismatch here. A separate sweep over the letter and digit keys
 * checks a property that single examples cannot show: no two of them share a scan code.
 */
#include <gtest/gtest.h>

#include "host/frontend.h"

namespace {
struct KeyCase {
  SDL_Scancode sc;
  uint16_t mods;
  // Scan code high, character low; 0 expects the combination to be dropped.
  uint16_t word;
};

TEST(KeyWordFromScancode, GivesTheBiosWordsOfAUsKeyboard) {
  // A is the Alt modifier and L is caps lock. One side of a modifier pair is enough, because the
  // conversion masks with both sides. Shift is compared with the lock state, so S | L on the A key
  // cancels out: the low byte is 0x61 again and the word 0x1E61. Likewise N | S on keypad 4 gives
  // the cursor word 0x4B00.
  const uint16_t S = KMOD_LSHIFT, C = KMOD_LCTRL, A = KMOD_LALT, N = KMOD_NUM, L = KMOD_CAPS;
  // clang-format off
  const KeyCase cases[] = {
      // The keys the game reads.
      {SDL_SCANCODE_LEFT, 0, 0x4B00}, {SDL_SCANCODE_RIGHT, 0, 0x4D00},
      {SDL_SCANCODE_UP, 0, 0x4800},   {SDL_SCANCODE_DOWN, 0, 0x5000},
      {SDL_SCANCODE_RETURN, 0, 0x1C0D}, {SDL_SCANCODE_ESCAPE, 0, 0x011B},
      {SDL_SCANCODE_INSERT, 0, 0x5200}, {SDL_SCANCODE_PAGEUP, 0, 0x4900},
      {SDL_SCANCODE_PAGEDOWN, 0, 0x5100}, {SDL_SCANCODE_SPACE, 0, 0x3920},
      {SDL_SCANCODE_HOME, 0, 0x4700}, {SDL_SCANCODE_END, 0, 0x4F00},
      {SDL_SCANCODE_DELETE, 0, 0x5300}, {SDL_SCANCODE_TAB, 0, 0x0F09},
      {SDL_SCANCODE_BACKSPACE, 0, 0x0E08}, {SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
      // Letters: scan codes by position, case by shift and caps lock.
      {SDL_SCANCODE_A, 0, 0x1E61}, {SDL_SCANCODE_Q, 0, 0x1071}, {SDL_SCANCODE_Z, 0, 0x2C7A},
      {SDL_SCANCODE_M, 0, 0x326D}, {SDL_SCANCODE_A, S, 0x1E41}, {SDL_SCANCODE_A, L, 0x1E41},
      {SDL_SCANCODE_A, S | L, 0x1E61}, {SDL_SCANCODE_C, C, 0x2E03}, {SDL_SCANCODE_Z, C, 0x2C1A},
      {SDL_SCANCODE_X, A, 0x2D00}, {SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E41},
      // Digits and their shifted signs; caps lock does not shift them.
      {SDL_SCANCODE_1, 0, 0x0231}, {SDL_SCANCODE_0, 0, 0x0B30}, {SDL_SCANCODE_1, S, 0x0221},
      {SDL_SCANCODE_2, S, 0x0340}, {SDL_SCANCODE_9, S, 0x0A28}, {SDL_SCANCODE_5, L, 0x0635},
      {SDL_SCANCODE_2, C, 0x0300}, {SDL_SCANCODE_6, C, 0x071E}, {SDL_SCANCODE_1, A, 0x7800},
      {SDL_SCANCODE_0, A, 0x8100}, {SDL_SCANCODE_3, C, 0},
      // Punctuation.
      {SDL_SCANCODE_MINUS, 0, 0x0C2D}, {SDL_SCANCODE_MINUS, S, 0x0C5F},
      {SDL_SCANCODE_EQUALS, S, 0x0D2B}, {SDL_SCANCODE_SEMICOLON, S, 0x273A},
      {SDL_SCANCODE_APOSTROPHE, 0, 0x2827}, {SDL_SCANCODE_GRAVE, S, 0x297E},
      {SDL_SCANCODE_BACKSLASH, 0, 0x2B5C}, {SDL_SCANCODE_COMMA, S, 0x333C},
      {SDL_SCANCODE_PERIOD, 0, 0x342E}, {SDL_SCANCODE_SLASH, S, 0x353F},
      {SDL_SCANCODE_LEFTBRACKET, C, 0x1A1B},
      // Function keys in their four forms; F11 and F12 only the enhanced
      // service knows.
      {SDL_SCANCODE_F1, 0, 0x3B00}, {SDL_SCANCODE_F10, 0, 0x4400}, {SDL_SCANCODE_F1, S, 0x5400},
      {SDL_SCANCODE_F1, C, 0x5E00}, {SDL_SCANCODE_F10, A, 0x7100}, {SDL_SCANCODE_F11, 0, 0},
      // Control forms of the other keys.
      {SDL_SCANCODE_RETURN, C, 0x1C0A}, {SDL_SCANCODE_BACKSPACE, C, 0x0E7F},
      {SDL_SCANCODE_LEFT, C, 0x7300}, {SDL_SCANCODE_RIGHT, C, 0x7400},
      {SDL_SCANCODE_HOME, C, 0x7700}, {SDL_SCANCODE_PAGEDOWN, C, 0x7600},
      {SDL_SCANCODE_TAB, S, 0x0F00}, {SDL_SCANCODE_LEFT, S, 0x4B00},
      {SDL_SCANCODE_UP, C, 0}, {SDL_SCANCODE_ESCAPE, A, 0},
      // The keypad: digits with num lock, cursor keys without, shift swaps.
      {SDL_SCANCODE_KP_8, 0, 0x4800}, {SDL_SCANCODE_KP_8, N, 0x4838},
      {SDL_SCANCODE_KP_0, N, 0x5230}, {SDL_SCANCODE_KP_0, 0, 0x5200},
      {SDL_SCANCODE_KP_4, S, 0x4B34}, {SDL_SCANCODE_KP_4, N | S, 0x4B00},
      {SDL_SCANCODE_KP_5, 0, 0}, {SDL_SCANCODE_KP_PERIOD, N, 0x532E},
      {SDL_SCANCODE_KP_MINUS, 0, 0x4A2D}, {SDL_SCANCODE_KP_PLUS, 0, 0x4E2B},
      {SDL_SCANCODE_KP_MULTIPLY, 0, 0x372A}, {SDL_SCANCODE_KP_7, C, 0x7700},
      // Keys with no word at all.
      {SDL_SCANCODE_LSHIFT, 0, 0}, {SDL_SCANCODE_CAPSLOCK, 0, 0}, {SDL_SCANCODE_LGUI, 0, 0},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    // A mismatch does not stop the loop, so one run reports every wrong row; the key name and the
    // modifiers in hex identify it.
    EXPECT_EQ(KeyWordFromScancode(c.sc, c.mods), c.word)
        << SDL_GetScancodeName(c.sc) << " with mods 0x" << std::hex << c.mods;
  }
}

TEST(KeyWordFromScancode, EveryLetterAndDigitHasItsOwnScanCode) {
  // Indexed by the high byte of a word, so 256 entries cover every possible index.
  bool seen[256] = {};
  auto check = [&](SDL_Scancode sc) {
    uint16_t w = KeyWordFromScancode(sc, 0);
    // A failed ASSERT returns from the lambda only: the key is not marked and the sweep goes on
    // with the next one.
    ASSERT_NE(w, 0) << SDL_GetScancodeName(sc);
    EXPECT_FALSE(seen[w >> 8]) << SDL_GetScancodeName(sc) << " shares a scan code";
    seen[w >> 8] = true;
  };
  // SDL numbers these keys A to Z, then 1 to 9, then 0, so this one range covers all 36.
  for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) check(static_cast<SDL_Scancode>(sc));
  // Distinct scan codes would not reveal a wrong character, so the low byte is checked too: i = 2
  // must give 'c'.
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(KeyWordFromScancode(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 0) & 0xFF, 'a' + i);
}

// The two shift keys have a bit each, while either ctrl or either alt sets a shared one. The last
// row checks that bits combine: 0x02 | 0x04 | 0x20 = 0x26.
TEST(BiosShiftFromMods, SetsTheBiosShiftBits) {
  const struct {
    uint16_t mods, bits;
  } cases[] = {
      {0, 0},
      {KMOD_RSHIFT, 0x01},
      {KMOD_LSHIFT, 0x02},
      {KMOD_RCTRL, 0x04},
      {KMOD_LALT, 0x08},
      {KMOD_NUM, 0x20},
      {KMOD_CAPS, 0x40},
      {KMOD_LSHIFT | KMOD_LCTRL | KMOD_NUM, 0x26},
  };
  for (auto& c : cases) EXPECT_EQ(BiosShiftFromMods(c.mods), c.bits) << std::hex << c.mods;
}
}  // namespace
