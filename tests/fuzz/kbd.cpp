// Recorded key lists (MIREL.KBD): the index entries and each list's keys.
#include <initializer_list>

#include "engine/data/keyed.h"
#include "engine/site/grd.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

// Loads key lists by number from the input and drains each one before the next load; a number that
// fails to load is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.KBD", data, size);
  KbdFile = OpenDatFile("MIREL.KBD", &FileHeadKbd, kKbdHeadOfs, kKbdHeadSize);
  if (KbdFile >= 0) {
    const int16_t last = static_cast<int16_t>(FileHeadKbd.Nelm - 1);
    for (int16_t n : {int16_t{0}, int16_t{1}, last, static_cast<int16_t>(last + 1), int16_t{-1}}) {
      if (!LoadKbd(n)) continue;
      // Key 0x011B ends a list; the 70000 limit ends the loop when that key never comes.
      for (int i = 0; i < 70000 && GetKbdKey() != 0x011B; ++i) {
      }
    }
    FreeKeyList();
    FreeCod(&FileHeadKbd);
    DosClose(KbdFile);
    KbdFile = -1;
  }
  FuzzAllGivenBack();
  return 0;
}
