// Battle and action records (sections 2 and 3 of MIREL.DAM): every record
// read in its two pieces with its lists, steps and texts checked against
// it, the frames' pictures loaded from the game's ZOV.PIC and given back.
#include "engine/battle/battle.h"
#include "engine/data/dam.h"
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
  if (OpenDamFile()) {
    for (int16_t s = 0; s < kDamSections; ++s) ReadDamHead(s);
    for (int16_t n = -1; n < 24; ++n) {
      if (LoadBattleRec(n)) {
        InitBattle();
        LoadEnemyFrames();
        FreeEnemyFrames();
        FreeBattleRec();
      }
      ActRec a = {};
      if (LoadActRec(n, &a)) {
        LoadSprList(a.Frames, a.NFrame);
        FreeSprList(a.Frames, a.NFrame);
        FreeActRec(&a);
      }
    }
    CloseDamFile();
  }
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  PicFiles = PicFilesRec{};
  FuzzAllGivenBack();
  return 0;
}
