// DRA records: index entries and the offset word each record holds.
#include <initializer_list>

#include "engine/scene/dlg.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

// Opens the input as a keyed table, loads records by number and releases the head's key and the
// handle before the closing check; if the open fails, only that check runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.DRA", data, size);
  DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DraFile >= 0) {
    const int16_t last = static_cast<int16_t>(DlgFiles.FileHeadDra.Nelm - 1);
    // With Nelm 5 this asks for 0, 1, 4, 5 and -1, so both ends are overstepped.
    for (int16_t n : {int16_t{0}, int16_t{1}, last, static_cast<int16_t>(last + 1), int16_t{-1}}) {
      uint8_t* rec = LoadDra(n);
      if (rec) DraRecPtr(rec);
      FreeDra(rec);
    }
    FreeCod(&DlgFiles.FileHeadDra);
    DosClose(DlgFiles.DraFile);
    DlgFiles.DraFile = -1;
  }
  FuzzAllGivenBack();
  return 0;
}
