/*
 * Packs pixels into runs and unpacks them from a file. The packer hands its bytes to a callback
 * and keeps no output, while the unpacker pulls 1024-byte pieces through RleBuf. The swap file's
 * push collects its output in the same buffer, so a push and an unpack must not overlap.
 */
#include "engine/pic/rle.h"

#include <cstring>

#include "engine/data/keyed.h"
#include "platform/dos.h"
#include "platform/le.h"

uint8_t RleBuf[kRleBufSize];

uint32_t PackRlePixels(const uint8_t* pix, uint32_t count, RlePut put, void* ctx) {
  uint32_t out = 0;
  uint32_t i = 0;
  while (i < count) {
    const uint8_t c = pix[i];
    uint32_t run = 1;
    while (run < kRleRunMax && i + run < count && pix[i + run] == c) ++run;
    // A lone 0xC5 written as itself would be read back as a run of 5, so it becomes 0xC1 0xC5.
    if (run == 1 && c < 0xC0) {
      put(ctx, c);
      out += 1;
    } else {
      put(ctx, static_cast<uint8_t>(0xC0 | run));
      put(ctx, c);
      out += 2;
    }
    i += run;
  }
  return out;
}

namespace {

// Reads the next piece into RleBuf; bytes past the end of the file read 0.
void FillPiece(int16_t handle, const uint8_t* key, uint16_t keyLen) {
  if (key) {
    XorRead(handle, RleBuf, kRleBufSize, key, keyLen);
    return;
  }
  int32_t got = DosRead(handle, RleBuf, kRleBufSize);
  if (got < 0) got = 0;
  if (got < kRleBufSize) memset(RleBuf + got, 0, kRleBufSize - static_cast<uint32_t>(got));
}

}  // namespace

Img* UnpackRle(int16_t handle, uint32_t offset, uint16_t length, Img* dst, uint32_t dstSize, const uint8_t* key,
               uint16_t keyLen) {
  if (length < 4) return nullptr;
  const int32_t fileSize = DosSize(handle);
  // The order matters: only once the offset is known not to exceed the size can the unsigned
  // subtraction not wrap.
  if (fileSize < 0 || offset > static_cast<uint32_t>(fileSize) || static_cast<uint32_t>(fileSize) - offset < 4)
    return nullptr;
  const uint32_t inFile = static_cast<uint32_t>(fileSize) - offset;
  const uint32_t avail = (length == 0xFFFF || length > inFile) ? inFile : length;
  if (DosSeek(handle, static_cast<int32_t>(offset), kSeekSet) < 0) return nullptr;
  FillPiece(handle, key, keyLen);
  const uint16_t w = GetLe16(RleBuf);
  const uint16_t h = GetLe16(RleBuf + 2);
  const uint32_t pixels = static_cast<uint32_t>(w) * h;
  if (pixels + 4 > kImgMaxBytes) return nullptr;
  if (dst) {
    if (pixels + 4 > dstSize) return nullptr;
  } else {
    dst = static_cast<Img*>(FarAlloc(pixels + 4));
    if (!dst) return nullptr;
  }
  memcpy(dst, RleBuf, 4);
  uint8_t* out = dst + 4;
  uint32_t done = 0;
  uint32_t i = 4;
  uint32_t pos = 4;
  auto next = [&]() -> uint8_t {
    // Refilled only when another byte is wanted, so a stream ending exactly at a piece's end
    // causes no further read.
    if (pos == kRleBufSize) {
      FillPiece(handle, key, keyLen);
      pos = 0;
    }
    ++i;
    return RleBuf[pos++];
  };
  while (i < avail && done < pixels) {
    const uint8_t b = next();
    if (b >= 0xC0) {
      // A run byte that ends the input has no value byte, so it writes nothing.
      if (i >= avail) break;
      const uint8_t v = next();
      uint32_t n = b & 0x3F;
      if (n > pixels - done) n = pixels - done;
      memset(out + done, v, n);
      done += n;
    } else {
      out[done++] = b;
    }
  }
  return dst;
}
