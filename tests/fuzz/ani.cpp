// The hero animations (section 1 of MIREL.DAM): the table, the frame block
// and every frame's sprite looked up in the game's MOV0.PIC.
#include "engine/data/dam.h"
#include "engine/pic/tilebank.h"
#include "engine/site/grd.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static bool once = [] {
    FuzzGameFile("MOV0.PIC");
    return true;
  }();
  (void)once;
  FuzzFile("MIREL.DAM", data, size);
  TileBanks.mov = OpenTileBank("MOV0.PIC", &TileBanks.movBank);
  if (TileBanks.mov >= 0 && LoadTileBank(TileBanks.mov, &TileBanks.movBank) && OpenDamFile()) {
    if (ReadDamHead(kDamAni)) LoadAniTab();
    FreeAniFrames();
    CloseDamFile();
  }
  CloseTileBank(TileBanks.mov, &TileBanks.movBank);
  TileBanks = TileBanksRec{};
  FuzzAllGivenBack();
  return 0;
}
