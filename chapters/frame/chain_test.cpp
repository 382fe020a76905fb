/*
 * Runs the mains of the chapter programs inside the test process, on small game files it writes
 * itself, and checks the launch check, the start-up, the hand-over through slot 6 of MIREL.STG and
 * the exit code. A hook replaces the start of the next program and TestScript replaces the
 * chapter's script: g_plan tells the script what to do, g_seen and g_started keep what script and
 * hook found. The fixture resets the library before each run, because one process plays many
 * programs in turn. The last two tests use scripts or steps of their own.
 */
#include "chapters/frame/chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chapters/frame/fight.h"
#include "chapters/frame/frame.h"
#include "engine/battle/battle.h"
#include "engine/data/engflags.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "tests/support/chain.h"
#include "tests/support/fixtures/gfx_testenv.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// What the exec hook saw: the program, its words, and the machine as the
// exit handlers left it for the next program.
struct Started {
  int calls = 0;
  std::string name;
  std::vector<std::string> words;
  int mode = -1;
  // Starts at 0 and not at -1: the tests expect -1 for closed music, so that value can only have
  // been copied in by the hook.
  int16_t musicFd = 0;
} g_started;

int RecordExec(const char* name, int argc, const char* const* argv) {
  ++g_started.calls;
  g_started.name = name;
  // argv[0] is left out, so words begins with the mode word: -K, MIREL, DEMO.
  g_started.words.assign(argv + 1, argv + argc);
  // Mode and music handle are copied at the moment of the start, because they show the order of
  // the exit handlers: the music must be closed by now, not merely by the end of the run.
  g_started.mode = Machine().mode;
  g_started.musicFd = Music.fd;
  return 0;  // started: in the test the program just ends
}

namespace fs = std::filesystem;

// The main palette of the test's SITE.PIC (8 bits a component, as stored).
std::vector<uint8_t> SitePalette() {
  std::vector<uint8_t> pal(kPicPalBytes);
  // The bytes wrap past 255: entry 40 is 280 + 13 = 293, stored as 37. The uneven run of values
  // makes a shifted or half-loaded palette show up in the comparisons of Look.
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint8_t>(i * 7 + i / 3);
  return pal;
}

PicFileDesc SitePic() {
  PicFileDesc p;
  p.key = {3, 1, 4, 1, 5};
  p.palette = SitePalette();
  return p;
}

// The files the mains open, made by our writers, in the current folder.
void WriteGameFiles() {
  // Called again by tests that removed or cut files. A failing ASSERT_TRUE leaves this function
  // only, so the files after it are not written while the calling test goes on.
  WriteStdDrivers();
  WriteTestFonts();
  ASSERT_TRUE(WritePicFile("SITE.PIC", SitePic()));
  PicFileDesc zov;
  zov.key = {9, 2, 6};
  // Another palette than SITE.PIC's, so that the mainPal check in Look can tell which of the two
  // files MainPal came from.
  zov.palette.assign(kPicPalBytes, 1);
  ASSERT_TRUE(WritePicFile("ZOV.PIC", zov));
  PicBankDesc bank;
  // Two tiles: Look expects exactly this count in the head of the MOV0.PIC bank.
  bank.ids = {1, 2};
  bank.tiles = {std::string(256, '\x10'), std::string(256, '\x20')};
  ASSERT_TRUE(WritePicBank("MOV0.PIC", bank));
  ASSERT_TRUE(WritePicBank("FRG0.PIC", bank));
  DlgRawRec line;
  ASSERT_TRUE(MakeDlgRec({"MIREL"}, &line));
  ASSERT_TRUE(WriteDlgFile("MIREL.DLG", {{0, line}}, MakeDemoKey(1, 8)));
  ASSERT_TRUE(WriteDraFile("MIREL.DRA", {{0, MakeDraRec(0, "scene")}}, MakeDemoKey(2, 8)));
  ASSERT_TRUE(WriteMusFile("MIREL.MUS", MusDesc{}));
  // The site, event and key-list files and MIREL.DAM with its four heads.
  std::string err;
  ASSERT_TRUE(WriteGrdFile("MIREL.GRD", GrdFileDesc{}, &err)) << err;
  ASSERT_TRUE(WriteEgmFile("MIREL.EGM", EgmFileDesc{}, &err)) << err;
  ASSERT_TRUE(WriteKbdFile("MIREL.KBD", KbdFileDesc{}, &err)) << err;
  ASSERT_TRUE(WriteDamFile("MIREL.DAM", DamFileDesc{}, &err)) << err;
}

// What the chapter script found when it ran.
struct Seen {
  int mode = -1;
  VScr* vscr = nullptr;
  int16_t col = 0;
  int transp = 0;
  bool mainPal = false;  // MainPal is SITE.PIC's
  bool dac = false;      // all 256 colours are set from it (6 bits on the card)
  int16_t musAvail = 0;
  int16_t mouseOn = 0;
  bool dlg = false, dra = false, banks = false, sqn = false;
  // Stays -1 while no swap file is open, so a 0 means a file that is open and empty.
  int32_t sqnLength = -1;
  bool cycle = false;     // the colour-cycle table is built from MainPal
  bool dissolve = false;  // the dissolve order is a permutation
  bool blank = false;     // display memory all colour 0, the display on
};

