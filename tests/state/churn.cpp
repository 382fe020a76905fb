// Updates MIREL.STG in the current folder until it is killed, every update
// with new content (pattern.h). After each hand-over it writes the update's
// number (2 bytes) to stdout. "handover" makes only hand-overs; "mixed" also
// saves, loads and swaps location records.
#include <unistd.h>

#include <cstring>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "tests/state/pattern.h"

int main(int argc, char** argv) {
  const bool mixed = argc > 1 && strcmp(argv[1], "mixed") == 0;
  static uint8_t scratch[kSlotScratch];
  SetImgBuf(scratch, sizeof scratch);
  StgFile.StgLocCount = 124;
  InitStgSizes();
  if (!OpenStgFile() || !ReadStgSlot(kWorkSlot)) return 2;
  TakeStgState();
  for (int i = 1;; ++i) {
    const uint16_t k = static_cast<uint16_t>(CurStg.Story + 1);
    CurStg.Story = static_cast<int16_t>(k);
    CurStg.Hp = static_cast<int16_t>(k);
    CurStg.Location = static_cast<int16_t>(k % 124);
    FillRec(&CurLocFlags, k);
    PutLocFlags(CurStg.Location);
    if (!PutStgState()) return 3;
    if (write(1, &k, sizeof k) != sizeof k) return 4;
    if (!mixed) continue;
    if (i % 3 == 0 && !SaveStgSlot(static_cast<int16_t>(k % 5))) return 5;
    if (i % 7 == 0 && !SwapLocFlags(static_cast<int16_t>((k + 1) % 124), static_cast<int16_t>((k + 2) % 124))) return 6;
    if (i % 5 == 0 && !LoadStgSlot(static_cast<int16_t>(k % 5))) return 7;
  }
}
