/*
 * Checks the DOS layer's files, far memory, exit handlers and random numbers through their public
 * calls. The file tests write a file through TempDir's path and then open it by its bare name, so
 * they rely on that folder being the current one. They read the result back from disk as well as
 * through the handle, so both views have to agree. The exit handler test records its calls in a
 * shared vector, which it must clear before it runs a program.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/program.h"
#include "tests/support/testsupport.h"

// The file holds 3 bytes and the read asks for 8, so the count shows where the data ends. Both
// kinds of slash are refused, on create as well as on open.
TEST(DosFiles, NamesMatchWithoutCaseAndNeverAPath) {
  TempDir dir;
  WriteFileBytes(dir.File("MIREL.MUS"), "abc");
  int16_t h = DosOpen("mirel.mus", kOpenRead);
  ASSERT_GE(h, 0);
  char buf[8] = {};
  EXPECT_EQ(DosRead(h, buf, 8), 3);  // a short read says so
  EXPECT_EQ(DosSize(h), 3);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_LT(DosOpen("../MIREL.MUS", kOpenRead), 0);
  EXPECT_LT(DosOpen("sub/x", kOpenRead), 0);
  EXPECT_LT(DosCreate("..\\x"), 0);
  EXPECT_LT(DosOpen("missing.bin", kOpenRead), 0);
}

// Reading back under the upper-case name proves that the lower-case create cut the existing file
// and made no second one beside it.
TEST(DosFiles, CreateTruncatesTheExistingFileWhateverItsCase) {
  TempDir dir;
  WriteFileBytes(dir.File("MIREL.SQN"), "0123456789");
  int16_t h = DosCreate("mirel.sqn");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosSize(h), 0);
  EXPECT_EQ(DosWrite(h, "xy", 2), 2);
  EXPECT_EQ(DosSeek(h, 0, kSeekEnd), 2);
  EXPECT_EQ(DosTruncate(h, 0), 0);
  DosClose(h);
  EXPECT_EQ(ReadFileBytes(dir.File("MIREL.SQN")), "");
}

// Each handle keeps its own position, inside an update as outside one: a
// read or a write goes on from where the last one ended, a seek before the
// start fails and leaves it, and a write past the end leaves zeros between.
TEST(DosFiles, EveryHandleKeepsItsOwnPosition) {
  // Both passes must leave the same bytes. Handle a reads 3, writes "ab" at 3 and stands at 5, so
  // a seek by -6 would land at -1 and is refused. Two past the end of 10 is 12; writing "Z" there
  // makes the size 13, with zeros at 10 and 11.
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "inside an update" : "outside");
    TempDir dir;
    WriteFileBytes(dir.File("DATA.BIN"), "0123456789");
    int16_t a = DosOpen("DATA.BIN", kOpenReadWrite);
    int16_t b = DosOpen("DATA.BIN", kOpenRead);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    if (held) DosCriticalBegin();
    char buf[16] = {};
    EXPECT_EQ(DosRead(a, buf, 3), 3);
    EXPECT_EQ(DosRead(b, buf, 2), 2);
    EXPECT_EQ(DosSeek(a, 0, kSeekCur), 3);
    EXPECT_EQ(DosSeek(b, 0, kSeekCur), 2);
    EXPECT_EQ(DosWrite(a, "ab", 2), 2);
    EXPECT_EQ(DosSeek(a, 0, kSeekCur), 5);
    EXPECT_EQ(DosSeek(a, -6, kSeekCur), -1);
    EXPECT_EQ(DosSeek(a, 0, kSeekCur), 5) << "a failed seek leaves the position";
    EXPECT_EQ(DosSeek(a, 2, kSeekEnd), 12);
    EXPECT_EQ(DosWrite(a, "Z", 1), 1);
    EXPECT_EQ(DosSize(a), 13);
    EXPECT_EQ(DosSeek(a, 3, kSeekSet), 3);
    EXPECT_EQ(DosRead(a, buf, sizeof buf), 10);
    EXPECT_EQ(std::string(buf, 10), std::string("ab56789") + std::string(2, '\0') + "Z");
    EXPECT_EQ(DosRead(a, buf, sizeof buf), 0) << "at the end";
    if (held) {
      EXPECT_EQ(DosCriticalEnd(), 0);
    }
    EXPECT_EQ(DosClose(a), 0);
    EXPECT_EQ(DosClose(b), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("DATA.BIN")), std::string("012ab56789") + std::string(2, '\0') + "Z");
  }
}

// Small reads one after another are served from what the first read took
// with it; a write through any handle, a cut or a seek is seen by the next
// read all the same.
TEST(DosFiles, SmallReadsSeeEveryChange) {
  // The 300 bytes repeat the alphabet, so a wrong offset shows up as a wrong letter. The reader
  // has taken "abcd" and stands at 4 when the other handle overwrites "ef" with "XY".
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>('a' + i % 26);
  WriteFileBytes(dir.File("DATA.BIN"), bytes);
  int16_t r = DosOpen("DATA.BIN", kOpenRead);
  int16_t w = DosOpen("DATA.BIN", kOpenReadWrite);
  ASSERT_GE(r, 0);
  ASSERT_GE(w, 0);
  char buf[8] = {};
  EXPECT_EQ(DosRead(r, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  DosSeek(w, 4, kSeekSet);
  EXPECT_EQ(DosWrite(w, "XY", 2), 2);
  EXPECT_EQ(DosRead(r, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "XYgh") << "another handle's write";
  EXPECT_EQ(DosTruncate(w, 10), 0);
  // The reader stands at 8 and the file now ends at 10, so 2 bytes remain of the 4 asked for.
  EXPECT_EQ(DosRead(r, buf, 4), 2) << "cut: only what is left";
  EXPECT_EQ(std::string(buf, 2), "ij");
  DosCriticalBegin();
  DosSeek(w, 0, kSeekSet);
  EXPECT_EQ(DosWrite(w, "Q", 1), 1);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(DosSeek(r, 0, kSeekSet), 0);
  EXPECT_EQ(DosRead(r, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "Qbc") << "an update's write";
  EXPECT_EQ(DosClose(r), 0);
  EXPECT_EQ(DosClose(w), 0);
}

// The hook fails one allocation and is then spent: the second call gives null, the third succeeds
// again.
TEST(FarMemory, ChosenAllocationFails) {
  FarFailAfter(2);
  void* a = FarAlloc(10);
  void* b = FarAlloc(10);
  void* c = FarAlloc(10);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  FarFree(a);
  FarFree(c);
  FarFree(nullptr);
}

namespace {
std::vector<int> g_order;
void H1() { g_order.push_back(1); }
void H2() { g_order.push_back(2); }
int MainThatFails(int, char**) {
  AtExit(H1);
  AtExit(H2);
  return 1;
}
}  // namespace

// The handlers are registered inside the main, and its return code 1 must still come through after
// they have run.
TEST(ExitHandlers, RunNewestFirstAfterAFailedMain) {
  g_order.clear();
  EXPECT_EQ(RunProgram(MainThatFails, 0, nullptr), 1);
  EXPECT_EQ(g_order, (std::vector<int>{2, 1}));
  RunExitHandlers();  // each runs once
  EXPECT_EQ(g_order.size(), 2u);
}

TEST(RandomGenerator, FifteenBitValuesAndScaledRange) {
  SRand(7);
  for (int i = 0; i < 1000; ++i) {
    int16_t r = Rand();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
    // The largest case is 32767 * 254 / 32768, which rounds down to 253, so the bound itself is
    // not reached.
    int16_t m = Random(254);
    EXPECT_GE(m, 0);
    EXPECT_LT(m, 254);
  }
  SRand(7);
  int16_t a = Rand();
  SRand(7);
  EXPECT_EQ(Rand(), a);
}

TEST(DosFiles, AFileThatMayNotBeWrittenOpensForReading) {
  TempDir dir;
  WriteFileBytes(dir.File("MIREL.DLG"), "abc");
  std::filesystem::permissions(dir.File("MIREL.DLG"), std::filesystem::perms::owner_read);
  int16_t h = DosOpen("MIREL.DLG", kOpenReadWrite);
  ASSERT_GE(h, 0);
  char buf[4] = {};
  EXPECT_EQ(DosRead(h, buf, 3), 3);
  // Root may write whatever the permission bits say, so the refused write is expected only of
  // other users.
  if (geteuid() != 0) {
    EXPECT_EQ(DosWrite(h, "x", 1), -1) << "the write fails, not the open";
  }
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("MIREL.DLG")), "abc");
}
