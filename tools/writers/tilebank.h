// Writer of the tile banks FRG0.PIC and MOV0.PIC: tiles cut from a sheet
// (a plain picture holding the tiles side by side, row after row) and
// stored through the picture-bank writer, so the bank layout lives in one
// place (tools/writers/picbank.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/picbank.h"
#include "tools/writers/rle.h"

// Cuts tile k (counting across, then down) of tile size w x h out of sheet.
std::string CutTile(const RleImage& sheet, uint16_t w, uint16_t h, uint32_t k);

// A bank desc of w x h tiles, one per id, tile k cut from the sheet.
PicBankDesc TileBankFromSheet(const RleImage& sheet, uint16_t w, uint16_t h, const std::vector<int16_t>& ids);

bool WriteTileBank(const std::string& path, const PicBankDesc& desc);
