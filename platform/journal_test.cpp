#include "platform/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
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

// An update whose record is larger than a record area: the file written
// over and made longer.
std::string BigNew() {
  std::string s;
  for (int i = 0; s.size() < kJournalAreaLen + 3000; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

void MakeBig() {
  const std::string big = BigNew();
  int16_t h = DosOpen(kName, kOpenReadWrite);
  ASSERT_GE(h, 0);
  DosCriticalBegin();
  DosWrite(h, big.data(), static_cast<uint32_t>(big.size()));
  EXPECT_EQ(DosCriticalEnd(), 0);
  DosClose(h);
}

std::string FileNow() { return ReadFileBytes(kName); }

// The journal holds a committed update the file lacks: the next open
// writes it.
bool Pending() { return JournalLook(kName).pending; }

int g_killAt = 0;
void KillAt(int step) {
  if (step == g_killAt) raise(SIGKILL);
}

// Runs `make` in a child killed with SIGKILL after `step` of its update
// (0: not killed, it ends with _exit, as a program that starts another).
void InChild(void (*make)(), int step) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    g_killAt = step;
    SetJournalStepHook(KillAt);
    make();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (step > 0) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

void OpenAndClose() {
  int16_t h = DosOpen(kName, kOpenRead);
  ASSERT_GE(h, 0);
  DosClose(h);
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
  EXPECT_EQ(fs::file_size(kJournal), 2u * kJournalAreaLen) << "kept at its size for the next update";
  EXPECT_FALSE(Pending());
  // A cut to a shorter length inside an update is part of the update too.
  DosCriticalBegin();
  EXPECT_EQ(DosTruncate(h, 5), 0);
  DosSeek(h, 0, kSeekEnd);
  EXPECT_EQ(DosWrite(h, "!", 1), 1);
  EXPECT_EQ(DosCriticalEnd(), 0);
  EXPECT_EQ(FileNow(), "01ab4!");
  EXPECT_EQ(JournalLook(kName).fileLen, 6u);
  DosClose(h);
}

// A program stopped after each step of an update (by SIGKILL, as a power
// cut stops it) leaves the old file or the new one to the next program that
// opens it, never a mix. Once the record is written the update is the new
// file's (a power cut before its flush may still take the record away,
// which the damaged-record cases below stand for).
TEST(Journal, AStopAfterEachStepLeavesTheOldOrTheNewFile) {
  struct Update {
    const char* what;
    void (*make)();
    std::string after;
  };
  const Update updates[] = {{"writes in place and past the end", MakeUpdate, kNew},
                            {"a create of the file, then a shorter write", MakeCreate, kCreated},
                            {"an update larger than a record area", MakeBig, BigNew()}};
  struct Case {
    int step;
    bool pending;        // the journal holds what the file lacks
    const char* onDisk;  // "old", "new" or "mixed", before the next open
    bool newAfterOpen;
  };
  const Case cases[] = {
      {kJournalReady, false, "old", false},       {kJournalWritten, true, "old", true},
      {kJournalFlushed, true, "old", true},       {kJournalFileHalfWritten, true, "mixed", true},
      {kJournalFileWritten, false, "new", true},  {kJournalMarked, false, "new", true},
      {kJournalFileHandedOn, false, "new", true},
  };
  for (const Update& u : updates) {
    SCOPED_TRACE(u.what);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.step);
      ResetMachineForTest();
      TempDir dir;
      WriteFileBytes(kName, kOld);
      InChild(u.make, c.step);
      EXPECT_EQ(Pending(), c.pending);
      if (c.step >= kJournalWritten) {
        // The record knows the new length, whatever the update cut or added.
        EXPECT_EQ(JournalLook(kName).fileLen, u.after.size());
      }
      std::string disk = FileNow();
      std::string seen = disk == kOld ? "old" : disk == u.after ? "new" : "mixed";
      EXPECT_EQ(seen, c.onDisk);
      OpenAndClose();
      EXPECT_EQ(FileNow(), c.newAfterOpen ? u.after : kOld);
      EXPECT_FALSE(Pending());
    }
  }
}

