// The ASCII font file, read whole or in part into the glyph buffer.
#include "gfxlib/text.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static bool once = [] {
    FuzzGameFile("CHIN16.FON");
    return true;
  }();
  (void)once;
  FuzzFile("ASC8X14.FON", data, size);
  if (LoadFonts()) FreeFonts();
  FuzzAllGivenBack();
  return 0;
}
