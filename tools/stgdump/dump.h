// Reading a state file image for people: a slot's fields in words.
#pragma once
#include <string>

#include "tools/writers/keyed.h"

struct StgDumpOptions {
  int slot = 6;
  int records = 125;  // location records to read and check
  bool tokenOnly = false;
};

// Appends the dump (or with tokenOnly just the token and a newline) to out.
// False with a reason in err when the file does not hold the slot.
bool DumpStgSlot(const KeyedImage& file, const StgDumpOptions& opt, std::string& out, std::string& err);
