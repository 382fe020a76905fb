// The Big5 font file: glyphs read into the cache on demand, for codes of
// every Big5 range and codes outside them.
#include <initializer_list>

#include "gfxlib/text.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static bool once = [] {
    FuzzGameFile("ASC8X14.FON");
    return true;
  }();
  (void)once;
  FuzzFile("CHIN16.FON", data, size);
  if (LoadFonts()) {
    for (uint16_t code : {0xA440, 0xA1A1, 0xC6A1, 0xF9D5, 0xFEFE, 0x0041, 0xA3C0, 0xFFFF}) GetChinGlyph(code);
    for (uint32_t i = 0; i < 64; ++i) GetChinGlyph(static_cast<uint16_t>(0xA440 + i % 0x3F + (i / 8) * 0x500));
    FreeFonts();
  }
  FuzzAllGivenBack();
  return 0;
}
