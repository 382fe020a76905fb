/*
 * Key words pass through a ring shared in the machine state: BiosPushKey adds at the tail,
 * BiosReadKey takes at the head, and equal indexes mean empty. The polling calls run the input
 * pump before they look, then report idle or active by what they found. KeyWordFromName and
 * KeyWordFromChar touch no ring; they only build words that a caller can push.
 */
#include "platform/keyboard.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/inputpoll.h"
#include "platform/machine.h"

namespace {
uint16_t Next(uint16_t i) { return static_cast<uint16_t>((i + 1) % kKbBufWords); }
// A head or tail read from the shared block is kept inside the buffer.
uint16_t Wrap(uint16_t i) { return static_cast<uint16_t>(i % kKbBufWords); }
}  // namespace

int BiosKeyCount() {
  MachineState& m = Machine();
  int h = Wrap(m.kbHead.load()), t = Wrap(m.kbTail.load());
  // Adding the buffer size keeps the difference from going negative once the tail has wrapped
  // round behind the head.
  return (t - h + kKbBufWords) % kKbBufWords;
}

uint16_t BiosPeekKey() {
  InputPollPump();
  MachineState& m = Machine();
  uint16_t h = Wrap(m.kbHead.load());
  if (h == Wrap(m.kbTail.load())) {
    InputPollIdle();
    return 0;
  }
  InputPollActive();
  return m.kbBuf[h];
}

bool BiosKeyWaiting() {
  InputPollPump();
  MachineState& m = Machine();
  if (Wrap(m.kbHead.load()) != Wrap(m.kbTail.load())) {
    InputPollActive();
    return true;
  }
  InputPollIdle();
  return false;
}

uint16_t BiosReadKey() {
  // The body is empty because BiosKeyWaiting itself pumps input and reports idle on each turn.
  while (!BiosKeyWaiting()) {
  }
  MachineState& m = Machine();
  uint16_t h = Wrap(m.kbHead.load());
  // The word is copied out before the head moves, since moving it frees the place for a push.
  uint16_t w = m.kbBuf[h];
  m.kbHead.store(Next(h));
  InputPollActive();
  return w;
}

void BiosFlushKeys() {
  MachineState& m = Machine();
  m.kbTail.store(Wrap(m.kbHead.load()));
}

bool BiosPushKey(uint16_t word) {
  MachineState& m = Machine();
  // Kept unwrapped, because the exchange below compares it with the tail exactly as stored.
  uint16_t t = m.kbTail.load();
  for (;;) {
    uint16_t tw = Wrap(t);
    if (Next(tw) == Wrap(m.kbHead.load())) return false;
    m.kbBuf[tw] = word;
    // Moving the tail publishes the word, so it must already be in place. A failed exchange
    // reloads t, and the full test and the place are worked out again.
    if (m.kbTail.compare_exchange_weak(t, Next(tw))) break;
  }
  MachineInputArrived();
  return true;
}

namespace {
struct NamedKey {
  const char* name;
  uint16_t word;
};
// Names stay in lower case here, as the lookup folds only the caller's text.
const NamedKey kNamedKeys[] = {
    {"esc", 0x011B},  {"enter", 0x1C0D}, {"space", 0x3920}, {"tab", 0x0F09},  {"bksp", 0x0E08}, {"up", 0x4800},
    {"down", 0x5000}, {"left", 0x4B00},  {"right", 0x4D00}, {"home", 0x4700}, {"end", 0x4F00},  {"pgup", 0x4900},
    {"pgdn", 0x5100}, {"ins", 0x5200},   {"del", 0x5300},   {"kp0", 0x5230},  {"f1", 0x3B00},   {"f2", 0x3C00},
    {"f3", 0x3D00},   {"f4", 0x3E00},    {"f5", 0x3F00},    {"f6", 0x4000},   {"f7", 0x4100},   {"f8", 0x4200},
    {"f9", 0x4300},   {"f10", 0x4400},
};
// Scan codes of the letters a to z.
const uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
struct PunctKey {
  char c;
  uint8_t scan;
};
const PunctKey kPunct[] = {{' ', 0x39}, {'-', 0x0C},  {'=', 0x0D}, {'[', 0x1A}, {']', 0x1B}, {';', 0x27}, {'\'', 0x28},
                           {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35}, {'!', 0x02}, {'?', 0x35},
                           {'_', 0x0C}, {'+', 0x0D},  {':', 0x27}, {'"', 0x28}, {'(', 0x0A}, {')', 0x0B}};
}  // namespace

bool KeyWordFromChar(char c, uint16_t* word) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') {
    *word = static_cast<uint16_t>(kLetterScan[u - 'a'] << 8 | u);
    return true;
  }
  if (u >= 'A' && u <= 'Z') {
    *word = static_cast<uint16_t>(kLetterScan[u - 'A'] << 8 | u);
    return true;
  }
  // The digits 1 to 9 have consecutive scan codes from 2: '7' gives 8, so the word is 0x0837. Zero
  // comes after 9 and is handled apart.
  if (u >= '1' && u <= '9') {
    *word = static_cast<uint16_t>((u - '1' + 2) << 8 | u);
    return true;
  }
  if (u == '0') {
    *word = 0x0B30;
    return true;
  }
  for (const PunctKey& p : kPunct)
    if (p.c == c) {
      *word = static_cast<uint16_t>(p.scan << 8 | u);
      return true;
    }
  return false;
}

bool KeyWordFromName(const char* name, uint16_t* word) {
  if (!name || !*name) return false;
  if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && name[2]) {
    char* end = nullptr;
    unsigned long v = strtoul(name + 2, &end, 16);
    // Trailing characters or a value over 16 bits fail, leaving *word untouched.
    if (*end || v > 0xFFFF) return false;
    *word = static_cast<uint16_t>(v);
    return true;
  }
  // A single character keeps its case: "a" gives 0x1E61, "A" 0x1E41.
  if (!name[1]) return KeyWordFromChar(name[0], word);
  for (const NamedKey& k : kNamedKeys) {
    size_t n = strlen(k.name);
    // Equal length is required first, so "f1" cannot match "f10".
    if (strlen(name) != n) continue;
    size_t i = 0;
    while (i < n && tolower(static_cast<unsigned char>(name[i])) == k.name[i]) ++i;
    if (i == n) {
      *word = k.word;
      return true;
    }
  }
  return false;
}