// Sorts a copy and wants 0, 1, 2 and so on; a duplicate leaves a gap and fails, as 0, 1, 1, 3 does
// at index 2. The fixture zeroes DissolveOrder before a run, so a program that never fills it
// gives false here.
bool IsPermutation() {
  std::vector<int16_t> v(DissolveOrder, DissolveOrder + kDissolveClasses);
  std::sort(v.begin(), v.end());
  for (int i = 0; i < kDissolveClasses; ++i)
    if (v[i] != i) return false;
  return true;
}

// Takes its picture of the machine from inside the running script, when the start-up is done and
// the exit handlers have not yet run. What it records is compared only after the program has
// ended, since by then the files are closed again.
Seen Look() {
  Seen s;
  const std::vector<uint8_t> pal = SitePalette();
  s.mode = Machine().mode;
  s.vscr = GfxTarget.vscr;
  s.col = GetCol();
  s.transp = GfxImg.transp;
  s.mainPal = memcmp(MainPal, pal.data(), kPicPalBytes) == 0;
  s.dac = true;
  // The card keeps 6 bits a component: the stored byte 37 must be found there as 37 >> 2 = 9. One
  // wrong component makes the whole flag false.
  for (size_t i = 0; i < kPicPalBytes; ++i) s.dac = s.dac && Machine().dac[i] == pal[i] >> 2;
  s.musAvail = MusAvail;
  s.mouseOn = CurStg.MouseOn;
  // An open handle is not enough; Cod must be set as well, for this file and for the DRA file.
  s.dlg = DlgFiles.DlgFile >= 0 && DlgFiles.FileHeadDlg.Cod;
  s.dra = DlgFiles.DraFile >= 0 && DlgFiles.FileHeadDra.Cod;
  s.banks = TileBanks.mov >= 0 && TileBanks.frg >= 0 && TileBanks.movBank.head.Nelm == 2;
  s.sqn = SqnFile >= 0;
  if (s.sqn) s.sqnLength = DosSize(SqnFile);
  // Compares the first row of the table with the run of MainPal that starts at colour kCycleFirst,
  // three bytes a colour. PalCycle is zeroed between runs, so a match is this program's own work.
  s.cycle = memcmp(PalCycle.Tab[0], MainPal + 3 * kCycleFirst, 3 * kCycleCount) == 0;
  s.dissolve = IsPermutation();
  s.blank = Machine().displayOn != 0 &&
            std::all_of(Machine().vram, Machine().vram + 64000, [](uint8_t b) { return b == 0; });
  return s;
}

// The test's chapter script: what the programs' scripts do at their end.
struct ScriptPlan {
  // Counts the calls of TestScript. It does not go back to 0 by itself: a test that expects an
  // exact number assigns a new ScriptPlan before the run.
  int runs = 0;
  int16_t next = 0;
  bool handOver = true;
  bool loseFile = false;      // the state file goes away before the write
  bool blockJournal = false;  // something that is no file takes the journal's place
  bool pushScreen = false;    // writes to the swap file as a push does
  int16_t result = -1;
} g_plan;

Seen g_seen;

int16_t TestScript() {
  ++g_plan.runs;
  // Must come first: the steps below write to the swap file, change the state and may close the
  // state file.
  g_seen = Look();
  // Puts 13 bytes into the swap file, so that finding it empty after the run proves a cut at the
  // end as well as one at the start.
  if (g_plan.pushScreen && SqnFile >= 0) DosWrite(SqnFile, "pushed screen", 13);
  // A marker: reading 42 back from slot 6 proves that the state in memory was written, not the one
  // the slot held before.
  CurStg.Story = 42;
  // Closes the file but leaves its number in StgHandle, so the write of slot 6 is tried and fails
  // with a bad file descriptor.
  if (g_plan.loseFile) DosClose(StgFile.StgHandle);
  if (g_plan.blockJournal) {
    std::filesystem::remove("MIREL.STG-journal");
    // A folder under the journal's name cannot be opened for writing, so the save fails before the
    // state file is changed.
    std::filesystem::create_directory("MIREL.STG-journal");
  }
  // The comma drops the value of HandOver and returns the planned result, which lets a test show
  // that the script's result has no say in the hand-over.
  if (g_plan.handOver) return HandOver(g_plan.next, true), g_plan.result;
  return g_plan.result;
}