// The journal is laid out once and never cut: updates after the first
// write their records by turns into its two areas, and the length stays.
TEST(Journal, TheJournalKeepsItsLengthAndTwoRecords) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  int16_t h = DosOpen(kName, kOpenReadWrite);
  ASSERT_GE(h, 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    DosCriticalBegin();
    DosSeek(h, i, kSeekSet);
    DosWrite(h, "*", 1);
    EXPECT_EQ(DosCriticalEnd(), 0);
    EXPECT_EQ(fs::file_size(kJournal), 2u * kJournalAreaLen);
    const JournalView v = JournalLook(kName);
    EXPECT_EQ(v.records, i == 0 ? 1 : 2) << "the newest and the one before it";
    EXPECT_FALSE(v.pending);
  }
  DosClose(h);
  EXPECT_EQ(FileNow(), "*****56789abcdefghij");
}

// A program goes on from what its last update left in the journal without
// reading it again, unless another program has written a record since:
// then it reads the journal and goes on from that record, never writing
// over it.
TEST(Journal, AnotherProgramsRecordBetweenTwoUpdatesIsGoneOnFrom) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  auto writeAt = [](int16_t h, int ofs, char c) {
    DosCriticalBegin();
    DosSeek(h, ofs, kSeekSet);
    DosWrite(h, &c, 1);
    EXPECT_EQ(DosCriticalEnd(), 0);
  };
  int16_t h = DosOpen(kName, kOpenReadWrite);  // open from first to last, as a program has it
  ASSERT_GE(h, 0);
  writeAt(h, 0, 'A');
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int16_t other = DosOpen(kName, kOpenReadWrite);
    writeAt(other, 1, 'B');
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  writeAt(h, 2, 'C');
  DosClose(h);
  EXPECT_EQ(FileNow(), "ABC3456789abcdefghij");
  const std::string j = ReadFileBytes(kJournal);
  std::vector<uint64_t> seqs;
  for (size_t at : {size_t{0}, size_t{kJournalAreaLen}}) {
    JournalRecord r;
    ASSERT_TRUE(JournalRecordParse(reinterpret_cast<const uint8_t*>(j.data()) + at, j.size() - at, &r, nullptr));
    seqs.push_back(r.seq);
  }
  EXPECT_EQ(seqs, (std::vector<uint64_t>{2, 3})) << "the other program's record and ours after it";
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
  EXPECT_TRUE(fs::exists(kJournal) && !Pending());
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

// A journal of the former kind (the old bytes of an update cut short) is
// still rolled back; one that is not whole is removed without touching
// the file.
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
    const JournalView v = JournalLook(kName);
    EXPECT_FALSE(v.former || v.pending);
  }
  // The whole journal is rolled back, to the old length too; the next
  // update lays the journal out anew.
  TempDir dir;
  WriteFileBytes(kName, kNew);
  WriteFileBytes(kJournal, std::string(whole.begin(), whole.end()));
  EXPECT_TRUE(JournalLook(kName).former);
  OpenAndClose();
  EXPECT_EQ(FileNow(), kOld);
  EXPECT_FALSE(JournalLook(kName).former);
  MakeUpdate();
  EXPECT_EQ(FileNow(), kNew);
  EXPECT_EQ(fs::file_size(kJournal), 2u * kJournalAreaLen);
}

