/*
 * Runs real shell scripts as the chain's programs and follows them from ChainStart to the exit
 * code that ChainPoll stores, with ChainQuitStep called between polls as a quit needs. The tests
 * share one machine record, so those that start a program reset it first, which keeps a quit or
 * busy flag from carrying over. The last two start no process: they lay out a state file with its
 * journal and check the bytes that RecoverStateFile leaves.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/frontend.h"
#include "platform/clock.h"
#include "platform/journal.h"
#include "tests/support/testsupport.h"

namespace {
// The execute bit is needed because execv starts the script directly through its #! line; without
// it the child would exit with 127.
void MakeScript(const TempDir& dir, const char* name, const std::string& body) {
  WriteFileBytes(dir.File(name), "#!/bin/sh\n" + body + "\n");
  chmod(dir.File(name).c_str(), 0755);
}

// Polls until the chain ends or ms pass; true when it ended.
bool WaitEnd(ChainRec* c, MachineState& m, int ms) {
  // 10000 ms gives 2000 rounds of at least 5 ms each, so the real wait can be longer than ms but
  // not shorter.
  for (int i = 0; i < ms / 5; ++i) {
    // Does nothing until ChainRequestQuit has been called, so the same loop serves programs that
    // end by themselves.
    ChainQuitStep(c, m, HostNowNs());
    if (ChainPoll(c)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A signal is reported as 128 plus its number, so KILL gives 137. The exec case keeps its process
// id, so the one waitpid sees the second script's 3, and ./second.sh is found because the child
// changed to the game folder.
TEST(Chain, RunsTheProgramInTheGameFolderAndReportsHowItEnded) {
  ResetMachineForTest();
  const struct {
    const char* body;
    int code;
  } cases[] = {
      {"pwd > where.txt; exit 0", 0},
      {"exit 7", 7},
      {"kill -KILL $$", 128 + SIGKILL},
      {"exec ./second.sh", 3},  // the chain goes on in the same process
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    TempDir dir;
    MakeScript(dir, "FIRST.sh", c.body);
    MakeScript(dir, "second.sh", "exit 3");
    ChainRec chain;
    ASSERT_EQ(ChainStart(&chain, dir.path(), {"FIRST.sh", "-K", "A", "B"}), -1);
    ASSERT_TRUE(WaitEnd(&chain, Machine(), 10000));
    EXPECT_EQ(chain.exitCode, c.code);
    if (c.code == 0) {
      EXPECT_EQ(ReadFileBytes(dir.File("where.txt")), dir.path() + "\n");
    }
  }
}

TEST(Chain, PassesTheWordsAndKeepsTheProgramOutOfTheTerminalsGroup) {
  ResetMachineForTest();
  TempDir dir;
  // The kernel passes a #! script's full path to the shell, so $0 is the path and not the bare
  // argv[0]. exec lets sleep take over the process id that SIGTERM is sent to; a sleep started as
  // the shell's child would outlive it.
  MakeScript(dir, "P.sh", "echo \"$0|$1|$2|$3\" > args.txt; exec sleep 30");
  ChainRec chain;
  ASSERT_EQ(ChainStart(&chain, dir.path(), {"P.sh", "-M", "TOKEN", "WORDS"}), -1);
  // ChainStart returns before the script has run, so wait up to about two seconds for its output.
  for (int i = 0; i < 400 && ReadFileBytes(dir.File("args.txt")).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ReadFileBytes(dir.File("args.txt")), dir.path() + "/P.sh|-M|TOKEN|WORDS\n");
  // Ctrl+C at the terminal goes to the front end alone.
  EXPECT_EQ(getpgid(chain.pid), chain.pid);
  ChainRequestQuit(&chain, Machine());
  EXPECT_TRUE(WaitEnd(&chain, Machine(), 10000));
}

TEST(Chain, QuitWaitsWhileAStateWriteIsInProgress) {
  ResetMachineForTest();
  MachineState& m = Machine();
  TempDir dir;
  MakeScript(dir, "P.sh", "exec sleep 30");
  ChainRec chain;
  ASSERT_EQ(ChainStart(&chain, dir.path(), {"P.sh"}), -1);
  // Set before the quit is requested, so that no quit step finds the way free.
  m.stateWriteBusy.store(1);
  ChainRequestQuit(&chain, m);
  // The request is visible to the program at once; just the signal is held back.
  EXPECT_EQ(m.quitRequested.load(), 1);
  EXPECT_FALSE(WaitEnd(&chain, m, 300)) << "ended while a slot was being written";
  EXPECT_FALSE(chain.termSent);
  m.stateWriteBusy.store(0);
  ASSERT_TRUE(WaitEnd(&chain, m, 10000));
  EXPECT_TRUE(chain.termSent);
  EXPECT_EQ(chain.exitCode, 128 + SIGTERM);
}

TEST(Chain, AProgramThatCannotBeStartedEndsTheChainAtOnce) {
  ResetMachineForTest();
  TempDir dir;
  ChainRec chain;
  // The fork succeeds, so the start reports -1; the failed execv shows later as exit code 127. An
  // empty word list gives 0 before any fork.
  ASSERT_EQ(ChainStart(&chain, dir.path(), {"NOSUCH.bin"}), -1);
  ASSERT_TRUE(WaitEnd(&chain, Machine(), 10000));
  EXPECT_EQ(chain.exitCode, 127);
  EXPECT_EQ(ChainStart(&chain, dir.path(), {}), 0);
}
}  // namespace

TEST(Chain, AStateUpdateAKilledProgramLeftIsUndoneInTheGameFolder) {
  TempDir dir;
  JournalImage j;
  j.fileLen = 4;
  // Undoing restores the length as well: the 9 bytes of the state file become the 4 of "old!".
  j.ranges.push_back({0, {'o', 'l', 'd', '!'}});
  std::vector<uint8_t> jb = JournalBytes(j);  // a journal of the former kind
  WriteFileBytes(dir.File("mirel.stg"), "new bytes");
  WriteFileBytes(dir.File("mirel.stg-journal"), std::string(jb.begin(), jb.end()));
  // The file on disk is in lower case, while RecoverStateFile looks for MIREL.STG. It also returns
  // -1 when it finds no state file, so the contents are checked too.
  EXPECT_EQ(RecoverStateFile(dir.path(), false), -1);
  EXPECT_EQ(ReadFileBytes(dir.File("mirel.stg")), "old!");
  EXPECT_EQ(std::filesystem::file_size(dir.File("mirel.stg-journal")), 0u) << "emptied";
  EXPECT_EQ(RecoverStateFile(dir.path(), false), -1) << "nothing more to do";
  std::filesystem::remove(dir.File("mirel.stg-journal"));
  std::filesystem::create_directory(dir.File("mirel.stg-journal"));  // cannot be undone
  EXPECT_EQ(RecoverStateFile(dir.path(), false), 0);
}

// A committed update a killed program had not written in place is written
// before the chain starts; when the chain has ended, the records go too.
TEST(Chain, AStateUpdateAKilledProgramCommittedIsFinishedInTheGameFolder) {
  TempDir dir;
  JournalRecord r;
  r.seq = 1;
  r.fileLen = 9;
  // The range replaces 3 bytes at offset 0 and fileLen keeps the length at 9, so "old bytes"
  // becomes "NEW bytes".
  r.ranges.push_back({0, {'N', 'E', 'W'}});
  std::vector<uint8_t> jb = JournalFileBytes({r});
  WriteFileBytes(dir.File("mirel.stg"), "old bytes");
  WriteFileBytes(dir.File("mirel.stg-journal"), std::string(jb.begin(), jb.end()));
  EXPECT_EQ(RecoverStateFile(dir.path(), false), -1);
  EXPECT_EQ(ReadFileBytes(dir.File("mirel.stg")), "NEW bytes");
  EXPECT_EQ(JournalLook(dir.File("mirel.stg")).records, 1) << "kept while the chain runs";
  // true takes the JournalRetire path, which drops the record and leaves the finished state as it
  // is.
  EXPECT_EQ(RecoverStateFile(dir.path(), true), -1);
  EXPECT_EQ(JournalLook(dir.File("mirel.stg")).records, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("mirel.stg")), "NEW bytes");
}
