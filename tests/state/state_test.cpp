// A program updating the state file is killed at random moments (SIGKILL,
// which nothing can hold back, and SIGTERM, which waits for the update);
// every slot must then read back whole, as one update or another made it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "platform/journal.h"
#include "tests/state/pattern.h"
#include "tests/support/testsupport.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

// MIREL.STG's journal holds a committed update the file lacks.
bool JournalPending() { return JournalLook("MIREL.STG").pending; }

// Every slot at update 0: Story 0, Location 0, every record FillRec(0).
void WriteFreshFile() {
  StgFileDesc desc;
  for (int n = 0; n < kStgSlots; ++n) {
    desc.slots[n] = MakeStgSlot(0, 0, 0, "CHURN TEST");
    for (int l = 0; l < kMaxLocRecs; ++l) FillRec(&desc.slots[n].locs[l], 0);
  }
  ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
}

// Starts the churn with its stdout on a pipe.
pid_t StartChurn(const char* mode, int* readFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl(CHURN, CHURN, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  *readFd = fds[0];
  return pid;
}

// The last update number the churn reported, or 0.
int LastReported(int fd) {
  int last = 0;
  uint16_t k;
  while (read(fd, &k, sizeof k) == static_cast<ssize_t>(sizeof k)) last = k;
  close(fd);
  return last;
}

// Opens the file as the next program would (rolling back what a killed
// update left) and checks every slot: all its check bytes, the record of
// its Location from the same update as its block, every record from one
// update. Gives slot 6's update number, or -1.
int CheckEverySlot() {
  static uint8_t scratch[kSlotScratch];
  SetImgBuf(scratch, sizeof scratch);
  StgFile.StgLocCount = 124;
  InitStgSizes();
  EXPECT_EQ(OpenStgFile(), -1);
  int slot6 = -1;
  for (int16_t n = 0; n <= kWorkSlot; ++n) {
    SCOPED_TRACE(n);
    if (ReadStgSlot(n) != -1) {
      ADD_FAILURE() << "slot " << n << " does not read back";
      continue;
    }
    const StgState* s = reinterpret_cast<const StgState*>(ImgBuf);
    for (int l = 0; l < 124; ++l) {
      const LocFlags* r = reinterpret_cast<const LocFlags*>(ImgBuf + kStateLen + 1 + kLocRecSize * l);
      int k = RecUpdate(*r);
      EXPECT_GE(k, 0) << "record " << l << " is no update's";
      if (l == s->Location) {
        EXPECT_EQ(k, static_cast<uint16_t>(s->Story)) << "block and record of its Location";
      }
    }
    EXPECT_EQ(s->Hp, s->Story);
    if (n == kWorkSlot) slot6 = static_cast<uint16_t>(s->Story);
  }
  CloseStgFile();
  SetImgBuf(nullptr, 0);
  return slot6;
}

struct KillLoopResult {
  int runs = 0;
  int journalsLeft = 0;  // kills that left an update committed, not in place
};

KillLoopResult KillLoop(const char* mode, int runs, bool strong) {
  KillLoopResult res;
  std::mt19937 rng(20261222);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  for (int i = 0; i < runs && std::chrono::steady_clock::now() < until; ++i) {
    SCOPED_TRACE(i);
    int fd = -1;
    pid_t pid = StartChurn(mode, &fd);
    if (pid <= 0) {
      ADD_FAILURE() << "cannot start the churn";
      break;
    }
    usleep(std::uniform_int_distribution<int>(500, 25000)(rng));
    int sig = rng() % 3 == 0 ? SIGTERM : SIGKILL;
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    int reported = LastReported(fd);
    if (!WIFSIGNALED(status)) {
      ADD_FAILURE() << "the churn ended by itself with " << WEXITSTATUS(status);
      break;
    }
    ++res.runs;
    if (JournalPending()) ++res.journalsLeft;
    int s6 = CheckEverySlot();
    if (strong && reported > 0) {
      // The update last reported, or the one after it (on disk but killed
      // before it could say so); never an older one.
      EXPECT_TRUE(s6 == reported || s6 == reported + 1) << s6 << " after " << reported;
    }
    if (::testing::Test::HasFailure()) break;
  }
  return res;
}

}  // namespace

TEST(StateKillLoop, HandOversKilledAtRandomLeaveTheOldOrTheNewState) {
  TempDir dir;
  WriteFreshFile();
  KillLoopResult r = KillLoop("handover", 60, true);
  printf("%d kills, %d with an update committed but not in place\n", r.runs, r.journalsLeft);
  EXPECT_GT(r.runs, 10);
}

TEST(StateKillLoop, SavesLoadsAndSwapsKilledAtRandomLeaveEverySlotWhole) {
  TempDir dir;
  WriteFreshFile();
  KillLoopResult r = KillLoop("mixed", 60, false);
  printf("%d kills, %d with an update committed but not in place\n", r.runs, r.journalsLeft);
  EXPECT_GT(r.runs, 10);
}

// The power-cut case: the churn stops itself after each step of its first
// update's flush order; the next program finds the old state or, once the
// record is written, the new one.
TEST(StateKillLoop, AStopAfterEachStepOfTheFlushOrderLeavesTheOldOrTheNewState) {
  for (int step = kJournalReady; step <= kJournalFileHandedOn; ++step) {
    SCOPED_TRACE(step);
    TempDir dir;
    WriteFreshFile();
    setenv("MIREL_JOURNAL_KILL_AFTER", std::to_string(step).c_str(), 1);
    int fd = -1;
    pid_t pid = StartChurn("handover", &fd);
    unsetenv("MIREL_JOURNAL_KILL_AFTER");
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    LastReported(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(JournalPending(), step >= kJournalWritten && step < kJournalFileWritten);
    EXPECT_EQ(CheckEverySlot(), step < kJournalWritten ? 0 : 1);
    EXPECT_FALSE(JournalPending());
  }
}
