// Site events (MIREL.EGM): each record's head, frames, text boxes and items
// checked against the record.
#include <initializer_list>

#include "engine/data/keyed.h"
#include "engine/site/evt.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.EGM", data, size);
  EgmFile = OpenDatFile("MIREL.EGM", &FileHeadEgm, kEgmHeadOfs, kEgmHeadSize);
  if (EgmFile >= 0) {
    const int16_t last = static_cast<int16_t>(FileHeadEgm.Nelm - 1);
    for (int16_t n : {int16_t{0}, int16_t{1}, int16_t{2}, last, static_cast<int16_t>(last + 1), int16_t{-1}}) {
      int16_t ok = 0;
      FreeEvtRec(LoadEvtRec(n, &ok));
    }
    FreeCod(&FileHeadEgm);
    DosClose(EgmFile);
    EgmFile = -1;
  }
  FuzzAllGivenBack();
  return 0;
}
