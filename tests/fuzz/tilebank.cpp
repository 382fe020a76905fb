// Tile banks: the header, the id table and the tiles' pixels.
#include "engine/pic/tilebank.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("FRG0.PIC", data, size);
  TileBank bank{};
  int16_t h = OpenTileBank("FRG0.PIC", &bank);
  if (h >= 0) {
    if (LoadTileBank(h, &bank)) {
      FindTile(&bank, 0);
      FindTile(&bank, -1);
    }
    CloseTileBank(h, &bank);
  }
  FuzzAllGivenBack();
  return 0;
}