// Gives each test a reset machine, the exec hook, TestScript as the chapter and a full set of game
// files. Tests start from base, alter a copy, store it with WriteSlot6 and start a main with Run.
class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    ResetLibrary();
    g_started = Started{};
    g_plan = ScriptPlan{};
    g_seen = Seen{};
    SetExecHook(RecordExec);
    SetChapter(TestScript, 124);
    base = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    // Non-zero in the file, so the -K cases prove that MouseOn is worked out again at launch and
    // not carried over from slot 6.
    base.state.MouseOn = -1;
    WriteGameFiles();
  }
  void TearDown() override {
    // The hook outlives the fixture, so it is taken out here and later tests do not record into
    // g_started.
    SetExecHook(nullptr);
    ResetLibrary();
  }
  // What a run leaves behind in the process (the library keeps its music
  // driver and cursor buffers for the program's life; a failed start-up
  // leaves its files open) goes, as at the start of a new program.
  static void ResetLibrary() {
    FrameCloseAll(ChapKind::kBattle);
    ResetMusicForTest();
    ResetGfxForTest();
    ResetPaceForTest();
    FmResetForTest();
    // Both tables are cleared so that what one program built cannot make the checks of the next
    // one pass.
    memset(DissolveOrder, 0, sizeof DissolveOrder);
    memset(&PalCycle, 0, sizeof PalCycle);
    DosCloseAll();
    // The handle was closed just above; left in place, its number could come to name whichever
    // file is opened next.
    StgFile.StgHandle = -1;
  }
  // Slot 5 always gets base, and only slot 6 the caller's version. desc stays behind as a member
  // because Slot6 needs it again to read the slot back after the run.
  void WriteSlot6(const StgSlotDesc& s6) {
    desc = StgFileDesc{};
    desc.slots[5] = base;
    desc.slots[6] = s6;
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
  }
  // Puts the program name in front of the caller's words; it is VUNA.bin for every main, and so
  // the lines on the error stream begin with it whichever main ran. g_plan and g_started are not
  // reset here.
  int Run(std::vector<std::string> args, int (*mainFn)(int, char**) = ChapMain) {
    ResetLibrary();  // each run a fresh program
    args.insert(args.begin(), "VUNA.bin");
    std::vector<char*> argv = ArgvOf(args);
    return RunProgram(mainFn, static_cast<int>(args.size()), argv.data());
  }
  StgState Slot6() { return SlotAfterRun(desc, "MIREL.STG", 6); }
  StgSlotDesc base;
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(ChainTest, LaunchCheckRefusals) {
  const std::string w49(49, 'x');  // one word of 49 characters
  struct Case {
    const char* what;
    // The words after the program name. In the 50-character case MIREL, a blank and 44 letters
    // make 5 + 1 + 44 = 50, one more than the field can hold beside its NUL, so LaunchCheck
    // refuses before it opens the state file.
    std::vector<std::string> args;
    void (*damage)(StgSlotDesc&);
    // The location records the program owns, numbered from 0: with 124 of them the last is 123.
    // That is why a damaged record 124 counts only in a 125-record program, and why Location 124
    // is refused in a 124-record one.
    int16_t recs;
    // Which far allocation is to fail, counted from 1, with 0 for none. Opening the state file
    // takes the first for its key, and LaunchCheck takes the second for its scratch buffer.
    int failAlloc;
  };
  auto none = [](StgSlotDesc&) {};
  // clang-format off
  const Case cases[] = {
      {"no words", {}, none, 124, 0},
      {"the mode word alone", {"-K"}, none, 124, 0},
      {"a one-word token", {"-K", "MIREL"}, none, 124, 0},
      {"a case difference", {"-K", "MIREL", "Demo"}, none, 124, 0},
      {"an extra word", {"-K", "MIREL", "DEMO", "X"}, none, 124, 0},
      {"a rebuilt token of 50 characters", {"-K", "MIREL", std::string(44, 'D')},
       [](StgSlotDesc& s) { memset(s.state.LaunchToken, 'D', 50); memcpy(s.state.LaunchToken, "MIREL ", 6); },
       124, 0},
      {"a bad block check byte", {"-K", "MIREL", "DEMO"}, [](StgSlotDesc& s) { s.badBlockCheck = true; }, 124, 0},
      {"a bad location record", {"-K", "MIREL", "DEMO"}, [](StgSlotDesc& s) { s.badLocRecord = 3; }, 124, 0},
      {"a bad 125th record in a 125-record program", {"-K", "MIREL", "DEMO"},
       [](StgSlotDesc& s) { s.badLocRecord = 124; }, 125, 0},
      {"Location 124 in a 124-record program", {"-K", "MIREL", "DEMO"},
       [](StgSlotDesc& s) { s.state.Location = 124; }, 124, 0},
      {"a stored token with two blanks", {"-K", "MIREL", "DEMO"},
       [](StgSlotDesc& s) { strcpy(s.state.LaunchToken, "MIREL  DEMO"); }, 124, 0},
      {"a stored token with a trailing blank", {"-K", "MIREL", "DEMO"},
       [](StgSlotDesc& s) { strcpy(s.state.LaunchToken, "MIREL DEMO "); }, 124, 0},
      {"no scratch buffer", {"-K", "MIREL", "DEMO"}, none, 124, 2},  // 1: the key
      {"no memory for the key", {"-K", "MIREL", "DEMO"}, none, 124, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    StgSlotDesc s6 = base;
    c.damage(s6);
    WriteSlot6(s6);
    // The whole file is kept, so any byte that a refused launch changed, in any slot, would be
    // noticed.
    const std::string before = ReadFileBytes("MIREL.STG");
    const int live = FarLiveCount();
    // Set anew for each case, since the record count is part of the case.
    SetChapter(TestScript, c.recs);
    // Armed only after the slot is written and the count taken, and disarmed right after the run,
    // so that the failure falls on the program and not on the test's own helpers.
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(Run(c.args), 1) << c.what;
    FarFailAfter(0);
    EXPECT_EQ(g_plan.runs, 0) << c.what;
    EXPECT_EQ(g_started.calls, 0) << c.what;
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.what << ": slot 6 untouched";
    // Every way out of LaunchCheck must give back what it took: the scratch buffer as well as the
    // open state file, which the next check covers.
    EXPECT_EQ(FarLiveCount(), live) << c.what;
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  // And no state file at all.
  DosCloseAll();
  remove("MIREL.STG");
  EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}), 1);
  EXPECT_EQ(g_plan.runs, 0);
}

