// The RLE unpacker on any bytes: plain and keyed, into new memory and into a
// small buffer, with the length the input names and the whole-file length.
#include "engine/pic/rle.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("R.BIN", data, size);
  int16_t h = DosOpen("R.BIN", kOpenRead);
  if (h < 0) return 0;
  static const uint8_t key[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
  const uint16_t len = size > 0xFFFE ? 0xFFFE : static_cast<uint16_t>(size);
  FarFree(UnpackRle(h, 0, len, nullptr, 0, nullptr, 0));
  FarFree(UnpackRle(h, 0, 0xFFFF, nullptr, 0, key, sizeof key));
  static uint8_t small[4 + 16 * 16];
  UnpackRle(h, 0, len, reinterpret_cast<Img*>(small), sizeof small, key, 5);
  if (size > 8) FarFree(UnpackRle(h, 4, static_cast<uint16_t>(len - 4), nullptr, 0, nullptr, 0));
  DosClose(h);
  FuzzAllGivenBack();
  return 0;
}
