// Writer of the game state file MIREL.STG: header at 119, key, a slot index
// of seven entries, slots 0..6 (state block with its check byte, then 125
// location records of 20 flag bytes and a check byte, each its own keyed
// transfer) and the 23-byte tail after the last slot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/stg.h"
#include "tools/writers/keyed.h"

constexpr int kStgSlots = 7;
constexpr int kStgTailLen = 23;
constexpr uint32_t kStgSlotBytes = kSlotScratch;  // 1091 + 21 * 125

struct StgSlotDesc {
  // An invalid slot is stored as an all-zero block whose check byte is
  // wrong, so no reader ever takes it (an empty save).
  bool valid = false;
  StgState state{};              // the writer computes the check byte
  LocFlags locs[kMaxLocRecs]{};  // likewise
  bool badBlockCheck = false;    // store a wrong block check byte
  int badLocRecord = -1;         // record whose check byte is made wrong
};

struct StgFileDesc {
  std::vector<uint8_t> key{'M', 'i', 'r', 'e', 'l', 'K', 'e', 'y'};
  StgSlotDesc slots[kStgSlots];
  uint32_t slotGap = 0;       // unused bytes between slots
  bool reverseSlots = false;  // store slot 6 first, slot 0 last
  uint8_t tail[kStgTailLen]{};
};

// Where the writer puts things (for tests that inspect the bytes).
uint32_t StgIndexOffset(const StgFileDesc& desc);
uint32_t StgSlotOffset(const StgFileDesc& desc, int n);

KeyedImage BuildStgImage(const StgFileDesc& desc);
// Reads back the state block (with its check byte) of slot n of a file
// written from desc. False when the file cannot be read.
bool ReadBackStgState(const StgFileDesc& desc, const std::string& path, int n, StgState* out);
bool WriteStgFile(const StgFileDesc& desc, const std::string& path);

// A valid slot with the given place and token, everything else 0.
StgSlotDesc MakeStgSlot(int16_t location, int16_t story, int16_t nextProg, const char* token);

// Sets flag f (FlagNo numbering) in a slot desc's block or records.
bool SetSlotFlag(StgSlotDesc& slot, int f, uint8_t v);

// The readable source of a state file:
//   key TEXT                 the key's bytes are the text's characters
//   slot N                   starts slot N (0..6) from zero, valid
//   slot N copy M            slot N is a copy of the earlier slot M
//   slot N empty             slot N is invalid
//   <Field> VALUE            an int16 field of the block (Location, Story,
//                            NextProg, MusicOn, Hp, ...)
//   LaunchToken WORD WORD..  the launch token
//   Flag F VALUE             a flag by its flag number
//   Item PIC BIGPIC TYPE HPGAIN GAUGEGAIN     appends a party item
//   Ally PIC ACT ALTFLAG                      appends an ally
//   Cursor MENU ITEM PAGE LEN                 a menu's cursor (menus 10 and 11:
//                                             LEN is the item or ally count)
//   tail TEXT                the 23-byte tail (text, NUL padded)
// '#' starts a comment. False with a message naming the file and line
// ("mirel-stg.txt:12: ...") on error.
bool ParseStgSource(const std::string& text, StgFileDesc& desc, std::string& err,
                    const std::string& file = "mirel-stg.txt");
