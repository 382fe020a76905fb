#include "platform/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = "0123456789abcdefghij";  // 20 bytes
const char* const kName = "DATA.BIN";
const char* const kJournal = "DATA.BIN-journal";

// The update every case makes: two ranges in place, one past the end.
const std::string kNew = std::string("01XY456789abcdeQRSTU") + std::string(3, '\0') + "Z";

void MakeUpdate() {
  int16_t h = DosOpen(kName, kOpenReadWrite);
  ASSERT_GE(h, 0);
  DosCriticalBegin();
  DosSeek(h, 2, kSeekSet);
  DosWrite(h, "XY", 2);
  DosSeek(h, 15, kSeekSet);
  DosWrite(h, "QRSTU", 5);
  DosSeek(h, 23, kSeekSet);
  DosWrite(h, "Z", 1);
  EXPECT_EQ(DosCriticalEnd(), 0);
  DosClose(h);
}

// The create-and-write update: the file made anew, shorter than it was.
const std::string kCreated = "created!";

void MakeCreate() {
  DosCriticalBegin();
  int16_t h = DosCreate(kName);
  ASSERT_GE(h, 0);
  DosWrite(h, kCreated.data(), static_cast<uint32_t>(kCreated.size()));
  EXPECT_EQ(DosCriticalEnd(), 0);
  DosClose(h);
}

std::string FileNow() { return ReadFileBytes(kName); }

// A journal with an update in it (between updates it is empty).
bool JournalHolds() { return fs::exists(kJournal) && fs::file_size(kJournal) > 0; }

int g_killAt = 0;
void KillAt(int step) {
  if (step == g_killAt) raise(SIGKILL);
}

}  // namespace

TEST(Journal, WritesInsideAnUpdateAreSeenAtOnceAndReachTheDiskAtItsEnd) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  int16_t h = DosOpen(kName, kOpenReadWrite);
  ASSERT_GE(h, 0);
  DosCriticalBegin();
  DosCriticalBegin();  // nested: still one update
  EXPECT_EQ(DosSeek(h, 2, kSeekSet), 2);
  EXPECT_EQ(DosWrite(h, "ab", 2), 2);
  EXPECT_EQ(DosSeek(h, 0, kSeekCur), 4);
  EXPECT_EQ(DosSeek(h, 22, kSeekSet), 22);
  EXPECT_EQ(DosWrite(h, "YZ", 2), 2);
  EXPECT_EQ(DosSize(h), 24);
  EXPECT_EQ(DosSeek(h, -1, kSeekEnd), 23);
  char buf[30] = {};
  DosSeek(h, 0, kSeekSet);
  EXPECT_EQ(DosRead(h, buf, sizeof buf), 24);
  EXPECT_EQ(std::string(buf, 24), std::string("01ab456789abcdefghij") + std::string(2, '\0') + "YZ");
  EXPECT_EQ(DosTruncate(h, 23), 0);
  EXPECT_EQ(DosSize(h), 23);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(FileNow(), kOld) << "nothing on disk before the outermost end";
  EXPECT_EQ(Machine().stateWriteBusy.load(), 1);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
  EXPECT_EQ(FileNow(), std::string("01ab456789abcdefghij") + std::string(2, '\0') + "Y");
  EXPECT_TRUE(fs::exists(kJournal) && !JournalHolds()) << "kept, empty, for the next update";
  // A cut to a shorter length inside an update puts the cut-off bytes in
  // the journal too.
  DosCriticalBegin();
  EXPECT_EQ(DosTruncate(h, 5), 0);
  DosSeek(h, 0, kSeekEnd);
  EXPECT_EQ(DosWrite(h, "!", 1), 1);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(FileNow(), "01ab4!");
  DosClose(h);
}

// A program stopped after each step of an update (by SIGKILL, as a power
// cut stops it) leaves the old file or the new one to the next program that
// opens it, never a mix.
TEST(Journal, AStopAfterEachStepLeavesTheOldOrTheNewFile) {
  struct Update {
    const char* what;
    void (*make)();
    const std::string& after;
  };
  const Update updates[] = {{"writes in place and past the end", MakeUpdate, kNew},
                            {"a create of the file, then a shorter write", MakeCreate, kCreated}};
  struct Case {
    int step;
    bool journalLeft;
    const char* onDisk;  // "old", "new" or "mixed", before the next open
    bool newAfterOpen;
  };
  const Case cases[] = {
      {kJournalWritten, true, "old", false},         {kJournalFlushed, true, "old", false},
      {kJournalFolderFlushed, true, "old", false},   {kJournalFileHalfWritten, true, "mixed", false},
      {kJournalFileWritten, true, "new", false},     {kJournalFileFlushed, true, "new", false},
      {kJournalEmptied, false, "new", true},
  };
  for (const Update& u : updates) {
    SCOPED_TRACE(u.what);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.step);
      ResetMachineForTest();
      TempDir dir;
      WriteFileBytes(kName, kOld);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        g_killAt = c.step;
        SetJournalStepHook(KillAt);
        u.make();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      EXPECT_EQ(JournalHolds(), c.journalLeft);
      if (c.journalLeft) {
        // The journal knows the old length, whatever the update cut or added.
        const std::string jb = ReadFileBytes(kJournal);
        JournalImage j;
        ASSERT_TRUE(JournalParse(reinterpret_cast<const uint8_t*>(jb.data()), jb.size(), &j));
        EXPECT_EQ(j.fileLen, kOld.size());
      }
      std::string disk = FileNow();
      std::string seen = disk == kOld ? "old" : disk == u.after ? "new" : "mixed";
      EXPECT_EQ(seen, c.onDisk);
      int16_t h = DosOpen(kName, kOpenRead);
      ASSERT_GE(h, 0);
      DosClose(h);
      EXPECT_EQ(FileNow(), c.newAfterOpen ? u.after : kOld);
      EXPECT_FALSE(JournalHolds());
    }
  }
}

