// State-file updates on this machine's disk, through the journal (flushed as
// an update must be) and without it (written in place, as before): a
// hand-over (the location record and the state block) and a save; and the
// floor they stand against, one 4 KiB write and its flush on the same disk;
// and what the journal adds to the state file's open at a program's start.
// "apart" updates have 2 ms between them, outside the timing, as a program's
// run lies between two hand-overs; the others follow one another at once.
// Run in a folder on the disk to measure: TMPDIR=<folder> engine_data_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "platform/dos.h"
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

const char* Label(const benchmark::State& state) {
  if (!state.range(0)) return "in place";
  return state.range(1) ? "journal, apart" : "journal, one after another";
}

// The time between two updates, outside the measurement.
void Apart(benchmark::State& state) {
  if (!state.range(1)) return;
  state.PauseTiming();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  state.ResumeTiming();
}

void BM_HandOver(benchmark::State& state) {
  StgFolder f(state.range(0) != 0);
  if (!f.ok()) state.SkipWithError("no state file");
  for (auto _ : state) {
    Apart(state);
    ++CurStg.Story;
    CurLocFlags.Flag[0] ^= 1;
    PutLocFlags(CurStg.Location);
    if (!PutStgState()) state.SkipWithError("write failed");
  }
  state.SetLabel(Label(state));
}
BENCHMARK(BM_HandOver)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(2.0));

void BM_SaveSlot(benchmark::State& state) {
  StgFolder f(state.range(0) != 0);
  if (!f.ok()) state.SkipWithError("no state file");
  for (auto _ : state) {
    Apart(state);
    ++CurStg.Story;
    if (!SaveStgSlot(2)) state.SkipWithError("write failed");
  }
  state.SetLabel(Label(state));
}
BENCHMARK(BM_SaveSlot)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(2.0));

// What the journal adds to a program's start: the state file opened (its
// journal read, its two records checked against the file) and closed.
void BM_OpenStateFile(benchmark::State& state) {
  StgFolder f(state.range(0) != 0);
  if (!f.ok()) state.SkipWithError("no state file");
  for (int i = 0; i < 2; ++i) {
    ++CurStg.Story;
    PutStgState();
  }
  for (auto _ : state) {
    const int16_t h = DosOpen("MIREL.STG", kOpenReadWrite);
    if (h < 0) state.SkipWithError("cannot open");
    DosClose(h);
  }
  state.SetLabel(state.range(0) ? "two records in the journal" : "no journal");
}
BENCHMARK(BM_OpenStateFile)->Args({0, 0})->Args({1, 0})->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: one 4 KiB block written over in a file of the same folder and
// flushed, as the least any update that reaches the disk costs.
void BM_OneFlush(benchmark::State& state) {
  TempDir dir;
  int fd = open("FLUSH.BIN", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  uint8_t block[4096];
  memset(block, 1, sizeof block);
  if (fd < 0 || pwrite(fd, block, sizeof block, 0) != static_cast<ssize_t>(sizeof block) || fsync(fd) != 0)
    state.SkipWithError("no file");
  for (auto _ : state) {
    Apart(state);
    ++block[0];
    if (pwrite(fd, block, sizeof block, 0) != static_cast<ssize_t>(sizeof block) || fdatasync(fd) != 0)
      state.SkipWithError("write failed");
  }
  if (fd >= 0) close(fd);
  state.SetLabel(state.range(1) ? "apart" : "one after another");
}
BENCHMARK(BM_OneFlush)
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(2.0));

// The update against the floor in turns, one of each an iteration, as the
// disk of a shared machine changes its pace from one second to the next:
// the medians of both (update_us, flush_us) and of their ratios (ratio).
// Arguments: 0 a hand-over, 1 a save; then 2 ms apart or not.
void BM_UpdateAgainstOneFlush(benchmark::State& state) {
  StgFolder f(true);
  if (!f.ok()) state.SkipWithError("no state file");
  int fd = open("FLUSH.BIN", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  uint8_t block[4096];
  memset(block, 1, sizeof block);
  if (fd < 0 || pwrite(fd, block, sizeof block, 0) != static_cast<ssize_t>(sizeof block) || fsync(fd) != 0)
    state.SkipWithError("no file");
  const bool save = state.range(0) != 0;
  std::vector<double> upd, fl, ratio;
  auto now = [] { return std::chrono::steady_clock::now(); };
  for (auto _ : state) {
    Apart(state);
    ++block[0];
    auto t0 = now();
    if (pwrite(fd, block, sizeof block, 0) != static_cast<ssize_t>(sizeof block) || fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    auto t1 = now();
    Apart(state);
    ++CurStg.Story;
    auto t2 = now();
    bool ok;
    if (save) {
      ok = SaveStgSlot(2);
    } else {
      CurLocFlags.Flag[0] ^= 1;
      PutLocFlags(CurStg.Location);
      ok = PutStgState();
    }
    auto t3 = now();
    if (!ok) state.SkipWithError("update failed");
    fl.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    upd.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    ratio.push_back(upd.back() / fl.back());
  }
  if (fd >= 0) close(fd);
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["update_us"] = median(upd);
  state.counters["flush_us"] = median(fl);
  state.counters["ratio"] = median(ratio);
  state.SetLabel(std::string(save ? "save" : "hand-over") + (state.range(1) ? ", apart" : ", one after another"));
}
BENCHMARK(BM_UpdateAgainstOneFlush)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(BenchMinTime(3.0));

}  // namespace
