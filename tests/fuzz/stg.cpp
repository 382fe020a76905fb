// The state file: every slot read with its check bytes, taken, loaded,
// saved, swapped and handed over, with 124 and with 125 location records.
// The writes go in place without the journal's flushes, to keep the pace.
#include <initializer_list>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "platform/journal.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  SetJournalEnabled(false);
  static uint8_t scratch[kSlotScratch];
  for (int16_t recs : {124, 125}) {
    FuzzFile("MIREL.STG", data, size);
    SetImgBuf(scratch, sizeof scratch);
    StgFile.StgLocCount = recs;
    InitStgSizes();
    if (OpenStgFile()) {
      for (int16_t n = 0; n <= kWorkSlot; ++n)
        if (ReadStgSlot(n)) TakeStgState();
      if (ReadStgSlot(kWorkSlot)) {
        TakeStgState();
        LoadStgSlot(kTemplateSlot);
        SwapLocFlags(110, 109);
        SaveStgSlot(2);
        PutLocFlags(CurStg.Location);
        PutStgState();
        ReadStgSlot(2);
      }
      CloseStgFile();
    }
    SetImgBuf(nullptr, 0);
  }
  FuzzAllGivenBack();
  return 0;
}