TEST_F(ChainTest, TokensThatMatch) {
  struct Case {
    const char* stored;
    std::vector<std::string> args;
  };
  // With MIREL and a blank in front this makes 6 + 43 = 49 characters, the longest token that
  // still leaves room for the NUL.
  const std::string w43(43, 'q');
  const Case cases[] = {
      {"MIREL DEMO", {"-K", "MIREL", "DEMO"}},
      {"A B C", {"-M", "A", "B", "C"}},
      {"ONE TWO THREE FOUR FIVE", {"-K", "ONE", "TWO", "THREE", "FOUR", "FIVE"}},
  };
  for (const Case& c : cases) {
    StgSlotDesc s6 = base;
    snprintf(s6.state.LaunchToken, 50, "%s", c.stored);
    WriteSlot6(s6);
    g_plan = ScriptPlan{};
    EXPECT_EQ(Run(c.args), 0) << c.stored;
    EXPECT_EQ(g_plan.runs, 1) << c.stored;
  }
  // 49 characters fit the field; the same text without its NUL never matches.
  StgSlotDesc s6 = base;
  snprintf(s6.state.LaunchToken, 50, "MIREL %s", w43.c_str());
  WriteSlot6(s6);
  g_plan = ScriptPlan{};
  EXPECT_EQ(Run({"-K", "MIREL", w43}), 0);
  EXPECT_EQ(g_plan.runs, 1);
  // Overwrites the NUL in the last byte of the field, so the stored token no longer ends inside
  // it.
  s6.state.LaunchToken[49] = 'q';
  WriteSlot6(s6);
  g_plan = ScriptPlan{};
  // The 50-character token already fails the length test, without a look at the file.
  EXPECT_EQ(Run({"-K", "MIREL", w43 + "q"}), 1);
  // This one has 49 characters and passes the length test, so it reaches the comparison; there
  // memchr finds no NUL in the stored field and the launch is refused before strcmp could read
  // past it.
  EXPECT_EQ(Run({"-K", "MIREL", w43}), 1);
  EXPECT_EQ(g_plan.runs, 0);
}

TEST_F(ChainTest, HandOverWritesSlot6AndStartsTheNextProgram) {
  struct Case {
    int16_t next;
    // In these cases -K and -k turn the mouse off, while -X with a mouse present goes on as -M.
    // The mouse must exist too: -M without one goes on as -K.
    const char* mode;
    uint8_t mouse;
    // From 1 on, the letter is '@' plus next: 64 + 11 = 75 is K, hence VUNK.bin for 11.
    const char* program;
    const char* modeOut;
  };
  const Case cases[] = {
      {0, "-K", 0, "BASE.bin", "-K"},  {0, "-k", 1, "BASE.bin", "-K"},  {0, "-M", 1, "BASE.bin", "-M"},
      {0, "-M", 0, "BASE.bin", "-K"},  {11, "-X", 1, "VUNK.bin", "-M"}, {15, "-K", 0, "VUNO.bin", "-K"},
      {17, "-K", 0, "VUNQ.bin", "-K"}, {1, "-K", 0, "VUNA.bin", "-K"},  {18, "-K", 0, "VUNR.bin", "-K"},
  };
  for (const Case& c : cases) {
    // Written again for every case, because the run before has stored its own state in slot 6.
    WriteSlot6(base);
    g_started = Started{};
    g_plan = ScriptPlan{};
    g_plan.next = c.next;
    g_plan.result = 0;  // the script's result does not matter
    Machine().mousePresent = c.mouse;
    EXPECT_EQ(Run({c.mode, "MIREL", "DEMO"}), 0);
    ASSERT_EQ(g_started.calls, 1) << c.next;
    EXPECT_EQ(g_started.name, c.program);
    EXPECT_EQ(g_started.words, (std::vector<std::string>{c.modeOut, "MIREL", "DEMO"})) << c.next;
    StgState s = Slot6();
    // Checked on the slot as read back from the file, so it covers what the next program's launch
    // check will meet.
    EXPECT_EQ(CheckXor(&s, kStateLen), 1) << "a fresh check byte";
    EXPECT_EQ(s.Story, 42);
    EXPECT_EQ(s.NextProg, c.next);
    EXPECT_EQ(s.MouseOn != 0, std::string(c.modeOut) == "-M");
    EXPECT_STREQ(s.LaunchToken, "MIREL DEMO");
    EXPECT_EQ(g_seen.mouseOn != 0, std::string(c.modeOut) == "-M") << c.mode << ": MouseOn while the script ran";
    EXPECT_EQ(g_started.mode, 0x13) << "the picture stays for the next program";
    EXPECT_EQ(g_started.musicFd, -1) << "the music is closed before the next program starts";
    EXPECT_EQ(DosOpenCount(), 0);
  }
}

