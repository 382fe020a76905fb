/*
 * Keeps screens as a stack in the swap file. SaveRleImg packs an image through PutByte into
 * RleBuf, and FlushPiece writes each full piece keyed; PopRleImg reads a screen back and cuts the
 * file at its start. SwapKey must stay the same between a push and its pop.
 */
#include "engine/pic/swap.h"

#include <cstring>

#include "engine/data/keyed.h"
#include "engine/pic/rle.h"
#include "platform/dos.h"

int16_t SqnFile = -1;
uint8_t SwapKey[kSwapKeyLen];

void MakeSwapKey(uint8_t* key, int16_t n) {
  RandomizeFromClock();
  for (int16_t i = 0; i < n; ++i) key[i] = static_cast<uint8_t>(Random(254) + 1);
}

namespace {

struct PushState {
  uint16_t fill;
  bool failed;  // a piece could not be written
};

void FlushPiece(PushState* st) {
  if (st->fill && !st->failed && !XorWrite(SqnFile, RleBuf, st->fill, SwapKey, kSwapKeyLen)) st->failed = true;
  // Reset even after a failure, so the packer can run to its end without overrunning RleBuf.
  st->fill = 0;
}

void PutByte(void* ctx, uint8_t b) {
  PushState* st = static_cast<PushState*>(ctx);
  RleBuf[st->fill++] = b;
  if (st->fill == kRleBufSize) FlushPiece(st);
}

}  // namespace

int16_t SaveRleImg(const Img* img, SwapRec* record) {
  const int32_t end = DosSeek(SqnFile, 0, kSeekEnd);
  record->offset = end < 0 ? 0 : static_cast<uint32_t>(end);
  record->length = 0;
  if (!img || end < 0) return 0;
  const uint32_t pixels = static_cast<uint32_t>(ImgW(img)) * ImgH(img);
  if (pixels + 4 > kImgMaxBytes) return 0;
  PushState st{0, false};
  for (int i = 0; i < 4; ++i) PutByte(&st, img[i]);
  const uint32_t packed = 4 + PackRlePixels(img + 4, pixels, PutByte, &st);
  // Writes the last, partly filled piece; when the packed size is a multiple of 1024, nothing is
  // left to write.
  FlushPiece(&st);
  if (st.failed) {
    // What was written of it goes again: the stack holds what it held.
    if (DosSize(SqnFile) != static_cast<int32_t>(record->offset)) DosTruncate(SqnFile, record->offset);
    return 0;
  }
  record->length = packed >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(packed);
  return -1;
}

Img* UnRleKeyed(int16_t handle, uint32_t offset, uint16_t length, Img* destination, const uint8_t* key, uint16_t keyLen,
                uint32_t destSize) {
  if (!destination || !key || keyLen == 0) return nullptr;
  return UnpackRle(handle, offset, length, destination, destSize, key, keyLen);
}

Img* PopRleImg(const SwapRec* record, Img* destination, uint32_t destSize) {
  Img* r = UnRleKeyed(SqnFile, record->offset, record->length, destination, SwapKey, kSwapKeyLen, destSize);
  // Cutting comes after reading, and also removes any screens pushed later, so pops must run in
  // reverse order.
  DosTruncate(SqnFile, record->offset);
  return r;
}
