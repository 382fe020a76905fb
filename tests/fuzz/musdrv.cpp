// The music driver file: header, image and entry table.
#include "gfxlib/driver.h"
#include "gfxlib/music.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("ADLIB.DRV", data, size);
  LoadMusDrvFile(1);
  ResetMusicForTest();
  ResetDriversForTest();
  FuzzAllGivenBack();
  return 0;
}
