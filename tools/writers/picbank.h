// Writer of .PIC picture banks (the tile banks FRG0.PIC and MOV0.PIC): a
// QzHead of kind "IM" id 16, the 32-byte bank head (id-table offset at 4,
// tile count at 8, tile width and height at 10 and 12, pixel offset at 14),
// the int16 tile ids, then the tiles, w x h bytes each row by row, each
// followed by one spare byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PicBankDesc {
  uint16_t w = 16, h = 16;
  std::vector<int16_t> ids;
  std::vector<std::string> tiles;  // w x h bytes each (shorter ones padded with 0)
  std::string headKind = "IM";
  uint16_t headId = 16;
};

std::string PicBankBytes(const PicBankDesc& desc);
bool WritePicBank(const std::string& path, const PicBankDesc& desc);
