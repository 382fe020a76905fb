// Writer of picture files (SITE.PIC, ZOV.PIC, TESK.PIC): 17 lead bytes
// that nothing reads, the plain key length and key, then keyed with the
// key restarting on every transfer: the 768-byte palette (one transfer),
// the uint16 image count (one transfer), one 8-byte index entry per image
// (uint16 0, uint16 packed length with head, uint32 file offset; one
// transfer each); the packed images follow plain, in order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/rle.h"

struct PicEntry {
  RleImage img;
  // When not empty, stored as the packed image instead of packing img.
  std::string packed;
  // Index overrides for damaged-file fixtures (-1: the true value).
  int64_t lenOverride = -1;
  int64_t ofsOverride = -1;
};

struct PicFileDesc {
  std::vector<uint8_t> key;      // 1 to 65535 bytes
  std::vector<uint8_t> palette;  // 768 bytes (shorter ones padded with 0)
  std::vector<PicEntry> images;
  std::string lead = "MIREL PICTURES";  // the 17 unread bytes, padded with 0
};

// The file's bytes; empty when an image packs to more than 65535 bytes
// (its index length is 16 bits) or holds more than 65531 pixels (the game
// refuses it), and then WritePicFile writes nothing.
std::string PicFileBytes(const PicFileDesc& desc);
bool WritePicFile(const std::string& path, const PicFileDesc& desc);

// File offset of the index (entry 0) for a key of that length.
uint32_t PicIndexOffset(uint16_t keyLen);
