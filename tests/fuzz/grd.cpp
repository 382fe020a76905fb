// Site records (MIREL.GRD): the site heads, the grid and the entry points.
#include <initializer_list>

#include "engine/data/keyed.h"
#include "engine/site/grd.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

// Loads sites one after another from the input, ignoring each result, so a refused number does not
// stop the later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.GRD", data, size);
  GrdFile = OpenDatFile("MIREL.GRD", &FileHeadGrd, kGrdHeadOfs, kGrdHeadSize);
  if (GrdFile >= 0) {
    const int16_t last = static_cast<int16_t>(FileHeadGrd.Nelm - 1);
    for (int16_t n : {int16_t{0}, int16_t{1}, last, static_cast<int16_t>(last + 1), int16_t{-1}}) LoadGrd(n);
    // Runs once after all the loads, not per site, and must come before the closing check.
    FreeEntryList();
    FreeCod(&FileHeadGrd);
    DosClose(GrdFile);
    GrdFile = -1;
  }
  FuzzAllGivenBack();
  return 0;
}
