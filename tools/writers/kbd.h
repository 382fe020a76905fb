// Writer of MIREL.KBD, the recorded key lists that drive the walk.
//
//   27      FileHead (10 bytes plain: CodLen, Cod 0, index offset, Nelm),
//           the key after it at 37
//   index   Nelm entries of 6 bytes, each one keyed transfer: uint16 key
//           count, uint32 list offset
//   lists   uint16 BIOS keyboard words (scan code high, character low), one
//           transfer a list
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/keyed.h"

struct KbdFileDesc {
  std::vector<uint8_t> Key = {'K', 'b', 'd'};
  std::map<uint16_t, std::vector<uint16_t>> Lists;  // a number left out: an empty entry
  int32_t NelmOverride = -1;
};

bool BuildKbdImage(const KbdFileDesc& desc, KeyedImage* img, std::string* error);
bool WriteKbdFile(const std::string& path, const KbdFileDesc& desc, std::string* error);