TEST_F(ChainTest, NothingStarts) {
  struct Case {
    const char* what;
    bool handOver;
    // The odd rows are character codes less 64: a backslash gives 92 - 64 = 28, past the last
    // program, and a slash gives 47 - 64 = -17. A negative value keeps exit code 0, while one that
    // is too large ends with 1.
    int16_t next;
    bool loseFile;
    int exitCode;
    const char* line;  // the line on the error stream ("" none)
    // Last and with a default, so that the rows which do not need it can leave it out.
    bool blockJournal = false;
  };
  const Case cases[] = {
      {"ChainFlag 0", false, 0, false, 0, ""},
      {"a negative NextProg", true, -1, false, 0, "VUNA.bin: the state's NextProg is -1: no program is started"},
      {"NextProg past R, no program of the game", true, 19, false, 1,
       "VUNA.bin: the state's NextProg 19 names no program of the game; nothing is started"},
      {"NextProg Z", true, 26, false, 1, "VUNA.bin: the state's NextProg 26 names no program"},
      {"NextProg past Z", true, 27, false, 1, "VUNA.bin: the state's NextProg 27 names no program"},
      {"NextProg naming a backslash", true, 0x5C - 0x40, false, 1, "VUNA.bin: the state's NextProg 28 names"},
      {"NextProg naming a slash (negative)", true, 0x2F - 0x40, false, 0,
       "VUNA.bin: the state's NextProg is -17: no program is started"},
      {"slot 6 could not be written", true, 0, true, 1,
       "VUNA.bin: MIREL.STG: slot 6 cannot be written: Bad file descriptor; nothing is started"},
      {"slot 6's journal could not be written", true, 0, false, 1,
       "VUNA.bin: MIREL.STG: slot 6 cannot be written: Is a directory; nothing is started", true},
  };
  for (const Case& c : cases) {
    WriteSlot6(base);
    g_started = Started{};
    g_plan = ScriptPlan{};
    g_plan.handOver = c.handOver;
    g_plan.next = c.next;
    g_plan.loseFile = c.loseFile;
    g_plan.blockJournal = c.blockJournal;
    const std::string before = ReadFileBytes("MIREL.STG");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}), c.exitCode) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    // Looks for line at position 0 only, so a row may give just the beginning of the message.
    EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.what << ": " << err;
    // An empty line would match any text above; this makes sure that nothing at all was said in
    // that case.
    EXPECT_EQ(err.empty(), !*c.line) << c.what << ": " << err;
    EXPECT_EQ(g_plan.runs, 1) << c.what;
    EXPECT_EQ(g_started.calls, 0) << c.what;
    // The program ends in text mode when the script handed nothing over or slot 6 could not be
    // written. A NextProg that starts nothing is found out later, in the exit handler, and the
    // picture mode stays.
    EXPECT_EQ(FrameEndsInText(), !c.handOver || c.loseFile || c.blockJournal) << c.what;
    EXPECT_EQ(Machine().mode, FrameEndsInText() ? 3 : 0x13) << c.what;
    EXPECT_EQ(Music.fd, -1) << c.what;
    // failLine holds the same message without its line end, which is added back here for the
    // comparison.
    EXPECT_EQ(std::string(Machine().failLine) + (*c.line ? "\n" : ""), err) << c.what << ": the window's copy";
    if (c.loseFile || c.blockJournal) {
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.what << ": the file stays whole";
    }
    // Takes away the folder a blockJournal row made; left in place, it would make the save of a
    // later row fail too.
    std::filesystem::remove("MIREL.STG-journal");
    StgFile.StgHandle = -1;
  }
  char name[20];
  // The room is tested before the number is looked up, so even program 0 is refused with fewer
  // than 20 bytes.
  EXPECT_FALSE(NextProgName(0, name, 8)) << "room for 20 bytes";
}

// A main with the kind that decides what it is expected to open. The tests below derive their
// expectations from kind, so a new main needs just a row in kMains.
struct MainKind {
  const char* name;
  int (*mainFn)(int, char**);
  ChapKind kind;
};
const MainKind kMains[] = {
    {"ChapMain", ChapMain, ChapKind::kBattle},
    {"StoryMain", StoryMain, ChapKind::kStory},
    {"StoryMain2", StoryMain2, ChapKind::kStory},
    {"CutMain", CutMain, ChapKind::kEnding},
};