// A record that is not whole was never committed: the next open leaves the
// file as it is. The records are those of a real update, stopped after its
// flush (committed, nothing in place yet), then damaged.
TEST(Journal, ARecordThatIsNotWholeIsNeverApplied) {
  ResetMachineForTest();
  std::string committed;  // the journal the stopped update left
  {
    TempDir dir;
    WriteFileBytes(kName, kOld);
    InChild(MakeUpdate, kJournalFlushed);
    committed = ReadFileBytes(kJournal);
  }
  const uint8_t* at = reinterpret_cast<const uint8_t*>(committed.data()) + kJournalAreaLen;  // the first record: seq 1
  JournalRecord rec;
  size_t used = 0;
  ASSERT_TRUE(JournalRecordParse(at, committed.size() - kJournalAreaLen, &rec, &used));
  EXPECT_EQ(rec.seq, 1u);
  EXPECT_EQ(rec.fileLen, kNew.size());
  // Changes the record's bytes at `ofs`, its sum made right again or not.
  auto changed = [&](size_t ofs, uint8_t to, bool reseal) {
    std::string j = committed;
    uint8_t* r = reinterpret_cast<uint8_t*>(j.data()) + kJournalAreaLen;
    r[ofs] = to;
    if (reseal) {
      uint32_t s = JournalSum(r, used - 4);
      for (int i = 0; i < 4; ++i) r[used - 4 + i] = static_cast<uint8_t>(s >> (8 * i));
    }
    return j;
  };
  auto cut = [&](size_t n) {
    std::string j = committed;
    memset(j.data() + kJournalAreaLen + n, 0, used - n);
    return j;
  };
  struct Case {
    const char* what;
    std::string journal;
  };
  const Case cases[] = {
      {"cut after its head", cut(20)},
      {"cut before its sum", cut(used - 4)},
      {"half of it", cut(used / 2)},
      {"a changed byte", changed(40, static_cast<uint8_t>(at[40] ^ 0x10), false)},
      {"another tag", changed(0, 'X', true)},
      {"a range past its file length", changed(16, 3, true)},
      {"one range too many", changed(20, 9, true)},
      {"a record length past the area", changed(26, 0x7F, true)},
      {"the journal cut off inside the record", committed.substr(0, kJournalAreaLen + used / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(kName, kOld);
    WriteFileBytes(kJournal, c.journal);
    EXPECT_FALSE(Pending());
    OpenAndClose();
    EXPECT_EQ(FileNow(), kOld);
  }
  // The record as it was is applied, and more than once does no harm.
  TempDir dir;
  WriteFileBytes(kName, kOld);
  WriteFileBytes(kJournal, committed);
  EXPECT_TRUE(Pending());
  OpenAndClose();
  EXPECT_EQ(FileNow(), kNew);
  OpenAndClose();
  EXPECT_EQ(FileNow(), kNew);
}

// Of two records, the newer lies over the older; the older is applied too,
// as its bytes may not have reached the disk when the newer's flush did not
// end. A newer record that is not whole leaves the older one's file.
TEST(Journal, TheNewestRecordAndTheOneBeforeItMakeTheFile) {
  ResetMachineForTest();
  JournalRecord first;
  first.seq = 7;
  first.fileLen = 20;
  first.ranges.push_back({0, {'A', 'A'}});
  first.ranges.push_back({10, {'B', 'B', 'B'}});
  JournalRecord second;
  second.seq = 8;
  second.fileLen = 12;  // cuts the file
  second.ranges.push_back({1, {'C', 'C'}});
  JournalRecord stale = first;  // older than the one before the newest
  stale.seq = 5;
  stale.ranges = {{4, {'S'}}};
  auto layout = [](const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& at) {
    std::string j(2 * kJournalAreaLen, '\0');
    for (auto& [ofs, bytes] : at) {
      if (j.size() < ofs + bytes.size()) j.resize(ofs + bytes.size());
      memcpy(j.data() + ofs, bytes.data(), bytes.size());
    }
    return j;
  };
  std::vector<uint8_t> a = JournalRecordBytes(first), b = JournalRecordBytes(second);
  std::vector<uint8_t> s = JournalRecordBytes(stale);
  std::vector<uint8_t> torn = b;
  torn.resize(torn.size() - 3);
  struct Case {
    const char* what;
    std::string journal;
    std::string after;
  };
  const Case cases[] = {
      {"both", layout({{kJournalAreaLen, a}, {0, b}}), "ACC3456789BB"},
      {"the newer not whole", layout({{kJournalAreaLen, a}, {0, torn}}), "AA23456789BBBdefghij"},
      {"only the newer", layout({{0, b}}), "0CC3456789ab"},
      {"a stale one after both areas", layout({{kJournalAreaLen, a}, {0, b}, {2 * kJournalAreaLen, s}}),
       "ACC3456789BB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(kName, kOld);
    WriteFileBytes(kJournal, c.journal);
    OpenAndClose();
    EXPECT_EQ(FileNow(), c.after);
    // The next update goes on from the newest record, over the other area.
    MakeUpdate();
    const JournalView v = JournalLook(kName);
    EXPECT_EQ(v.records, 2);
    EXPECT_FALSE(v.pending);
  }
}

// A file that lacks the bytes of a record marked written in place in this
// boot was written anew behind the journal (a copy put back by hand): it is
// left as it is, and the records go. A mark of another boot (a power cut
// since) or none (a kill before it) has the record's bytes written.
TEST(Journal, AFileWrittenAnewBehindTheJournalIsLeftAsItIs) {
  ResetMachineForTest();
  std::string journal;
  {
    TempDir dir;
    WriteFileBytes(kName, kOld);
    MakeUpdate();
    ASSERT_EQ(FileNow(), kNew);
    journal = ReadFileBytes(kJournal);
  }
  size_t used = 0;
  ASSERT_TRUE(JournalRecordParse(reinterpret_cast<const uint8_t*>(journal.data()) + kJournalAreaLen,
                                 journal.size() - kJournalAreaLen, nullptr, &used));
  const size_t mark = kJournalAreaLen + used;
  std::string otherBoot = journal;
  otherBoot[mark + 8] ^= 1;
  std::string unmarked = journal;
  memset(unmarked.data() + mark, 0, 8);
  struct Case {
    const char* what;
    std::string journal;
    const std::string& after;
    int recordsAfter;
  };
  const Case cases[] = {
      {"marked in this boot", journal, kOld, 0},
      {"marked in another boot", otherBoot, kNew, 1},
      {"not marked", unmarked, kNew, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(kName, kOld);
    WriteFileBytes(kJournal, c.journal);
    EXPECT_EQ(Pending(), c.after == kNew);
    OpenAndClose();
    EXPECT_EQ(FileNow(), c.after);
    EXPECT_EQ(JournalLook(kName).records, c.recordsAfter);
    OpenAndClose();  // and the next open leaves it so
    EXPECT_EQ(FileNow(), c.after);
  }
}

// A program that ends without starting another leaves a journal with no
// record in it: a state file put in the folder after it is its own. One
// that starts another (here: _exit, as an exec ends it) leaves its record
// to the next.
TEST(Journal, AProgramsEndClearsTheRecords) {
  ResetMachineForTest();
  TempDir dir;
  WriteFileBytes(kName, kOld);
  InChild(MakeUpdate, 0);
  EXPECT_EQ(JournalLook(kName).records, 1);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    MakeCreate();
    exit(0);  // the program's normal end
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(FileNow(), kCreated);
  const JournalView v = JournalLook(kName);
  EXPECT_TRUE(v.present);
  EXPECT_EQ(v.records, 0);
  WriteFileBytes(kName, kOld);  // a copy put back by hand
  OpenAndClose();
  EXPECT_EQ(FileNow(), kOld);
  // Clearing is what the window front end does when the chain has ended.
  MakeUpdate();
  EXPECT_EQ(JournalRetire(kName), 0);
  EXPECT_EQ(JournalLook(kName).records, 0);
  EXPECT_EQ(FileNow(), kNew);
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
