// The programs as the player's machine runs them: each in a folder with the
// state file, started by name, handing over to the next by name.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chapters/programs.h"
#include "engine/data/stg.h"
#include "platform/inputscript.h"
#include "platform/journal.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"
#include "tools/demostate/demostate.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

// MIREL.STG's journal holds a committed update the file lacks.
bool JournalPending() { return JournalLook("MIREL.STG").pending; }

// The files the programs read beside MIREL.STG, from the built game folder
// (the content compiler's output, made by our writers).
const char* const kGameFiles[] = {
    "VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "SITE.PIC",  "ZOV.PIC",   "MOV0.PIC",
    "FRG0.PIC",   "MIREL.DLG", "MIREL.DRA",   "MIREL.GRD",  "MIREL.EGM", "MIREL.KBD", "MIREL.DAM",
};

bool IsGameFile(const std::string& name) {
  for (const char* f : kGameFiles)
    if (name == f) return true;
  return false;
}

class ChainRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    desc.slots[6] = desc.slots[5];
  }
  // A folder with one program, the state file, the game's data files and
  // recorders for BASE and every VUN letter. The data files are copied once
  // and again only when a test removed one.
  void Lay(const char* program, const StgSlotDesc& slot6) {
    for (auto& e : fs::directory_iterator(dir.path()))
      if (!IsGameFile(e.path().filename().string())) fs::remove_all(e.path());
    for (const char* f : kGameFiles)
      if (!fs::exists(f)) fs::copy_file(std::string(GAME_DIR) + "/" + f, f);
    desc.slots[6] = slot6;
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    CopyAsEveryProgram(RECORDER);
    CopyProgram(std::string(GAME_DIR) + "/" + program, program);
  }
  std::string Record() { return fs::exists("record.txt") ? ReadFileBytes("record.txt") : ""; }
  StgState Slot6() { return SlotAfterRun(desc, "MIREL.STG", 6); }
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(ChainRunTest, EachProgramHandsAStateItCannotPlayOnOrEndsTheGame) {
  struct Case {
    const char* file;
    int16_t location, story;
    const char* started;  // the record line, "" for nothing
  };
  const Case cases[] = {
      {"VUNA.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNB.bin", 38, 12, "BASE.bin -K MIREL DEMO\n"},
      {"VUNC.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUND.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNE.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNF.bin", 14, 0, ""},
      {"VUNG.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNH.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNI.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNJ.bin", 124, 3, "BASE.bin -K MIREL DEMO\n"},
      {"VUNK.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNK.bin", 46, 3, ""},
      {"VUNL.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNM.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNN.bin", 14, 3, "BASE.bin -K MIREL DEMO\n"},
      {"VUNO.bin", 110, 40, "VUNQ.bin -K MIREL DEMO\n"},
      {"VUNO.bin", 14, 0, ""},
      {"VUNP.bin", 14, 0, ""},
      {"VUNQ.bin", 110, 40, ""},
      {"VUNR.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
  };
  for (const Case& c : cases) {
    StgSlotDesc s6 = MakeStgSlot(c.location, c.story, 5, "MIREL DEMO");
    s6.state.Hp = 33;
    Lay(c.file, s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    std::string err;
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr, {}, &err), 0) << c.file;
    EXPECT_EQ(Record(), c.started) << c.file << " at " << c.location << "/" << c.story;
    // A state the program ends the game for is said, with the exit code 0.
    EXPECT_EQ(err, *c.started
                       ? std::string()
                       : std::string(c.file) + ": MIREL.STG: Location " + std::to_string(c.location) + " with Story " +
                             std::to_string(c.story) + " is no branch of this program; the game ends\n")
        << c.file;
    StgState s = Slot6();
    if (*c.started) {
      EXPECT_EQ(CheckXor(&s, kStateLen), 1) << c.file;
      EXPECT_EQ(s.NextProg, std::string(c.started).rfind("BASE", 0) == 0 ? 0 : 17) << c.file;
      EXPECT_EQ(s.Location, c.location);
      EXPECT_EQ(s.Story, c.story);
      EXPECT_EQ(s.Hp, 33);
    } else {
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.file << ": nothing written";
    }
  }
}

