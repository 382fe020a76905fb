/*
 * Turns a driver description into a plain image and into its stored, transformed form. The image
 * is assembled in file order: header, entry list, generated labels, body, padding. The stored form
 * starts from that image, encodes everything after the header and appends the table. Both steps
 * derive table and key from the same seed, so the key byte in the header matches the encoding.
 */
#include "tools/writers/drv.h"

#include <cstdio>
#include <fstream>

#include "platform/le.h"
#include "tools/writers/bytesfile.h"

namespace {
// A small generator of our own, so a seed always gives the same file.
struct Lcg {
  uint32_t s;
  uint32_t Next() {
    s = s * 1103515245u + 12345u;
    // The low bits of such a generator repeat with short periods, so they are dropped.
    return s >> 8;
  }
};

// Shuffles by swaps only, so T stays a permutation and can be inverted. The key is the draw after
// the shuffle; changing the number or order of draws changes the files made from a seed.
void MakeTable(uint32_t seed, uint8_t T[256], uint8_t* key) {
  Lcg g{seed * 2654435761u + 0x9E37u};
  for (int i = 0; i < 256; ++i) T[i] = static_cast<uint8_t>(i);
  for (int i = 255; i > 0; --i) {
    int j = static_cast<int>(g.Next() % static_cast<uint32_t>(i + 1));
    uint8_t t = T[i];
    T[i] = T[j];
    T[j] = t;
  }
  *key = static_cast<uint8_t>(g.Next() & 0xFF);
}
}  // namespace

std::string QzHeadBytes(const char* kind, uint16_t id, uint16_t word12, uint8_t byte14, uint8_t byte15,
                        uint16_t second) {
  std::string h = "QZ";
  AppendLe16(h, second);
  AppendLe16(h, 0x1B57);
  AppendLe16(h, 0x308E);
  h.push_back(kind[0]);
  h.push_back(kind[1]);
  AppendLe16(h, id);
  AppendLe16(h, word12);
  h.push_back(static_cast<char>(byte14));
  h.push_back(static_cast<char>(byte15));
  return h;
}

std::string DrvImageBytes(const DrvDesc& desc) {
  uint8_t T[256], key;
  MakeTable(desc.seed, T, &key);
  std::string img = QzHeadBytes(desc.kind.c_str(), desc.id, 0, 0, key, desc.second);
  std::vector<uint16_t> list = desc.list;
  std::string stubs;
  // A given list takes precedence, and `entries` is then ignored.
  if (list.empty() && desc.entries > 0) {
    // Each entry points at its own label, e.g. "VD entry 12\0".
    const size_t listBytes = 2u * static_cast<size_t>(desc.entries) + (desc.terminate ? 2 : 0);
    // Stubs follow the list and its terminator. Two "VD" entries with a terminator take 6 bytes,
    // so the stubs start at 22; "VD entry 0" and its NUL fill 11, putting the second at 33.
    size_t at = 16 + listBytes;
    for (int k = 0; k < desc.entries; ++k) {
      char label[32];
      snprintf(label, sizeof label, "%s entry %d", desc.kind.c_str(), k);
      list.push_back(static_cast<uint16_t>(at + stubs.size()));
      stubs += label;
      stubs.push_back('\0');
    }
    (void)at;
  }
  for (uint16_t w : list) AppendLe16(img, w);
  if (desc.terminate) AppendLe16(img, 0);
  img += stubs;
  img += desc.body;
  if (img.size() < desc.imageSize) img.resize(desc.imageSize, '\0');
  return img;
}

std::string DrvFileBytes(const DrvDesc& desc) {
  uint8_t T[256], key;
  MakeTable(desc.seed, T, &key);
  uint8_t inv[256];
  for (int i = 0; i < 256; ++i) inv[T[i]] = static_cast<uint8_t>(i);
  std::string f = DrvImageBytes(desc);
  // The header stays plain because it carries the key. The index counts from the start of the
  // image, not from byte 16, and the sum wraps to a byte: with i = 16, key = 5 and b = 0, inv[21]
  // is stored.
  for (size_t i = 16; i < f.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(f[i]);
    f[i] = static_cast<char>(inv[static_cast<uint8_t>(b + (i & 0xFF) + key)]);
  }
  f.append(reinterpret_cast<const char*>(T), 256);
  return f;
}

bool WriteDrvFile(const std::string& path, const DrvDesc& desc) { return WriteBytesFile(path, DrvFileBytes(desc)); }
