// Picture files: the header and key, the palette, index entries and the
// packed images they point to.
#include <initializer_list>

#include "engine/pic/pic.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("P.PIC", data, size);
  FileHeadPic head;
  int16_t h = OpenPic("P.PIC", &head);
  if (h >= 0) {
    static uint8_t pal[768];
    ReadPicPal(h, &head, pal);
    LoadPicPal(h, &head);
    for (int16_t n : {0, 1, 2, 3, -1, 0x7FFF}) {
      PicIdx idx;
      ReadPicIdx(h, &head, n, &idx);
      FarFree(LoadPicImg(h, &head, n));
    }
    if (head.Nelm > 0) FarFree(LoadPicImg(h, &head, static_cast<int16_t>(head.Nelm - 1)));
    ClosePic(h, &head);
  }
  FuzzAllGivenBack();
  return 0;
}