// A create inside an update cuts the file with the rest of the update, not
// at once: reads, seeks and sizes see the new file from the create on, the
// disk sees the old one until the outermost end.
TEST(Journal, ACreateInsideAnUpdateCutsTheFileAtItsEnd) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  DosCriticalBegin();
  DosCriticalBegin();
  int16_t h = DosCreate("data.bin");  // the name as the folder has it is the one journalled
  ASSERT_GE(h, 0);
  char buf[30] = {};
  EXPECT_EQ(DosSize(h), 0);
  EXPECT_EQ(DosRead(h, buf, sizeof buf), 0);
  EXPECT_EQ(DosSeek(h, 0, kSeekEnd), 0);
  EXPECT_EQ(FileNow(), kOld) << "not cut at the create";
  EXPECT_EQ(DosWrite(h, kCreated.data(), static_cast<uint32_t>(kCreated.size())), 8);
  EXPECT_EQ(DosSize(h), 8);
  DosSeek(h, 0, kSeekSet);
  EXPECT_EQ(DosRead(h, buf, sizeof buf), 8);
  EXPECT_EQ(std::string(buf, 8), kCreated);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(FileNow(), kOld) << "nothing on disk before the outermost end";
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(FileNow(), kCreated);
  EXPECT_TRUE(fs::exists(kJournal) && !JournalHolds());
  EXPECT_EQ(DosClose(h), 0);
  // A missing file is made at once, empty, and gets its bytes at the end.
  DosCriticalBegin();
  h = DosCreate("NEW.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosWrite(h, "abc", 3), 3);
  EXPECT_EQ(ReadFileBytes("NEW.BIN"), "");
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(ReadFileBytes("NEW.BIN"), "abc");
  EXPECT_EQ(DosClose(h), 0);
}

TEST(Journal, ADamagedJournalIsRemovedWithoutTouchingTheFile) {
  ResetMachineForTest();
  JournalImage j;
  j.fileLen = 20;
  j.ranges.push_back({2, {'2', '3'}});
  j.ranges.push_back({15, {'f', 'g', 'h', 'i', 'j'}});
  const std::vector<uint8_t> whole = JournalBytes(j);
  // Re-seals a changed journal, so only the change itself is wrong.
  auto resealed = [](std::vector<uint8_t> v) {
    uint32_t s = JournalSum(v.data(), v.size() - 4);
    for (int i = 0; i < 4; ++i) v[v.size() - 4 + i] = static_cast<uint8_t>(s >> (8 * i));
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  for (size_t n : {size_t{0}, size_t{3}, size_t{19}, whole.size() / 2, whole.size() - 1})
    cases.push_back({"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + n)});
  std::vector<uint8_t> flipped = whole;
  flipped[30] ^= 0x40;
  cases.push_back({"a changed byte", flipped});
  std::vector<uint8_t> count = whole;
  count[12] = 3;
  cases.push_back({"one range too many", resealed(count)});
  std::vector<uint8_t> len = whole;
  len[20] = 200;  // the first range's length
  cases.push_back({"a range longer than the journal", resealed(len)});
  std::vector<uint8_t> past = whole;
  past[8] = 16;  // the file length: the second range lies past it
  cases.push_back({"a range past the file's length", resealed(past)});
  std::vector<uint8_t> tag = whole;
  tag[0] = 'X';
  cases.push_back({"another tag", resealed(tag)});
  std::vector<uint8_t> extra = whole;
  extra.insert(extra.end() - 4, {1, 2, 3});
  cases.push_back({"bytes after the last range", resealed(extra)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(kName, kNew);
    WriteFileBytes(kJournal, std::string(c.bytes.begin(), c.bytes.end()));
    int16_t h = DosOpen(kName, kOpenReadWrite);
    ASSERT_GE(h, 0);
    DosClose(h);
    EXPECT_EQ(FileNow(), kNew);
    EXPECT_FALSE(JournalHolds());
  }
  // The whole journal is rolled back, to the old length too.
  TempDir dir;
  WriteFileBytes(kName, kNew);
  WriteFileBytes(kJournal, std::string(whole.begin(), whole.end()));
  int16_t h = DosOpen(kName, kOpenRead);
  ASSERT_GE(h, 0);
  DosClose(h);
  EXPECT_EQ(FileNow(), kOld);
  EXPECT_FALSE(JournalHolds());
}

TEST(Journal, AnUpdateWhoseJournalCannotBeWrittenChangesNothing) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  int16_t h = DosOpen(kName, kOpenReadWrite);
  ASSERT_GE(h, 0);
  fs::create_directory(kJournal);  // takes the journal's place
  DosCriticalBegin();
  DosWrite(h, "zz", 2);
  EXPECT_EQ(DosCriticalEnd(), -1);
  EXPECT_EQ(FileNow(), kOld);
  DosClose(h);
  // Nor is a file opened while something that is no journal blocks it.
  EXPECT_LT(DosOpen(kName, kOpenRead), 0);
  fs::remove(kJournal);
  h = DosOpen(kName, kOpenRead);
  EXPECT_GE(h, 0);
  DosClose(h);
}
