// Menu records (section 4 of MIREL.DAM): every record a menu can be, with
// its items, groups, pages and rows checked against it, the cursor taken
// from the state and the pictures loaded from the game's ZOV.PIC.
#include "engine/menu/menu.h"
#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static bool once = [] {
    FuzzGameFile("ZOV.PIC");
    return true;
  }();
  (void)once;
  FuzzFile("MIREL.DAM", data, size);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  CurStg = StgState{};
  if (OpenDamFile()) {
    for (int16_t s = 0; s < kDamSections; ++s) ReadDamHead(s);
    for (int16_t n = 0; n < 20; ++n) {
      MenuRec* m = LoadMenu(n);
      if (!m) continue;
      LoadMenuPics(m);
      MarkedListIndex(m);
      DeleteMenu(m, 1);
    }
    CloseDamFile();
  }
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  PicFiles = PicFilesRec{};
  FuzzAllGivenBack();
  return 0;
}
