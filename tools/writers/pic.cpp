/*
 * Builds the whole picture file in memory and writes it out only when complete. PicFileBytes fills
 * a KeyedImage by file offset, mixing plain and keyed pieces, and packs each image as it reaches
 * it. An empty result means refusal, which WritePicFile turns into false before it touches the
 * disk.
 */
#include "tools/writers/pic.h"

#include "engine/pic/rle.h"
#include "platform/le.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/keyed.h"

// Lead, key length, key, palette and image count come before the index: with a 4-byte key it
// starts at 793.
uint32_t PicIndexOffset(uint16_t keyLen) { return 17 + 2 + keyLen + 768 + 2; }

std::string PicFileBytes(const PicFileDesc& desc) {
  KeyedImage f;
  f.key = desc.key;
  std::string lead = desc.lead;
  lead.resize(17, '\0');
  KeyedPutPlain(f, 0, lead.data(), 17);
  const uint16_t keyLen = static_cast<uint16_t>(desc.key.size());
  KeyedPutWord(f, 17, keyLen);
  KeyedPutPlain(f, 19, desc.key.data(), keyLen);
  std::vector<uint8_t> pal = desc.palette;
  pal.resize(768, 0);
  KeyedPut(f, 19 + keyLen, pal.data(), pal.size());
  const uint16_t n = static_cast<uint16_t>(desc.images.size());
  const uint8_t count[2] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  // Kept apart from the palette's call because the key restarts with each one.
  KeyedPut(f, 787 + keyLen, count, 2);
  const uint32_t index = PicIndexOffset(keyLen);
  // Packed images begin right after the 8-byte entries: index 793 with two images gives 809.
  uint32_t at = index + 8u * n;
  for (uint16_t i = 0; i < n; ++i) {
    const PicEntry& e = desc.images[i];
    // The game holds an unpacked picture in w x h + 4 bytes counted in 16
    // bits and refuses any larger one, however small it packs.
    if (e.packed.empty() && static_cast<uint32_t>(e.img.w) * e.img.h + 4 > kImgMaxBytes) return std::string();
    const std::string packed = e.packed.empty() ? RleImgBytes(e.img) : e.packed;
    if (packed.size() > 0xFFFF) return std::string();
    // The overrides alter only what the index says; the image is still stored at its true place
    // and the next one follows it.
    const uint32_t len = e.lenOverride >= 0 ? static_cast<uint32_t>(e.lenOverride)
                                            : static_cast<uint32_t>(packed.size());
    const uint32_t ofs = e.ofsOverride >= 0 ? static_cast<uint32_t>(e.ofsOverride) : at;
    std::vector<uint8_t> entry;
    AppendLe16(entry, 0);
    AppendLe16(entry, static_cast<uint16_t>(len));
    AppendLe32(entry, ofs);
    KeyedPut(f, index + 8u * i, entry.data(), entry.size());
    KeyedPutPlain(f, at, packed.data(), packed.size());
    at += static_cast<uint32_t>(packed.size());
  }
  return std::string(f.bytes.begin(), f.bytes.end());
}

bool WritePicFile(const std::string& path, const PicFileDesc& desc) {
  const std::string bytes = PicFileBytes(desc);
  if (bytes.empty()) return false;
  return WriteBytesFile(path, bytes);
}
