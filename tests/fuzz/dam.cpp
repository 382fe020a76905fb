// MIREL.DAM: the four section headers and keys, the index entries of
// sections 2 to 4 and record pieces read through them.
#include <initializer_list>

#include "engine/data/dam.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.DAM", data, size);
  if (OpenDamFile()) {
    for (int16_t s = 0; s < kDamSections; ++s) ReadDamHead(s);
    for (int16_t s : {kDamBattle, kDamAct, kDamMenu}) {
      const int16_t last = static_cast<int16_t>(FileHeadDam[s].Nelm - 1);
      for (int16_t n : {int16_t{0}, int16_t{1}, last, static_cast<int16_t>(last + 1), int16_t{-1}}) {
        uint32_t ofs = 0;
        uint16_t len = 0;
        static uint8_t piece[0x10000];
        if (ReadDamEntry(s, n, &ofs, &len)) ReadDamPiece(s, ofs, piece, len);
      }
    }
    CloseDamFile();
  }
  FuzzAllGivenBack();
  return 0;
}
