// Dialogue records: index entries, the record's check byte, its line
// offsets and strings, for the first records, the last and numbers past it.
#include <initializer_list>

#include "engine/scene/dlg.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("MIREL.DLG", data, size);
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile >= 0) {
    const int16_t last = static_cast<int16_t>(DlgFiles.FileHeadDlg.Nelm - 1);
    for (int16_t n : {int16_t{0}, int16_t{1}, int16_t{2}, last, static_cast<int16_t>(last + 1), int16_t{0x7FFF}}) {
      DlgIndexEntry e{};
      if (LoadDlg(n, &e)) FreeDlg(&e);
    }
    FreeCod(&DlgFiles.FileHeadDlg);
    DosClose(DlgFiles.DlgFile);
    DlgFiles.DlgFile = -1;
  }
  FuzzAllGivenBack();
  return 0;
}
