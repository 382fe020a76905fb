// Display driver files: the header, the image and its entry table, loaded
// for mode 19 and made the active driver.
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("VGA328.DRV", data, size);
  if (LoadVgaDrv(19)) {
    if (InitGraph(19) == 19) CloseGraph(1);
  }
  ResetDriversForTest();
  FuzzAllGivenBack();
  return 0;
}
