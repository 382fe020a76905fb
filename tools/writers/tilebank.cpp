/*
 * Cuts equal tiles out of a sheet, pairs them in order with the given ids and hands the bank to
 * WritePicBank.
 */
#include "tools/writers/tilebank.h"

std::string CutTile(const RleImage& sheet, uint16_t w, uint16_t h, uint32_t k) {
  std::string t(static_cast<size_t>(w) * h, '\0');
  // Also keeps across from being 0, which would divide by zero below.
  if (w == 0 || h == 0 || sheet.w < w) return t;
  // With 4 tiles across, tile 5 is column 1, row 1. Leftover columns are ignored.
  const uint32_t across = sheet.w / w;
  const uint32_t x0 = (k % across) * w, y0 = (k / across) * h;
  for (uint16_t y = 0; y < h; ++y)
    for (uint16_t x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y0 + y) * sheet.w + x0 + x;
      // Pixels past the sheet's end stay 0.
      if (at < sheet.pix.size()) t[static_cast<size_t>(y) * w + x] = static_cast<char>(sheet.pix[at]);
    }
  return t;
}

PicBankDesc TileBankFromSheet(const RleImage& sheet, uint16_t w, uint16_t h, const std::vector<int16_t>& ids) {
  PicBankDesc desc;
  desc.w = w;
  desc.h = h;
  desc.ids = ids;
  for (uint32_t k = 0; k < ids.size(); ++k) desc.tiles.push_back(CutTile(sheet, w, h, k));
  return desc;
}

bool WriteTileBank(const std::string& path, const PicBankDesc& desc) { return WritePicBank(path, desc); }
