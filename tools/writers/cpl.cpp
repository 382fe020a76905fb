/*
 * Lays out a palette file in memory, block, head, offset table and palettes in that order, and
 * writes it out in one go.
 */
#include "tools/writers/cpl.h"

#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"

std::string CplFileBytes(const CplDesc& desc) {
  const size_t n = desc.palettes.size();
  // An override changes the stored word alone; the table and the data still follow the real number
  // of palettes.
  const uint16_t count = desc.countOverride >= 0 ? static_cast<uint16_t>(desc.countOverride) : static_cast<uint16_t>(n);
  std::string f(16, '\0');
  f[4] = static_cast<char>(count & 0xFF);
  f[5] = static_cast<char>(count >> 8);
  f += QzHeadBytes(desc.headKind.c_str(), desc.headId);
  // With two palettes the table ends at 32 + 8 = 40, so they start at 40 and 808.
  const uint32_t first = static_cast<uint32_t>(32 + 4 * n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t ofs = i < desc.offsetOverride.size() ? desc.offsetOverride[i] : first + static_cast<uint32_t>(768 * i);
    for (int b = 0; b < 4; ++b) f.push_back(static_cast<char>(ofs >> (8 * b)));
  }
  for (const CplPalette& p : desc.palettes) f.append(reinterpret_cast<const char*>(p.data()), 768);
  return f;
}

bool WriteCplFile(const std::string& path, const CplDesc& desc) { return WriteBytesFile(path, CplFileBytes(desc)); }
