/*
 * Lays out a tile bank in one pass: both heads, the ids, then the pixels, with the offsets worked
 * out beforehand from the id count.
 */
#include "tools/writers/picbank.h"

#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"

namespace {
void Put(std::string& s, uint32_t v, int bytes) {
  for (int b = 0; b < bytes; ++b) s.push_back(static_cast<char>(v >> (8 * b)));
}
}  // namespace

std::string PicBankBytes(const PicBankDesc& desc) {
  const uint32_t n = static_cast<uint32_t>(desc.ids.size());
  // 48 is the 16-byte QzHead plus the 32-byte bank head; with 10 ids the pixels start at 68.
  const uint32_t idOfs = 48, pixOfs = idOfs + 2 * n;
  std::string f = QzHeadBytes(desc.headKind.c_str(), desc.headId);
  std::string head;
  Put(head, 0, 4);
  Put(head, idOfs, 4);
  Put(head, n, 2);
  Put(head, desc.w, 2);
  Put(head, desc.h, 2);
  Put(head, pixOfs, 4);
  head.resize(32, '\0');
  f += head;
  for (int16_t id : desc.ids) Put(f, static_cast<uint16_t>(id), 2);
  const size_t tileBytes = static_cast<size_t>(desc.w) * desc.h;
  for (uint32_t i = 0; i < n; ++i) {
    std::string t = i < desc.tiles.size() ? desc.tiles[i] : std::string();
    // Pads or cuts to exactly w x h, keeping every tile at a fixed stride of w x h + 1.
    t.resize(tileBytes, '\0');
    f += t;
    f.push_back('\0');
  }
  return f;
}

bool WritePicBank(const std::string& path, const PicBankDesc& desc) { return WriteBytesFile(path, PicBankBytes(desc)); }