TEST_F(ChainTest, EveryMainRunsTheScriptOnceOnAReadyMachine) {
  for (const MainKind& m : kMains) {
    const bool battle = m.kind == ChapKind::kBattle;
    const bool ending = m.kind == ChapKind::kEnding;
    WriteSlot6(base);
    // A swap file left by an earlier run is cut before the script runs.
    WriteFileBytes("MIREL.SQN", "left from before");
    // The other kinds begin without a swap file, so one found after the run would have been made
    // by the program.
    if (!battle) remove("MIREL.SQN");
    if (ending) {
      // The ending programs open no tile banks, no DRA file, no site files.
      for (const char* f : {"MOV0.PIC", "FRG0.PIC", "MIREL.DRA", "MIREL.GRD", "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
        remove(f);
    }
    g_plan = ScriptPlan{};
    // Asks for the push in every kind; TestScript skips it when no swap file is open.
    g_plan.pushScreen = true;
    g_started = Started{};
    Machine().mousePresent = 1;
    ResetLibrary();
    // Read after a reset, as Run will make one too, so this is the selection the program finds at
    // its start and has to put back.
    const VScr* before = GfxTarget.vscr;
    EXPECT_EQ(Run({"-M", "MIREL", "DEMO"}, m.mainFn), 0) << m.name;
    EXPECT_EQ(g_plan.runs, 1) << m.name;
    EXPECT_EQ(g_started.calls, 1) << m.name;
    const Seen& s = g_seen;
    EXPECT_EQ(s.mode, 0x13) << m.name;
    EXPECT_EQ(s.vscr, &PageB) << m.name << ": page B's record is the virtual screen";
    EXPECT_EQ(s.col, 96) << m.name;
    EXPECT_EQ(s.transp, 255) << m.name;
    EXPECT_TRUE(s.mainPal) << m.name;
    EXPECT_TRUE(s.dac) << m.name;
    EXPECT_EQ(s.musAvail, 0) << m.name << ": no card";
    EXPECT_NE(s.mouseOn, 0) << m.name;
    EXPECT_TRUE(s.dlg) << m.name;
    EXPECT_EQ(s.dra, !ending) << m.name;
    EXPECT_EQ(s.banks, !ending) << m.name;
    EXPECT_EQ(s.sqn, battle) << m.name;
    if (battle) {
      // The 16 bytes left from before are gone when the script looks, and its own push comes only
      // after that look.
      EXPECT_EQ(s.sqnLength, 0) << m.name;
    }
    EXPECT_EQ(s.cycle, !ending) << m.name;
    EXPECT_EQ(s.dissolve, battle) << m.name;
    // Closed again, the selection back as it was.
    EXPECT_EQ(DosOpenCount(), 0) << m.name << ": main closes what it opened";
    EXPECT_EQ(GfxTarget.vscr, before) << m.name;
    EXPECT_EQ(fs::exists("MIREL.SQN"), battle) << m.name;
    if (battle) {
      EXPECT_EQ(fs::file_size("MIREL.SQN"), 0u) << m.name << ": cut to length 0";
    }
    // The library's own process-long blocks aside, nothing stays allocated.
    ResetMusicForTest();
    ResetGfxForTest();
    // Compared with 0 and not with an earlier count, which holds only because the two resets above
    // have freed the library's own blocks.
    EXPECT_EQ(FarLiveCount(), 0) << m.name;
    WriteGameFiles();
  }
}

TEST_F(ChainTest, TheModeSetClearsWhatTheLastProgramLeft) {
  // The program before ended on a picture faded to black, or with the
  // display switched off, still in mode 19: the mode set clears display
  // memory, so the main palette brings back none of the old picture.
  for (const MainKind& m : kMains) {
    for (bool displayOff : {false, true}) {
      WriteSlot6(base);
      if (m.kind == ChapKind::kEnding) {
        // The ending programs must come up without these files, so they are gone before the run
        // and written again after it.
        remove("MOV0.PIC");
        remove("FRG0.PIC");
        remove("MIREL.DRA");
      }
      g_plan = ScriptPlan{};
      MachineState& mc = Machine();
      mc.mode = 0x13;
      // Gives values from 1 to 251 and never 0 (i = 250 gives 251, i = 251 gives 1 again), so a
      // single byte that survives the mode set makes blank false.
      for (int i = 0; i < 64000; ++i) mc.vram[i] = static_cast<uint8_t>(i % 251 + 1);
      memset(mc.dac, 0, sizeof mc.dac);
      mc.displayOn = displayOff ? 0 : 1;
      EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}, m.mainFn), 0) << m.name;
      // blank also wants the display on, so in the display-off round it shows that the start-up
      // switched it on again.
      EXPECT_TRUE(g_seen.blank) << m.name << (displayOff ? ", display off" : ", faded to black");
      EXPECT_TRUE(g_seen.dac) << m.name;
      WriteGameFiles();
    }
  }
}

TEST_F(ChainTest, MusicWithAndWithoutACard) {
  struct Case {
    const char* what;
    bool card;
    int mus;  // 0 missing, 1 the writer's file, 2 a damaged head
    int exitCode;
  };
  // The music file matters only when there is a card: without one, a missing or damaged file still
  // lets the program run, while with one either of them stops it with exit code 1.
  const Case cases[] = {
      {"no card, the music file there", false, 1, 0}, {"no card, no music file", false, 0, 0},
      {"no card, a damaged music file", false, 2, 0}, {"a card and the music file", true, 1, 0},
      {"a card and no music file", true, 0, 1},       {"a card and a damaged music file", true, 2, 1},
  };
  for (const MainKind& m : kMains) {
    for (const Case& c : cases) {
      const std::string what = std::string(m.name) + ", " + c.what;
      const std::string mus = MusFileBytes(MusDesc{});
      remove("MIREL.MUS");
      if (c.mus == 1) WriteFileBytes("MIREL.MUS", mus);
      if (c.mus == 2) WriteFileBytes("MIREL.MUS", mus.substr(0, 20));
      WriteSlot6(base);
      const std::string before = ReadFileBytes("MIREL.STG");
      g_plan = ScriptPlan{};
      g_started = Started{};
      g_seen = Seen{};
      ResetLibrary();
      // ResetLibrary includes FmResetForTest, so the card is set after it. RunProgram is called
      // directly below because Run would make that reset a second time.
      FmSetPresentForTest(c.card);
      // Run() resets the library, not the card.
      std::vector<std::string> args = {"VUNA.bin", "-K", "MIREL", "DEMO"};
      std::vector<char*> argv = ArgvOf(args);
      EXPECT_EQ(RunProgram(m.mainFn, 4, argv.data()), c.exitCode) << what;
      // A failed start-up ends before the script, so nothing is handed over, no program starts and
      // the display is back in text mode.
      EXPECT_EQ(g_plan.runs, c.exitCode == 0 ? 1 : 0) << what;
      EXPECT_EQ(Machine().mode, c.exitCode == 0 ? 0x13 : 3) << what;
      EXPECT_EQ(g_started.calls, c.exitCode == 0 ? 1 : 0) << what;
      if (c.exitCode == 0) {
        EXPECT_EQ(g_seen.musAvail != 0, c.card) << what;
        EXPECT_EQ(Music.fd, -1) << what << ": closed by the sound handler";
      } else {
        EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << what;
      }
    }
  }
}

