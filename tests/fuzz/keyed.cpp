// Keyed table headers and keys at every header offset and size the data
// files use, the DAM section headers behind them, and index entries read
// through the key.
#include <initializer_list>

#include "engine/data/keyed.h"
#include "platform/dos.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFile("T.DAT", data, size);
  const struct { int16_t ofs, size; } heads[] = {{119, 10}, {15, 10}, {27, 10}, {11, 14}, {13, 10}, {23, 12}};
  for (auto hd : heads) {
    FileHead head;
    int16_t h = OpenDatFile("T.DAT", &head, hd.ofs, hd.size);
    if (h < 0) continue;
    uint8_t entry[16];
    for (uint16_t i = 0; i < head.Nelm && i < 8; ++i) {
      DosSeek(h, static_cast<int32_t>(head.IndexOfs + 6u * i), kSeekSet);
      XorRead(h, entry, 6, head.Cod, head.CodLen);
      CheckXor(entry, 5);
    }
    for (uint32_t ofs : {2010u, 23733u, 27018u}) {
      FileHead sec;
      if (ReadCodHead(h, &sec, ofs, 10)) FreeCod(&sec);
    }
    FreeCod(&head);
    DosClose(h);
  }
  FuzzAllGivenBack();
  return 0;
}
