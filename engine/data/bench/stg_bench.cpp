// State-file updates on this machine's disk, with the journal (flushed as
// an update must be) and without it (written in place, as before): a
// hand-over (the location record and the state block) and a save.
// Run in a folder on the disk to measure: TMPDIR=<folder> engine_data_bench.
#include <benchmark/benchmark.h>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "platform/journal.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

class StgFolder {
 public:
  explicit StgFolder(bool journal) {
    ResetMachineForTest();
    StgFileDesc desc;
    for (int n = 0; n < kStgSlots; ++n) desc.slots[n] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    WriteStgFile(desc, "MIREL.STG");
    SetImgBuf(scratch_, sizeof scratch_);
    StgFile.StgLocCount = 124;
    InitStgSizes();
    ok_ = OpenStgFile() && ReadStgSlot(kWorkSlot);
    if (ok_) TakeStgState();
    SetJournalEnabled(journal);
  }
  ~StgFolder() {
    CloseStgFile();
    SetImgBuf(nullptr, 0);
    SetJournalEnabled(true);
  }
  bool ok() const { return ok_; }

 private:
  TempDir dir_;
  uint8_t scratch_[kSlotScratch];
  bool ok_ = false;
};

void BM_HandOver(benchmark::State& state) {
  StgFolder f(state.range(0) != 0);
  if (!f.ok()) state.SkipWithError("no state file");
  for (auto _ : state) {
    ++CurStg.Story;
    CurLocFlags.Flag[0] ^= 1;
    PutLocFlags(CurStg.Location);
    if (!PutStgState()) state.SkipWithError("write failed");
  }
  state.SetLabel(state.range(0) ? "journal" : "in place");
}
BENCHMARK(BM_HandOver)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(2.0));

void BM_SaveSlot(benchmark::State& state) {
  StgFolder f(state.range(0) != 0);
  if (!f.ok()) state.SkipWithError("no state file");
  for (auto _ : state) {
    ++CurStg.Story;
    if (!SaveStgSlot(2)) state.SkipWithError("write failed");
  }
  state.SetLabel(state.range(0) ? "journal" : "in place");
}
BENCHMARK(BM_SaveSlot)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(2.0));

}  // namespace