TEST_F(ChainTest, AMissingOrDamagedFileStopsTheStartUp) {
  struct Case {
    const char* file;
    bool damaged;   // cut short instead of removed
    bool inEnding;  // the ending programs open it too
    int modeAfter;  // the display when the program has ended
  };
  const Case cases[] = {
      {"VGA328.DRV", false, true, 3}, {"ADLIB.DRV", false, true, 3},  {"ASC8X14.FON", false, true, 3},
      {"CHIN16.FON", false, true, 3}, {"SITE.PIC", false, true, 3},   {"SITE.PIC", true, true, 3},
      {"ZOV.PIC", false, true, 3},    {"MOV0.PIC", false, false, 3},  {"FRG0.PIC", false, false, 3},
      {"FRG0.PIC", true, false, 3},   {"MIREL.DLG", false, true, 3},  {"MIREL.DLG", true, true, 3},
      {"MIREL.DRA", false, false, 3}, {"MIREL.GRD", false, false, 3}, {"MIREL.GRD", true, false, 3},
      {"MIREL.EGM", false, false, 3}, {"MIREL.KBD", false, false, 3}, {"MIREL.KBD", true, false, 3},
      {"MIREL.DAM", false, false, 3}, {"MIREL.DAM", true, false, 3},
  };
  for (const MainKind& m : kMains) {
    for (const Case& c : cases) {
      // The ending programs do not open this file, so its loss could not stop them.
      if (m.kind == ChapKind::kEnding && !c.inEnding) continue;
      const std::string what = std::string(m.name) + ", " + c.file + (c.damaged ? " cut short" : " missing");
      // Restores the file that the last round removed or cut, so that exactly one file is bad in
      // each round.
      WriteGameFiles();
      if (c.damaged) {
        // What is left: less than the head and key the opener reads.
        const std::string bytes = ReadFileBytes(c.file);
        WriteFileBytes(c.file, bytes.substr(0, std::string(c.file) == "SITE.PIC" ? 40 : 20));
      } else {
        remove(c.file);
      }
      WriteSlot6(base);
      const std::string before = ReadFileBytes("MIREL.STG");
      g_plan = ScriptPlan{};
      g_started = Started{};
      testing::internal::CaptureStderr();
      EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}, m.mainFn), 1) << what;
      // One line says why: the program, the file and what the host or the
      // reader found.
      const std::string err = testing::internal::GetCapturedStderr();
      const std::string cause = c.damaged ? ": the file is damaged or cut short\n" : ": No such file or directory\n";
      EXPECT_EQ(err.rfind(std::string("VUNA.bin: ") + c.file + ": ", 0), 0u) << what << ": " << err;
      // The size is compared first because the subtraction is unsigned: with a text shorter than
      // cause it would wrap round to a huge position.
      EXPECT_TRUE(err.size() > cause.size() && err.compare(err.size() - cause.size(), cause.size(), cause) == 0)
          << what << ": " << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
      EXPECT_EQ(g_plan.runs, 0) << what;
      EXPECT_EQ(g_started.calls, 0) << what;
      EXPECT_EQ(Machine().mode, c.modeAfter) << what;
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << what << ": slot 6 untouched";
      // Holds for the battle main too: no swap file is left when another file fails.
      EXPECT_FALSE(fs::exists("MIREL.SQN")) << what;
    }
  }
  // The swap file cannot be made: the battle chapter stops; the others do
  // not need it.
  WriteGameFiles();
  // A folder with the swap file's name keeps the file from being created, while every other game
  // file is whole.
  fs::create_directory("MIREL.SQN");
  for (const MainKind& m : kMains) {
    WriteSlot6(base);
    g_plan = ScriptPlan{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}, m.mainFn), m.kind == ChapKind::kBattle ? 1 : 0) << m.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, m.kind == ChapKind::kBattle
                       ? "VUNA.bin: MIREL.SQN: the screen swap file cannot be made: Is a directory\n"
                       : "")
        << m.name;
    EXPECT_EQ(g_plan.runs, m.kind == ChapKind::kBattle ? 0 : 1) << m.name;
  }
}

}  // namespace

// Each step of a script that cannot be made once the script has begun ends
// the program with exit code 1 and one line that names what failed: the
// site's walk, a battle's set-up, the retry menu, a scene.
int16_t Refused(int16_t) { return 0; }
// 0 means failure and -1 success in these function slots. The name RefusedNow itself appears in
// the line expected for a failed scene, so renaming it means changing that text as well.
int16_t RefusedNow() { return 0; }
int16_t Accepted() { return -1; }
void Nothing() {}