TEST_F(ChainRunTest, TheLaunchCheckStopsEveryProgram) {
  for (const ChainProgram& p : kChainPrograms) {
    StgSlotDesc s6 = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    s6.badLocRecord = p.locRecs - 1;  // the last record the program reads
    Lay(p.file, s6);
    EXPECT_EQ(Spawn(std::string("./") + p.file, {"-K", "MIREL", "DEMO"}), 1) << p.file;
    EXPECT_EQ(Spawn(std::string("./") + p.file, {"-K", "MIREL"}), 1) << p.file;
    EXPECT_EQ(Record(), "") << p.file;
    // The record after the last it reads is none of its business: the
    // check lets the program play on (on the virtual clock, where a
    // program that waits for input the test does not give ends by the
    // guard, exit code 3).
    if (p.locRecs < kMaxLocRecs) {
      s6.badLocRecord = p.locRecs;
      Lay(p.file, s6);
      std::string err;
      const int code = Spawn(std::string("./") + p.file, {"-K", "MIREL", "DEMO"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"},
                             &err);
      EXPECT_TRUE(code == 0 || code == kInputGiveUpExit) << p.file << " ended with " << code << ": " << err;
    }
  }
  // A 124-record program accepts a slot whose 125th record is bad.
  StgSlotDesc s6 = MakeStgSlot(14, 0, 0, "MIREL DEMO");
  s6.badLocRecord = 124;
  Lay("VUNA.bin", s6);
  EXPECT_EQ(Spawn("./VUNA.bin", {"-K", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(Record(), "BASE.bin -K MIREL DEMO\n");
}

TEST_F(ChainRunTest, AMissingNextProgramIsReported) {
  // The hand-over is written; the start fails, which the program says on
  // the text screen, ending with exit code 1.
  SharedMachine sm;
  ASSERT_GE(sm.fd, 0);
  Lay("VUNA.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
  fs::remove("BASE.bin");
  std::string out, err;
  EXPECT_EQ(Spawn("./VUNA.bin", {"-M", "MIREL", "DEMO"}, &out, {sm.Env()}, &err), 1);
  EXPECT_EQ(Record(), "");
  EXPECT_NE(out.find("BASE.bin cannot be started."), std::string::npos) << out;
  EXPECT_EQ(err, "VUNA.bin: BASE.bin: the next program cannot be started: No such file or directory\n");
  EXPECT_STREQ(sm.m->failLine, "VUNA.bin: BASE.bin: the next program cannot be started: No such file or directory")
      << "the window's copy";
  EXPECT_EQ(sm.m->mode, 3);
  EXPECT_EQ(Slot6().NextProg, 0);
}

// A program killed after each step of its hand-over's flush order (as a
// power cut would stop it) starts nothing; the next program to open the
// state file finds slot 6 as it was, or, once the hand-over's record is
// written, as the hand-over wrote it, and ends with the journal cleared.
TEST_F(ChainRunTest, AHandOverCutShortLeavesTheOldOrTheNewStateToTheNextProgram) {
  for (int step = kJournalReady; step <= kJournalFileHandedOn; ++step) {
    StgSlotDesc s6 = MakeStgSlot(14, 0, 5, "MIREL DEMO");
    s6.state.MouseOn = 1;  // the hand-over writes 0 here ("-K") and NextProg 0
    Lay("VUNA.bin", s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    EXPECT_EQ(
        Spawn("./VUNA.bin", {"-K", "MIREL", "DEMO"}, nullptr, {"MIREL_JOURNAL_KILL_AFTER=" + std::to_string(step)}), -1)
        << step;
    EXPECT_EQ(Record(), "") << step;
    EXPECT_EQ(JournalPending(), step >= kJournalWritten && step < kJournalFileWritten) << step;
    // The next program refuses the token, but it has opened the file.
    EXPECT_EQ(Spawn("./VUNA.bin", {"-K", "OTHER", "TOKEN"}), 1);
    EXPECT_FALSE(JournalPending()) << step;
    EXPECT_EQ(JournalLook("MIREL.STG").records, 0) << "cleared at its end";
    if (step < kJournalWritten) {
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << step;
    } else {
      StgState s = Slot6();
      EXPECT_EQ(s.MouseOn, 0);
      EXPECT_EQ(s.NextProg, 0);
    }
  }
}

TEST_F(ChainRunTest, TwoProgramsInARow) {
  // VUNO hands Location 110 to VUNQ, the real program, which ends the game
  // there, writing nothing.
  Lay("VUNO.bin", MakeStgSlot(110, 40, 0, "MIREL DEMO"));
  CopyProgram(std::string(GAME_DIR) + "/VUNQ.bin", "VUNQ.bin");
  EXPECT_EQ(Spawn("./VUNO.bin", {"-k", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(Record(), "");
  EXPECT_EQ(Slot6().NextProg, 17);
  EXPECT_EQ(Slot6().Story, 40);
}

TEST_F(ChainRunTest, TheDemoStateStartsTheChain) {
  // The content compiler's MIREL.STG and the dump tool's token start a
  // program the way the README does.
  Lay("VUNJ.bin", desc.slots[6]);
  fs::remove("MIREL.STG");
  ASSERT_EQ(Spawn(CONTENTC, {"stg", std::string(SOURCE_DIR) + "/content/state/mirel-stg.txt", dir.path()}), 0);
  std::string token;
  ASSERT_EQ(Spawn(STGDUMP, {"MIREL.STG", "6", "--token"}, &token), 0);
  EXPECT_EQ(token, "MIREL DEMO\n");
  std::vector<std::string> args = {"-K"};
  token.pop_back();
  for (size_t a = 0, b; a < token.size(); a = b + 1) {
    b = token.find(' ', a);
    if (b == std::string::npos) b = token.size();
    args.push_back(token.substr(a, b - a));
  }
  EXPECT_EQ(Spawn("./VUNJ.bin", args), 0);
  EXPECT_EQ(Record(), "BASE.bin -K MIREL DEMO\n");
  std::string dump;
  ASSERT_EQ(Spawn(STGDUMP, {"MIREL.STG"}, &dump), 0);
  EXPECT_NE(dump.find("Location 14\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("MusicOn -1"), std::string::npos) << dump;
  // What the road needs of a new game: a fresh entry, the hero's actions,
  // and the key battle6 looks for.
  EXPECT_NE(dump.find("LeftFlag -1, EntryIdx 0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("ActAtk 1, ActAlt 1, ActGuard 0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("item 0: picture 239"), std::string::npos) << dump;
  EXPECT_NE(dump.find("location records 125, bad check: none"), std::string::npos) << dump;
}

TEST_F(ChainRunTest, EachKindStopsWithoutAFileItOpens) {
  struct Case {
    const char* file;
    bool battle, story, ending;  // the kinds that open it
  };
  const Case cases[] = {
      {"VGA328.DRV", true, true, true}, {"ADLIB.DRV", true, true, true},  {"ASC8X14.FON", true, true, true},
      {"CHIN16.FON", true, true, true}, {"SITE.PIC", true, true, true},   {"ZOV.PIC", true, true, true},
      {"MOV0.PIC", true, true, false},  {"FRG0.PIC", true, true, false},  {"MIREL.DLG", true, true, true},
      {"MIREL.DRA", true, true, false}, {"MIREL.GRD", true, true, false}, {"MIREL.EGM", true, true, false},
      {"MIREL.KBD", true, true, false}, {"MIREL.DAM", true, true, false},
  };
  struct Kind {
    const char* file;
    int16_t location, story;
    bool Case::*opens;
    const char* started;
  };
  const Kind kinds[] = {
      {"VUNA.bin", 14, 0, &Case::battle, "BASE.bin -K MIREL DEMO\n"},
      {"VUNN.bin", 14, 3, &Case::story, "BASE.bin -K MIREL DEMO\n"},
      {"VUNO.bin", 110, 40, &Case::ending, "VUNQ.bin -K MIREL DEMO\n"},
  };
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      Lay(k.file, MakeStgSlot(k.location, k.story, 0, "MIREL DEMO"));
      fs::remove(c.file);
      const std::string before = ReadFileBytes("MIREL.STG");
      const bool opens = c.*k.opens;
      EXPECT_EQ(Spawn(std::string("./") + k.file, {"-K", "MIREL", "DEMO"}), opens ? 1 : 0)
          << k.file << " without " << c.file;
      EXPECT_EQ(Record(), opens ? "" : k.started) << k.file << " without " << c.file;
      if (opens) {
        EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << k.file << " without " << c.file;
      }
    }
  }
}

// Every way a program refuses to run, or stops at its start, says why in
// one line on the error stream: the program, the file and what was found
// (the host's error, or a file the readers refused), whatever the text
// screen shows. The damaged files are made by the writers.
TEST_F(ChainRunTest, EveryRefusalSaysWhyOnTheErrorStream) {
  const std::string damaged = ": the file is damaged or cut short\n";
  struct Case {
    const char* what;
    const char* file;  // the program
    int16_t location, story;
    std::vector<std::string> args;
    void (*damage)();
    int exitCode;
    std::string line;
    bool badSlot = false;  // slot 6's check byte made wrong
  };
  const std::vector<std::string> demo = {"-K", "MIREL", "DEMO"};
  // clang-format off
  const Case cases[] = {
      {"a driver of another id", "VUNA.bin", 14, 0, demo,
       [] {
         DrvDesc d;
         d.id = 0x103;
         d.entries = kVgaDrvListEntries;
         ASSERT_TRUE(WriteDrvFile("VGA328.DRV", d));
       },
       1, "VUNA.bin: VGA328.DRV: the display driver cannot be loaded" + damaged},
      {"a display driver as the music driver", "VUNN.bin", 14, 3, demo,
       [] {
         DrvDesc d;
         d.id = 0xF1;
         d.entries = kMusDrvListEntries;
         ASSERT_TRUE(WriteDrvFile("ADLIB.DRV", d));
       },
       1, "VUNN.bin: ADLIB.DRV: the music driver cannot be loaded" + damaged},
      {"a driver whose entry list points outside it", "VUNO.bin", 110, 40, demo,
       [] {
         DrvDesc d;
         d.list = {0xFFF0};
         ASSERT_TRUE(WriteDrvFile("VGA328.DRV", d));
       },
       1, "VUNO.bin: VGA328.DRV: the display driver cannot be loaded" + damaged},
      {"no Chinese font", "VUNO.bin", 110, 40, demo, [] { fs::remove("CHIN16.FON"); }, 1,
       "VUNO.bin: CHIN16.FON: the display cannot be set to 320 x 200 in 256 colours with the fonts: "
       "No such file or directory\n"},
      {"a tile bank of another kind", "VUNA.bin", 14, 0, demo,
       [] {
         PicBankDesc b;
         b.headKind = "SP";
         ASSERT_TRUE(WritePicBank("MOV0.PIC", b));
       },
       1, "VUNA.bin: MOV0.PIC: cannot be opened as a tile bank" + damaged},
      {"MIREL.DRA cut inside its head", "VUNK.bin", 14, 0, demo,
       [] {
         std::string dra;
         ASSERT_TRUE(MakeDraFile({{0, MakeDraRec(0, "scene")}}, MakeDemoKey(2, 8), &dra));
         WriteFileBytes("MIREL.DRA", dra.substr(0, 30));
       },
       1, "VUNK.bin: MIREL.DRA: cannot be opened as a record file" + damaged},
      {"a picture file cut inside its key", "VUNQ.bin", 110, 40, demo,
       [] { WriteFileBytes("ZOV.PIC", PicFileBytes(PicFileDesc{{1, 2, 3, 4}, {}, {}}).substr(0, 20)); }, 1,
       "VUNQ.bin: ZOV.PIC: cannot be opened as a picture file" + damaged},
      {"a bad launch token", "VUNK.bin", 14, 0, {"-K", "MIREL", "OTHER"}, [] {}, 1,
       "VUNK.bin: MIREL.STG: slot 6 holds another launch token than the command line gives\n"},
      {"a one-word token", "VUNB.bin", 14, 0, {"-K", "MIREL"}, [] {}, 1,
       "VUNB.bin: the command line needs the input mode (-K or -M) and a launch token of two words or more\n"},
      {"a damaged slot 6", "VUNC.bin", 14, 0, demo, [] {}, 1, "VUNC.bin: MIREL.STG: slot 6 cannot be read" + damaged,
       true},
      {"the hub, a bad token", "BASE.bin", 14, 0, {"-M", "MIREL", "DEM0"}, [] {}, 1,
       "BASE.bin: MIREL.STG: slot 6 holds another launch token than the command line gives\n"},
      {"the hub, a state no road goes on from", "BASE.bin", 5, 99, demo, [] {}, 1,
       "BASE.bin: MIREL.STG: no road goes on from Location 5 with Story 99; the game ends.\n"},
      {"the launcher, TESK.PIC cut short", "MIREL.bin", 14, 0, {"-K"},
       [] { WriteFileBytes("TESK.PIC", ReadFileBytes(std::string(GAME_DIR) + "/TESK.PIC").substr(0, 40)); }, 1,
       "MIREL.bin: TESK.PIC: cannot be opened as a picture file" + damaged},
      {"the launcher, no MIREL.DRA", "MIREL.bin", 14, 0, {"-K"}, [] { fs::remove("MIREL.DRA"); }, 1,
       "MIREL.bin: MIREL.DRA: cannot be opened as a record file: No such file or directory\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    StgSlotDesc s6 = MakeStgSlot(c.location, c.story, 0, "MIREL DEMO");
    s6.badBlockCheck = c.badSlot;
    Lay(c.file, s6);
    fs::copy_file(std::string(GAME_DIR) + "/TESK.PIC", "TESK.PIC", fs::copy_options::overwrite_existing);
    c.damage();
    const std::string before = ReadFileBytes("MIREL.STG");
    std::string out, err;
    EXPECT_EQ(Spawn(std::string("./") + c.file, c.args, &out, {"MIREL_VIRTUAL_CLOCK=1"}, &err), c.exitCode) << c.what;
    EXPECT_EQ(err, c.line) << c.what;
    EXPECT_EQ(Record(), "") << c.what;
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.what;
    // The data files come back from the game folder for the next case.
    for (const char* f : kGameFiles) fs::remove(f);
  }
}

// Runs ./program with args in the current folder as a user that may not
// write it (root, who may write anything, runs it as "nobody"), on the
// virtual clock; its error stream into *err. The exit code, or -1.
int SpawnAsReader(const std::string& program, const std::vector<std::string>& args, std::string* err) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::vector<std::string> words = {"./" + program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv = ArgvOf(words);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    for (const char* v : {"MIREL_MACHINE_FD", "MIREL_INPUT_SCRIPT", "MIREL_CAPTURE", "MIREL_CHAIN_LOG"}) unsetenv(v);
    setenv("MIREL_VIRTUAL_CLOCK", "1", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  err->clear();
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err->append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A game folder that may not be written: the programs that make the screen
// swap file stop at their start, the others at their first write of slot 6,
// each saying so; the state file is as it was.
TEST_F(ChainRunTest, AReadOnlyGameFolderIsSaid) {
  struct Case {
    const char* file;
    int16_t location, story;
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"MIREL.bin", 14, 0, {"-K"}, "MIREL.bin: MIREL.SQN: the screen swap file cannot be made: Permission denied\n"},
      {"VUNA.bin",
       14,
       0,
       {"-K", "MIREL", "DEMO"},
       "VUNA.bin: MIREL.SQN: the screen swap file cannot be made: Permission denied\n"},
      {"VUNN.bin",
       14,
       3,
       {"-K", "MIREL", "DEMO"},
       "VUNN.bin: MIREL.STG: slot 6 cannot be written: Permission denied; nothing is started\n"},
  };
  for (const Case& c : cases) {
    Lay(c.file, MakeStgSlot(c.location, c.story, 0, "MIREL DEMO"));
    fs::copy_file(std::string(GAME_DIR) + "/TESK.PIC", "TESK.PIC", fs::copy_options::overwrite_existing);
    fs::permissions(c.file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string before = ReadFileBytes("MIREL.STG");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), readOnly);
    std::string err;
    const int rc = SpawnAsReader(c.file, c.args, &err);
    fs::permissions(dir.path(), readOnly | fs::perms::owner_write);
    EXPECT_EQ(rc, 1) << c.file << ": " << err;
    EXPECT_EQ(err, c.line) << c.file;
    EXPECT_EQ(Record(), "") << c.file;
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.file;
  }
}

TEST_F(ChainRunTest, TheEndingProgramsNeedNoSiteOrBattleFiles) {
  // Besides the tile banks and MIREL.DRA, the walk and battle files are
  // never there in this folder at all.
  const struct {
    const char* file;
    const char* started;
  } cases[] = {{"VUNO.bin", "VUNQ.bin -K MIREL DEMO\n"}, {"VUNQ.bin", ""}};
  for (const auto& c : cases) {
    Lay(c.file, MakeStgSlot(110, 40, 0, "MIREL DEMO"));
    for (const char* f : {"MOV0.PIC", "FRG0.PIC", "MIREL.DRA", "MIREL.GRD", "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
      fs::remove(f);
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}), 0) << c.file;
    EXPECT_EQ(Record(), c.started) << c.file;
  }
}

TEST_F(ChainRunTest, TheMusicFileIsNeededOnlyWithACard) {
  struct Case {
    bool card;
    bool music;
    int exitCode;
  };
  const Case cases[] = {{false, true, 0}, {false, false, 0}, {true, true, 0}, {true, false, 1}};
  for (const Case& c : cases) {
    SharedMachine sm;
    ASSERT_GE(sm.fd, 0);
    Lay("VUNA.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
    if (!c.music) fs::remove("MIREL.MUS");
    std::vector<std::string> env = {sm.Env()};
    if (c.card) env.push_back("MIREL_WAV=" + dir.File("card.wav"));
    const std::string what = std::string(c.card ? "a card" : "no card") + (c.music ? ", music" : ", no music");
    EXPECT_EQ(Spawn("./VUNA.bin", {"-K", "MIREL", "DEMO"}, nullptr, env), c.exitCode) << what;
    EXPECT_EQ(Record(), c.exitCode == 0 ? "BASE.bin -K MIREL DEMO\n" : "") << what;
    EXPECT_EQ(sm.m->mode, c.exitCode == 0 ? 0x13 : 3) << what;
    EXPECT_EQ(sm.m->fmPresent, c.card ? 1 : 0) << what;
  }
}

TEST_F(ChainRunTest, TheModeWordFollowsTheMouseDriver) {
  struct Case {
    const char* word;
    uint8_t mouse;
    const char* handedOn;
  };
  const Case cases[] = {
      {"-M", 1, "-M"}, {"-M", 0, "-K"}, {"-K", 1, "-K"}, {"-k", 1, "-K"}, {"-m", 1, "-M"}, {"-X", 0, "-K"},
  };
  for (const Case& c : cases) {
    SharedMachine sm;
    ASSERT_GE(sm.fd, 0);
    sm.m->mousePresent = c.mouse;
    Lay("VUNJ.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
    EXPECT_EQ(Spawn("./VUNJ.bin", {c.word, "MIREL", "DEMO"}, nullptr, {sm.Env()}), 0) << c.word;
    EXPECT_EQ(Record(), std::string("BASE.bin ") + c.handedOn + " MIREL DEMO\n") << c.word << " mouse " << +c.mouse;
    EXPECT_EQ(Slot6().MouseOn != 0, std::string(c.handedOn) == "-M") << c.word;
  }
}

TEST_F(ChainRunTest, TheDisplayAfterTheProgram) {
  // Handing over leaves the picture in mode 0x13 for the next program;
  // ending the game goes back to text mode 3.
  struct Case {
    const char* file;
    int16_t location, story;
    bool handsOver;
  };
  const Case cases[] = {
      {"VUNA.bin", 14, 0, true},   {"VUNF.bin", 14, 0, false},   {"VUNK.bin", 46, 3, false},
      {"VUNO.bin", 110, 40, true}, {"VUNQ.bin", 110, 40, false},
  };
  for (const Case& c : cases) {
    SharedMachine sm;
    ASSERT_GE(sm.fd, 0);
    Lay(c.file, MakeStgSlot(c.location, c.story, 0, "MIREL DEMO"));
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr, {sm.Env()}), 0) << c.file;
    EXPECT_EQ(Record().empty(), !c.handsOver) << c.file;
    EXPECT_EQ(sm.m->mode, c.handsOver ? 0x13 : 3) << c.file;
  }
}

TEST_F(ChainRunTest, OnlyBattleChaptersLeaveAnEmptySwapFile) {
  struct Case {
    const char* file;
    int16_t location, story;
    bool battle;
  };
  const Case cases[] = {
      {"VUNA.bin", 14, 0, true},  {"VUNF.bin", 14, 0, true},    {"VUNI.bin", 14, 0, true},
      {"VUNJ.bin", 14, 0, false}, {"VUNO.bin", 110, 40, false},
  };
  for (const Case& c : cases) {
    Lay(c.file, MakeStgSlot(c.location, c.story, 0, "MIREL DEMO"));
    WriteFileBytes("MIREL.SQN", "screens of an earlier run");
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}), 0) << c.file;
    ASSERT_TRUE(fs::exists("MIREL.SQN")) << c.file;
    EXPECT_EQ(fs::file_size("MIREL.SQN") == 0, c.battle) << c.file;
  }
}

}  // namespace

TEST_F(ChainRunTest, TheEndingPlaysFromItsFirstSceneToTheFinale) {
  // Each program alone first, the next one a recorder, with the slot it
  // hands over; then the whole chain, the programs starting each other.
  const std::vector<std::string> clock = {"MIREL_VIRTUAL_CLOCK=1"};
  struct Step {
    const char* program;
    int16_t story;
    const char* started;
    int16_t storyAfter, nextAfter;
  } steps[] = {
      {"VUNO.bin", 35, "VUNQ.bin -K MIREL DEMO\n", 36, 17},
      {"VUNQ.bin", 36, "VUNO.bin -K MIREL DEMO\n", 37, 15},
      {"VUNO.bin", 37, "VUNQ.bin -K MIREL DEMO\n", 38, 17},
      {"VUNQ.bin", 38, "", 38, 17},
  };
  for (const Step& s : steps) {
    StgSlotDesc s6 = MakeStgSlot(110, s.story, s.program[3] == 'O' ? 15 : 17, "MIREL DEMO");
    s6.state.Hp = 41;
    Lay(s.program, s6);
    EXPECT_EQ(Spawn(std::string("./") + s.program, {"-K", "MIREL", "DEMO"}, nullptr, clock), 0) << s.program;
    EXPECT_EQ(Record(), s.started) << s.program << " at Story " << s.story;
    const StgState after = Slot6();
    EXPECT_EQ(CheckXor(&after, kStateLen), 1);
    EXPECT_EQ(after.Location, 110);
    EXPECT_EQ(after.Story, s.storyAfter) << s.program << " at Story " << s.story;
    EXPECT_EQ(after.NextProg, s.nextAfter) << s.program << " at Story " << s.story;
    EXPECT_EQ(after.Hp, 41) << "the rest of the state goes along";
  }
  Lay("VUNO.bin", MakeStgSlot(110, 35, 15, "MIREL DEMO"));
  CopyProgram(std::string(GAME_DIR) + "/VUNQ.bin", "VUNQ.bin");
  EXPECT_EQ(Spawn("./VUNO.bin", {"-K", "MIREL", "DEMO"}, nullptr, clock), 0);
  EXPECT_EQ(Record(), "") << "the chain ends with the finale";
  EXPECT_EQ(Slot6().Story, 38);
  EXPECT_EQ(Slot6().NextProg, 17);
}

// A scene of an ending program whose record is not in the dialogue file
// ends it, as it ends every other chapter program: exit code 1, the scene
// and the file on the error stream, nothing written, nothing started.
TEST_F(ChainRunTest, AFailedLoadInTheLastSceneOfVunoWritesNothing) {
  struct Case {
    const char* file;
    int16_t story, next;
    std::vector<uint16_t> records;  // what the dialogue file holds
    const char* line;
  };
  const Case cases[] = {
      // The three scenes before the one on the city wall play.
      {"VUNO.bin",
       35,
       15,
       {57, 52},
       "VUNO.bin: MIREL.DLG: scene SceneSt35D did not load (a record, a picture or the work pages): "
       "the file is damaged or cut short\n"},
      {"VUNQ.bin",
       36,
       17,
       {52},
       "VUNQ.bin: MIREL.DLG: scene SceneSt36A did not load (a record, a picture or the work pages): "
       "the file is damaged or cut short\n"},
      {"VUNQ.bin",
       38,
       17,
       {52},
       "VUNQ.bin: MIREL.DLG: scene SceneSt38A did not load (a record, a picture or the work pages): "
       "the file is damaged or cut short\n"},
  };
  for (const Case& c : cases) {
    Lay(c.file, MakeStgSlot(110, c.story, c.next, "MIREL DEMO"));
    std::map<uint16_t, DlgRawRec> recs;
    for (uint16_t r : c.records)
      ASSERT_TRUE(MakeDlgRec(std::vector<std::string>(r == 57 ? 2 : 86, "\xA4\x40\xA4\x40"), &recs[r]));
    ASSERT_TRUE(WriteDlgFile("MIREL.DLG", recs, MakeDemoKey(4, 6)));
    const std::string before = ReadFileBytes("MIREL.STG");
    std::string err;
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"}, &err), 1)
        << c.file << " " << c.story;
    EXPECT_EQ(err, c.line) << c.file << " " << c.story;
    EXPECT_EQ(Record(), "");
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before);
    fs::remove("MIREL.DLG");  // the next Lay copies the game's own again
  }
}

namespace {

constexpr int16_t kAny = -32768;  // a field the case leaves unchecked

// What one branch of a story program leaves in slot 6. A field at kAny is
// not checked (where the walk decides it).
struct StoryOut {
  int16_t location, story, site;
  int16_t heroX = kAny, heroY = kAny, lastMove = kAny, leftFlag = kAny, entry = kAny;
  int16_t maxHp = kAny, heroDef = kAny;
  int16_t allies = kAny, atk = kAny, guard = kAny;  // ally count, ActAtk, ActGuard
};
struct FlagOut {
  int16_t loc, byte;
  uint8_t value;
};
struct StoryCase {
  const char* file;
  int16_t location, story, entry, gameMode;
  const char* started;  // "" for nothing (and nothing written)
  StoryOut out;
  std::vector<int16_t> itemsHeld, itemsGone;
  std::vector<FlagOut> flags;
};

bool HoldsItem(const StgState& s, int16_t pic) {
  for (int i = 0; i < ItemCount(const_cast<StgState&>(s)) && i < 45; ++i)
    if (s.PartyItem[i].Pic == pic) return true;
  return false;
}

}  // namespace

// Every branch of the seven story programs from a state the hub would
// leave (entry point, LeftFlag -1), played headless on the virtual clock:
// the state each writes and the program it starts; the states they cannot
// play go back to the hub as they came, or end the game.
TEST_F(ChainRunTest, EveryStoryBranchWritesItsStateAndStartsTheHub) {
  const char* kBase = "BASE.bin -K MIREL DEMO\n";
  // clang-format off
  const StoryCase cases[] = {
      {"VUNJ.bin", 65, 22, 0, 0, kBase, {65, 23, 65}, {}, {}, {}},
      {"VUNJ.bin", 65, 24, 0, 0, kBase, {84, 25, 84, 6, 8, 240, 0, kAny, 100, kAny, 5, 13, 20}, {}, {812},
       {{65, 1, 0}, {65, 2, 1}}},
      {"VUNJ.bin", 85, 25, 0, 0, kBase, {85, 26, 85, kAny, kAny, kAny, kAny, kAny, kAny, kAny, 5, 14, 21}, {}, {}, {}},
      {"VUNJ.bin", 14, 0, 0, 0, kBase, {14, 0, 14, kAny, kAny, kAny, -1, 0}, {}, {}, {}},
      {"VUNL.bin", 43, 17, 0, 0, kBase, {43, 18, 43}, {}, {}, {}},
      {"VUNL.bin", 54, 18, 0, 0, kBase, {54, 19, 54}, {}, {}, {}},
      {"VUNM.bin", 117, 8, 0, 0, kBase, {117, 9, 117, kAny, kAny, kAny, kAny, kAny, 40, 5, 2, 10, 17}, {}, {236},
       {{117, 2, 1}}},
      {"VUNM.bin", 117, 8, 0, 1, kBase, {117, 9, 117, kAny, kAny, kAny, kAny, kAny, 41, 10, 2, kAny, 17}, {}, {}, {}},
      {"VUNM.bin", 36, 10, 0, 0, kBase, {36, 11, 36, kAny, kAny, kAny, kAny, kAny, 60, kAny, 3, 11, 18}, {}, {}, {}},
      {"VUNM.bin", 40, 12, 0, 0, kBase, {40, 13, 40}, {}, {}, {}},
      {"VUNM.bin", 52, 15, 0, 0, kBase, {52, 16, 52}, {}, {}, {}},
      {"VUNM.bin", 50, 16, 0, 0, kBase, {50, 17, 50, kAny, kAny, kAny, kAny, kAny, 80, 20, 4, 12, 19}, {}, {}, {}},
      {"VUNM.bin", 50, 16, 0, 1, kBase, {50, 17, 50, kAny, kAny, kAny, kAny, kAny, 80, 15, 4, kAny, 19}, {}, {}, {}},
      {"VUNN.bin", 9, 0, 0, 0, kBase, {9, 2, 9, kAny, kAny, kAny, kAny, kAny, 35, kAny, 2, 9, 17}, {235, 237}, {}, {}},
      {"VUNN.bin", 9, 1, 1, 1, kBase, {9, 3, 9, kAny, kAny, kAny, kAny, kAny, 39, kAny, 2, kAny, 17}, {235, 237}, {}, {}},
      {"VUNN.bin", 14, 0, 0, 0, kBase, {14, 1, 14, 10, 8, 240, 0}, {}, {}, {}},
      {"VUNN.bin", 14, 2, 0, 0, kBase, {14, 3, 14, 10, 8, 240, 0}, {}, {}, {}},
      {"VUNN.bin", 14, 3, 0, 0, kBase, {14, 3, 14, kAny, kAny, kAny, -1, 0}, {}, {}, {}},
      {"VUNN.bin", 23, 4, 0, 0, kBase, {23, 5, 23, 10, 8, 15, 0}, {}, {}, {}},
      {"VUNP.bin", 110, 32, 0, 0, kBase, {108, 33, 108, kAny, kAny, kAny, -1, 1}, {811}, {},
       {{110, 0, 0}, {110, 1, 1}, {109, 0, 0}}},
      {"VUNP.bin", 110, 31, 0, 0, "", {}, {}, {}, {}},
      {"VUNK.bin", 46, 14, 0, 0, kBase, {46, 15, 46}, {}, {}, {}},
      {"VUNK.bin", 46, 15, 0, 0, "", {}, {}, {}, {}},
      {"VUNK.bin", 106, 29, 0, 0, kBase, {106, 30, 106}, {}, {}, {}},
      {"VUNK.bin", 106, 30, 0, 0, kBase, {106, 30, 106, kAny, kAny, kAny, -1, 0}, {}, {}, {}},
      {"VUNR.bin", 22, 5, 0, 0, kBase, {22, 6, 22}, {}, {}, {}},
      {"VUNR.bin", 26, 6, 0, 0, kBase, {26, 7, 26}, {236}, {}, {{26, 1, 1}}},
  };
  // clang-format on
  for (const StoryCase& c : cases) {
    const std::string what = std::string(c.file) + " at " + std::to_string(c.location) + "/" + std::to_string(c.story) +
                             " e" + std::to_string(c.entry) + " mode " + std::to_string(c.gameMode);
    std::string err;
    ASSERT_TRUE(MakeDemoState(std::string(SOURCE_DIR) + "/content", c.location, c.story, c.entry, &desc, &err)) << err;
    StgSlotDesc s6 = desc.slots[6];
    s6.state.GameMode = c.gameMode;
    s6.state.MaxHp = s6.state.Hp = 33;
    // Items the scripts take away, carried in.
    s6.state.PartyItem[0] = PartyItem{812, {0, 0, 0, 0}, 258, {0, 0}, 0, 0, 0};
    s6.state.PartyItem[1] = PartyItem{236, {0, 0, 0, 0}, 255, {0, 0}, 0, 0, 0};
    ItemCount(s6.state) = 2;
    Lay(c.file, s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"}), 0)
        << what;
    EXPECT_EQ(Record(), c.started) << what;
    if (!*c.started) {
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << what << ": nothing written";
      continue;
    }
    StgState s = Slot6();
    EXPECT_EQ(CheckXor(&s, kStateLen), 1) << what;
    EXPECT_EQ(s.NextProg, 0) << what;
    EXPECT_EQ(s.Location, c.out.location) << what;
    EXPECT_EQ(s.Story, c.out.story) << what;
    EXPECT_EQ(s.Site, c.out.site) << what;
    EXPECT_EQ(s.Hp, 33) << what;
    const std::pair<int16_t, int16_t> fields[] = {
        {c.out.heroX, s.HeroX},       {c.out.heroY, s.HeroY},
        {c.out.lastMove, s.LastMove}, {c.out.leftFlag, s.LeftFlag},
        {c.out.entry, s.EntryIdx},    {c.out.maxHp, s.MaxHp},
        {c.out.heroDef, s.HeroDef},   {c.out.allies, static_cast<int16_t>(AllyCount(s))},
        {c.out.atk, s.ActAtk},        {c.out.guard, s.ActGuard}};
    for (size_t i = 0; i < std::size(fields); ++i)
      if (fields[i].first != kAny) {
        EXPECT_EQ(fields[i].second, fields[i].first) << what << ", field " << i;
      }
    if (c.out.allies != kAny) {
      EXPECT_EQ(s.AllyRec[0].Pic, 797) << what;
    }
    for (int16_t pic : c.itemsHeld) EXPECT_TRUE(HoldsItem(s, pic)) << what << ": item " << pic;
    for (int16_t pic : c.itemsGone) EXPECT_FALSE(HoldsItem(s, pic)) << what << ": item " << pic;
    for (const FlagOut& f : c.flags) {
      LocFlags rec = LocAfterRun(desc, "MIREL.STG", 6, f.loc);
      EXPECT_EQ(CheckXor(&rec, kLocFlagsLen), 1) << what << ": record " << f.loc;
      EXPECT_EQ(rec.Flag[f.byte], f.value) << what << ": flag " << FlagNo(f.loc, f.byte);
    }
  }
}

// A scene that cannot load its record ends a story program with exit code
// 1 and its name on the error stream; nothing is started and slot 6 is as
// it came, also in story5, whose first walk has already swapped location
// records 110 and 109 in memory by then.
TEST_F(ChainRunTest, AStoryBranchWhoseSceneFailsLeavesSlot6AsItCame) {
  struct Case {
    const char* file;
    int16_t location, story, entry;
    uint16_t record;    // the one record the dialogue file holds
    const char* scene;  // the scene that fails
  };
  const Case cases[] = {
      {"VUNP.bin", 110, 32, 0, 46, "SceneSt32C"},
      {"VUNJ.bin", 65, 24, 0, 35, "SceneSt24C"},
      {"VUNK.bin", 46, 14, 0, 22, "SceneSt14A"},
  };
  for (const Case& c : cases) {
    std::string err;
    ASSERT_TRUE(MakeDemoState(std::string(SOURCE_DIR) + "/content", c.location, c.story, c.entry, &desc, &err)) << err;
    Lay(c.file, desc.slots[6]);
    std::map<uint16_t, DlgRawRec> recs;
    ASSERT_TRUE(MakeDlgRec(std::vector<std::string>(60, "\xA4\x40"), &recs[c.record]));
    ASSERT_TRUE(WriteDlgFile("MIREL.DLG", recs, MakeDemoKey(4, 6)));
    const std::string before = ReadFileBytes("MIREL.STG");
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"}), 1)
        << c.file;
    EXPECT_EQ(Record(), "") << c.file;
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.file << ": slot 6 as it came";
    fs::remove("MIREL.DLG");  // the next Lay copies the game's own again
  }
}

// The hub between the chapters: each state it is handed routed to its place
// and program, the hero healed, the story steps it owns taken; a state the
// table does not know refused, with nothing started and nothing written.
TEST_F(ChainRunTest, TheHubRoutesEachStateByItsTable) {
  struct Case {
    int16_t location, story;
    int16_t place, storyAfter;
    const char* started;  // "" for nothing
  };
  const Case cases[] = {
      {14, 0, 14, 0, "VUNN.bin -K MIREL DEMO\n"},     // the new game
      {16, 3, 17, 3, "VUNA.bin -K MIREL DEMO\n"},     // a lost battle, again
      {26, 8, 117, 8, "VUNM.bin -K MIREL DEMO\n"},    // the pass lost at Story 7
      {34, 14, 46, 14, "VUNF.bin -K MIREL DEMO\n"},   // battle6, not VUNK
      {92, 28, 106, 29, "VUNK.bin -K MIREL DEMO\n"},  // the hub's own story steps
      {106, 30, 108, 31, "VUNG.bin -K MIREL DEMO\n"},
      {108, 33, 110, 34, "VUNE.bin -K MIREL DEMO\n"},
      {110, 35, 0, 0, ""},  // the ending's, not the hub's
      {5, 99, 0, 0, ""},
  };
  for (const Case& c : cases) {
    StgSlotDesc s6 = MakeStgSlot(c.location, c.story, 0, "MIREL DEMO");
    s6.state.MaxHp = 120;
    s6.state.Hp = 7;
    s6.state.LeftFlag = 0;
    s6.state.EntryIdx = 2;
    Lay("BASE.bin", s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    std::string out;
    const int rc = Spawn("./BASE.bin", {"-K", "MIREL", "DEMO"}, &out, {"MIREL_VIRTUAL_CLOCK=1"});
    EXPECT_EQ(Record(), c.started) << c.location << "/" << c.story;
    if (!*c.started) {
      EXPECT_EQ(rc, 1) << c.location << "/" << c.story;
      EXPECT_NE(out.find("no road goes on from Location"), std::string::npos) << out;
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << "nothing written";
      continue;
    }
    EXPECT_EQ(rc, 0);
    StgState s = Slot6();
    EXPECT_EQ(CheckXor(&s, kStateLen), 1);
    EXPECT_EQ(s.Location, c.place);
    EXPECT_EQ(s.Site, c.place);
    EXPECT_EQ(s.Story, c.storyAfter);
    EXPECT_EQ(s.LeftFlag, -1);
    EXPECT_EQ(s.EntryIdx, 0);
    EXPECT_EQ(s.Hp, 120);
    EXPECT_EQ(s.NextProg, c.started[3] - 0x40);
  }
  // The launch check stops the hub like every program of the chain.
  Lay("BASE.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
  EXPECT_EQ(Spawn("./BASE.bin", {"-K", "MIREL", "OTHER"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"}), 1);
  EXPECT_EQ(Spawn("./BASE.bin", {"-K", "MIREL"}, nullptr, {"MIREL_VIRTUAL_CLOCK=1"}), 1);
  EXPECT_EQ(Record(), "");
}

// The screen between the chapters, "On to <place>.", on the virtual clock:
// it goes on at a key, at a click when the mouse is on, or by itself after
// three seconds. Frames are captured at a few ticks; a program that has
// handed over writes no more of them, so the last capture tells how long
// the screen stayed. What was pressed before the screen showed does not
// count: waiting keys are dropped, and a button held on from before must be
// let go first.
TEST_F(ChainRunTest, TheWayScreenGoesOnAtAKeyAClickOrAfterThreeSeconds) {
  const uint32_t kTicks[] = {50, 1100, 1250, 2500, 3400, 3600};
  struct Case {
    const char* what;
    const char* mode;  // the mode word: -M turns the mouse on when there is one
    const char* script;
    uint32_t lastUp;  // the last tick of kTicks at which the screen was still there
  };
  const Case cases[] = {
      {"nothing", "-K", "", 3400},
      {"nothing, the mouse on and moved", "-M", "1000 mouse 40 40 none\n", 3400},
      {"a key", "-K", "1000 key space\n", 1100},
      {"a key, the mouse on", "-M", "1000 key enter\n+5 mouse 40 40 none\n", 1100},
      {"a left click", "-M", "1000 mouse 40 40 left\n+30 mouse 40 40 none\n", 1100},
      {"a right click", "-M", "1000 mouse 40 40 right\n+30 mouse 40 40 none\n", 1100},
      {"a click with the mouse off", "-K", "1000 mouse 40 40 left\n+30 mouse 40 40 none\n", 3400},
      {"a click held on: the screen waits for the release", "-M", "1000 mouse 40 40 left\n2000 mouse 40 40 none\n",
       1250},
      {"a key waiting before the screen", "-K", "0 key space\n", 3400},
      {"a button held from before the screen", "-M", "0 mouse 40 40 left\n1500 mouse 40 40 none\n", 3400},
      {"a button held from before, let go, clicked", "-M",
       "0 mouse 40 40 left\n500 mouse 40 40 none\n1000 mouse 40 40 left\n+30 mouse 40 40 none\n", 1100},
  };
  std::string ticks;
  for (uint32_t t : kTicks) ticks += (ticks.empty() ? "" : ",") + std::to_string(t);
  for (const Case& c : cases) {
    SharedMachine sm;
    ASSERT_GE(sm.fd, 0);
    Lay("BASE.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
    WriteFileBytes("input.txt", c.script);
    std::vector<std::string> env = {sm.Env(), "MIREL_VIRTUAL_CLOCK=1", "MIREL_CAPTURE=" + dir.File("shot.png"),
                                    "MIREL_CAPTURE_TICKS=" + ticks};
    if (*c.script) env.push_back("MIREL_INPUT_SCRIPT=" + dir.File("input.txt"));
    EXPECT_EQ(Spawn("./BASE.bin", {c.mode, "MIREL", "DEMO"}, nullptr, env), 0) << c.what;
    EXPECT_EQ(Record(), std::string("VUNN.bin ") + c.mode + " MIREL DEMO\n") << c.what;
    uint32_t lastUp = 0;
    for (uint32_t t : kTicks) {
      const bool shot = fs::exists(VgaTickCapturePath(dir.File("shot.png"), t));
      EXPECT_EQ(shot, t <= c.lastUp) << c.what << ": tick " << t;
      if (shot) lastUp = t;
    }
    EXPECT_EQ(lastUp, c.lastUp) << c.what;
    // The key or the click that went on is taken: the next program finds
    // no key waiting and no button down.
    EXPECT_EQ(sm.m->kbHead.load(), sm.m->kbTail.load()) << c.what;
    EXPECT_EQ(sm.m->mouseButtons, 0) << c.what;
    // The picture the screen showed, still there for the next program: one
    // line of text in the middle of the cleared screen, in a colour of its
    // own, and the frame captured while the screen was up the same as it.
    ASSERT_EQ(sm.m->mode, 0x13) << c.what;
    const uint8_t back = sm.m->vram[0];
    EXPECT_NE(memcmp(sm.m->dac + back * 3, sm.m->dac + 96 * 3, 3), 0) << c.what << ": the text shows";
    int left = 320, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t px = sm.m->vram[y * 320 + x];
        if (px == back) continue;
        EXPECT_EQ(px, 96) << c.what << " at " << x << "," << y;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    EXPECT_GE(top, 93) << c.what;
    EXPECT_LT(bottom, 93 + 16) << c.what;
    EXPECT_GE(right - left, 8 * 8) << c.what << ": \"On to \" and a place";
    EXPECT_LE(std::abs((left + right) - 319), 16) << c.what << ": in the middle";
    ASSERT_TRUE(WritePalettedPng(dir.File("left.png"), sm.m->vram, 320, 200, sm.m->dac));
    EXPECT_EQ(ReadFileBytes(VgaTickCapturePath(dir.File("shot.png"), kTicks[0])), ReadFileBytes("left.png")) << c.what;
  }
  // A click held on and never let go, with a key pressed meanwhile: the
  // screen waits for the release as every wait for input does, and
  // headless the guard for input that cannot come ends the hub (the key
  // is taken, so it does not pass for input at every poll).
  SharedMachine sm;
  ASSERT_GE(sm.fd, 0);
  Lay("BASE.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
  WriteFileBytes("input.txt", "1000 mouse 40 40 left\n1500 key space\n");
  EXPECT_EQ(Spawn("./BASE.bin", {"-M", "MIREL", "DEMO"}, nullptr,
                  {sm.Env(), "MIREL_VIRTUAL_CLOCK=1", "MIREL_INPUT_SCRIPT=" + dir.File("input.txt"),
                   "MIREL_INPUT_IDLE_LIMIT_S=5"}),
            kInputGiveUpExit);
  EXPECT_EQ(Record(), "");
  EXPECT_EQ(sm.m->kbHead.load(), sm.m->kbTail.load());
}
