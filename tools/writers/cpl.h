// Writer of .CPL palette files: a 16-byte block whose word at 4 is the
// palette count, a QzHead of kind "CP" id 3, a table of uint32 file offsets,
// then the palettes (768 bytes each: red, green, blue for 256 colours).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using CplPalette = std::array<uint8_t, 768>;

struct CplDesc {
  std::vector<CplPalette> palettes;
  int countOverride = -1;                // the count word, when not the real count
  std::vector<uint32_t> offsetOverride;  // offsets as stored, when given
  std::string headKind = "CP";
  uint16_t headId = 3;
};

std::string CplFileBytes(const CplDesc& desc);
bool WriteCplFile(const std::string& path, const CplDesc& desc);