TEST(ScriptFailedDeathTest, EachFailedStepEndsTheProgramWithItsLine) {
  // Static, because the steps below are lambdas turned into plain function pointers: they can
  // capture nothing, but may use static objects.
  static const SiteKind kNoSite = {Refused, Nothing};
  static const FightKind kNoBattle = {RefusedNow, Accepted, Accepted};
  // The first two slots succeed, so the loop gets past the set-up and the battle and fails only at
  // the retry menu.
  static const FightKind kNoRetryMenu = {Accepted, Accepted, RefusedNow};
  struct Case {
    const char* what;
    void (*step)();
    const char* line;
  };
  // The expected lines are regular expressions, hence the escaped brackets; the anchors at both
  // ends allow no second line of output.
  const Case cases[] = {
      {"a site", [] { SiteWalk(kNoSite, 4); }, "^VUNA.bin: MIREL.GRD: site 3: cannot be set up\n$"},
      {"a battle", [] { FightLoop(9, 0, true, kNoBattle); },
       "^VUNA.bin: MIREL.DAM: battle 9 at location 17: the battle cannot be set up\n$"},
      {"the retry menu", [] { FightLoop(9, 0, true, kNoRetryMenu); },
       "^VUNA.bin: MIREL.DAM: battle 9 at location 17: the retry menu cannot be set up\n$"},
      {"a scene", [] { SCENE_OR_FAIL(RefusedNow); },
       "^VUNA.bin: scene RefusedNow did not load \\(a record, a picture or the work pages\\)\n$"},
  };
  for (const Case& c : cases) {
    // The steps run in a child process, so neither its end nor the state set up here reaches the
    // test process or the next case. The location 17 and site 3 set here are the numbers the
    // expected lines name.
    EXPECT_EXIT(
        {
          SayWhyStart("VUNA.bin");
          DosClearFail();
          CurStg.Site = 3;
          CurStg.Location = 17;
          CurStg.Hp = 0;  // the hero has fallen: the retry is offered
          HpReserve = HpQuarter = 0;
          ChainFlag = -1;
          c.step();
        },
        testing::ExitedWithCode(1), c.line)
        << c.what;
  }
}

// A battle chapter walks the demo data's bandits' ford: the start-up opens
// the site files, the script loads site 34 with key list 4 (the site menu
// too), walks it, and the walk ends at the battle event of the win flag.
struct WalkSeen {
  // The start values are ones that a successful walk does not leave, so a script that stopped
  // early cannot pass for one that met its battle.
  int16_t loaded = 0, ran = 0;
  bool met = false;
  int16_t battle = -1, view = -1, heroX = -1;
} g_walk;

int16_t WalkScript() {
  g_walk.loaded = LoadSite(4);
  // Leaves without HandOver, so ChainFlag stays 0 and no next program is started; the test then
  // fails on loaded as well as on the call count.
  if (!g_walk.loaded) return 0;
  g_walk.ran = RunSite();
  // This and the values below are read while the site is still loaded, ahead of FreeSite.
  g_walk.met = PendingEvt != nullptr;
  g_walk.battle = BattleNo;
  g_walk.view = BattleView;
  g_walk.heroX = CurStg.HeroX;
  FreeSite();
  return HandOver(0, true);
}

TEST_F(ChainTest, ABattleChapterWalksADemoSiteToItsBattle) {
  // An empty read counts as demo data that is not there, and the test is then skipped, not failed.
  if (ReadFileBytes(std::string(GAME_DIR) + "/MIREL.GRD").empty()) GTEST_SKIP() << "no site files built yet";
  // These replace the small files the fixture wrote under the same names; the dialogue, scene and
  // music files stay the fixture's.
  for (const char* f :
       {"SITE.PIC", "ZOV.PIC", "MOV0.PIC", "FRG0.PIC", "MIREL.GRD", "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
    WriteFileBytes(f, ReadFileBytes(std::string(GAME_DIR) + "/" + f));
  // Location 34 in story 13 is the state in which the battle1 script plays its branch with key
  // list 4, battle 7 and win flag 690; the numbers expected below are those of that branch.
  StgSlotDesc s6 = MakeStgSlot(34, 13, 0, "MIREL DEMO");
  s6.state.Site = 34;
  s6.state.HeroX = 3;
  s6.state.HeroY = 5;
  s6.state.LastMove = 0x00F0;
  s6.locs[34].Flag[0] = 1;  // the win flag 690
  WriteSlot6(s6);
  SetChapter(WalkScript, 124);
  g_walk = WalkSeen{};
  EXPECT_EQ(Run({"-K", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(g_walk.loaded, -1);
  EXPECT_EQ(g_walk.ran, -1);
  EXPECT_TRUE(g_walk.met);
  EXPECT_EQ(g_walk.battle, 7);
  EXPECT_EQ(g_walk.view, 7);
  // HeroX was set to 3 above, so 8 shows that the walk really moved the hero before the event was
  // met.
  EXPECT_EQ(g_walk.heroX, 8);
  EXPECT_EQ(g_started.calls, 1);
}
