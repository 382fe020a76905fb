// The launcher in the process on the game folder's own data: start-up and
// its failures, the introduction cut short by Esc, the end without a chain,
// and the exit handler's chain from a loaded slot.
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chapters/frame/chain.h"
#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/fm.h"
#include "platform/inputscript.h"
#include "platform/keyboard.h"
#include "platform/keywords.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

namespace fs = std::filesystem;

struct Started {
  int calls = 0;
  std::string name;
  std::vector<std::string> words;
  int result = -1;  // what the start gives back: -1 fails, 0 started
} g_started;

int RecordExec(const char* name, int argc, const char* const* argv) {
  ++g_started.calls;
  g_started.name = name;
  g_started.words.assign(argv + 1, argv + argc);
  return g_started.result;
}

int g_frames = 0;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "SITE.PIC",
                          "ZOV.PIC", "TESK.PIC", "MIREL.DLG", "MIREL.DRA", "MIREL.DAM"})
      fs::copy_file(std::string(GAME_DIR) + "/" + f, f, fs::copy_options::overwrite_existing);
    desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    desc.slots[6] = desc.slots[5];
    desc.slots[2] = MakeStgSlot(40, 9, 0, "MIREL DEMO");
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    g_started = Started{};
    g_frames = 0;
    SetExecHook(RecordExec);
    SceneFrameHook = [] { ++g_frames; };
  }
  void TearDown() override {
    SceneFrameHook = nullptr;
    SetExecHook(nullptr);
    Reset();
  }
  static void Reset() {
    ResetMusicForTest();
    ResetGfxForTest();
    ResetPaceForTest();
    FmResetForTest();
    FreeAni();
    // What the launcher leaves for the process exit to close.
    CloseStgFile();
    ClosePic(PicFiles.site, &PicFiles.siteHead);
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    ClosePic(Launcher.Tesk, &Launcher.TeskHead);
    PicFiles.site = PicFiles.zov = Launcher.Tesk = -1;
    for (FileHead* h : {&DlgFiles.FileHeadDlg, &DlgFiles.FileHeadDra}) FreeCod(h);
    CloseDamFile();
    DosCloseAll();
    StgFile.StgHandle = -1;
    DlgFiles.DlgFile = DlgFiles.DraFile = -1;
    ChainFlag = 0;
    InputResetForTest();
  }
  // Runs the launcher; an Esc at the title menu (long after any
  // introduction) leaves it, after the keys of `script` ("<ms> key <name>").
  int Run(std::vector<std::string> args, std::string script = "") {
    Reset();
    std::string err;
    EXPECT_TRUE(InputScriptSetText(script + "3000000 key esc\n", &err)) << err;
    args.insert(args.begin(), "MIREL.bin");
    std::vector<char*> argv = ArgvOf(args);
    InitStgTailSize();
    return RunProgram(LauncherMain, static_cast<int>(args.size()), argv.data());
  }
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(LauncherTest, StartUpAndTheEndWithoutAChain) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool mouse;
    const char* missing;  // a file taken away first
    int exitCode;
    int16_t mouseOn;
    const char* line = "";  // on the error stream
    bool noTitleMenu = false;  // a MIREL.DAM without the title menu's record
    bool fewPictures = false;  // a ZOV.PIC of one picture
  } cases[] = {
      {"-k", {"-k"}, true, nullptr, 0, 0},
      {"-K", {"-K"}, true, nullptr, 0, 0},
      {"no argument, a mouse", {}, true, nullptr, 0, -1},
      {"another word, no mouse", {"-M"}, false, nullptr, 0, 0},
      {"no MIREL.DRA", {"-K"}, false, "MIREL.DRA", 1, 0,
       "MIREL.bin: MIREL.DRA: cannot be opened as a record file: No such file or directory\n"},
      {"no MIREL.DAM", {"-K"}, false, "MIREL.DAM", 1, 0,
       "MIREL.bin: MIREL.DAM: the menu records cannot be read: No such file or directory\n"},
      {"no TESK.PIC", {"-K"}, false, "TESK.PIC", 1, 0,
       "MIREL.bin: TESK.PIC: cannot be opened as a picture file: No such file or directory\n"},
      {"no title menu", {"-K"}, false, nullptr, 1, 0,
       "MIREL.bin: MIREL.DAM: the title menu's record cannot be read: the file is damaged or cut short\n", true},
      {"no pictures for the introduction", {"-K"}, false, nullptr, 1, 0,
       "MIREL.bin: ZOV.PIC: the introduction cannot be played (a record, a picture or the work pages): "
       "the file is damaged or cut short\n",
       false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.missing) fs::remove(c.missing);
    if (c.noTitleMenu) {
      std::string error;
      ASSERT_TRUE(WriteDamFile("MIREL.DAM", DamFileDesc{}, &error)) << error;
    }
    if (c.fewPictures) {
      PicFileDesc zov;
      zov.key = {7, 7, 7};
      PicEntry one;
      one.img.w = one.img.h = 4;
      one.img.pix.assign(16, 5);
      zov.images = {one};
      ASSERT_TRUE(WritePicFile("ZOV.PIC", zov));
    }
    Machine().mousePresent = c.mouse;
    const std::string before = ReadFileBytes("MIREL.STG");
    testing::internal::CaptureStderr();
    const int code = Run(c.args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
    EXPECT_EQ(code, c.exitCode) << c.what;
    if (c.noTitleMenu) {
      // The launcher's own blocks for its life (music, cursor) and the
      // state file left for the exit handler aside, what the start-up and
      // the title made is given back.
      CloseStgFile();
      ResetMusicForTest();
      ResetGfxForTest();
      EXPECT_EQ(FarLiveCount(), 0) << c.what;
    }
    EXPECT_EQ(g_started.calls, 0) << c.what << ": the title menu was left, nothing starts";
    EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.what << ": no tail block written";
    EXPECT_EQ(Machine().mode, 3) << c.what << ": text mode again";
    if (c.exitCode == 0) {
      EXPECT_EQ(CurStg.MouseOn != 0, c.mouseOn != 0) << c.what;
      EXPECT_EQ(MusAvail, 0) << "no card: the launcher runs silent";
      EXPECT_EQ(DosSize(DosOpen("MIREL.SQN", kOpenRead)), 0);
    }
    TearDown();
  }
}

TEST_F(LauncherTest, EscAfterAScene) {
  ASSERT_EQ(Run({"-K"}), 0);
  const int whole = g_frames;
  struct Case {
    const char* script;
    const char* what;
  } cases[] = {{"100 key esc\n", "Esc ends the introduction after scene 1"},
               {"100 key a\n200 key esc\n", "a key before it is dropped, Esc ends it one scene later"}};
  int frames[2];
  for (int k = 0; k < 2; ++k) {
    SetUp();
    EXPECT_EQ(Run({"-K"}, cases[k].script), 0) << cases[k].what;
    frames[k] = g_frames;
    TearDown();
  }
  EXPECT_LT(frames[0], frames[1]);
  EXPECT_LT(frames[1], whole / 4);
}

TEST_F(LauncherTest, TheChainFromALoadedSlot) {
  struct Case {
    const char* what;
    int16_t next;
    int16_t choice;      // InputModeChoice
    int16_t slotMouse;   // MouseOn in the loaded slot
    bool mouse;          // a mouse driver answers
    const char* token;
    int startResult;
    const char* program;  // nullptr: nothing starts
    const char* mode;
    int lateExit;
    const char* line;  // on the error stream
    bool loseFile = false;  // the new game's write of slot 6 fails: the file went away
  } cases[] = {
      {"BASE, keep the slot's mouse", 0, 2, -1, false, "MIREL DEMO", 0, "BASE.bin", "-M", 0, ""},
      {"keyboard chosen", 0, 0, -1, true, "MIREL DEMO", 0, "BASE.bin", "-K", 0, ""},
      {"mouse chosen, none answers", 0, 1, 0, false, "MIREL DEMO", 0, "BASE.bin", "-K", 0, ""},
      {"mouse chosen, a mouse", 11, 1, 0, true, "MIREL DEMO", 0, "VUNK.bin", "-M", 0, ""},
      {"a negative NextProg", -1, 2, 0, false, "MIREL DEMO", 0, nullptr, "", 0,
       "MIREL.bin: the state's NextProg is -1: no program is started\n"},
      {"a one-word token", 0, 2, 0, false, "MIREL", 0, nullptr, "", 1,
       "MIREL.bin: MIREL.STG: the loaded game holds no launch token of two words; BASE.bin is not started\n"},
      {"the start fails", 0, 2, 0, false, "MIREL DEMO", -1, "BASE.bin", "-K", 1,
       "MIREL.bin: BASE.bin: the next program cannot be started\n"},
      {"slot 6 could not be written", 0, 2, 0, false, "MIREL DEMO", 0, nullptr, "", 1,
       "MIREL.bin: MIREL.STG: slot 6 cannot be written: Bad file descriptor; nothing is started\n", true},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(Run({"-K"}), 0);
    // What a load in the title menu leaves: the slot's state, ChainFlag set.
    CloseStgFile();  // the run left it open for its exit handler
    ASSERT_TRUE(OpenStgFile());
    CurStg = desc.slots[2].state;
    CurStg.NextProg = c.next;
    CurStg.MouseOn = c.slotMouse;
    memset(CurStg.LaunchToken, 0, sizeof CurStg.LaunchToken);
    strcpy(CurStg.LaunchToken, c.token);
    ChainFlag = -1;
    Launcher.InputModeChoice = c.choice;
    Machine().mousePresent = c.mouse;
    g_started = Started{};
    g_started.result = c.startResult;
    const std::string before = ReadFileBytes("MIREL.STG");
    DosSetLateExitCode(0);
    SayWhyStart("MIREL.bin");
    if (c.loseFile) {
      DosClose(StgFile.StgHandle);
      EXPECT_EQ(WriteWorkSlot(CurStg.Location), 0) << c.what;
    }
    testing::internal::CaptureStderr();
    TitleChainNext();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
    EXPECT_EQ(g_started.calls, c.program ? 1 : 0) << c.what;
    if (c.program) {
      EXPECT_EQ(g_started.name, c.program) << c.what;
      EXPECT_EQ(g_started.words, (std::vector<std::string>{c.mode, "MIREL", "DEMO"})) << c.what;
    }
    EXPECT_EQ(DosLateExitCode(), c.lateExit) << c.what;
    const std::string after = ReadFileBytes("MIREL.STG");
    if (c.next < 0 || c.loseFile) {
      EXPECT_EQ(after, before) << c.what << ": no tail block";
    } else {
      ASSERT_EQ(after.size(), before.size());
      // The tail: the word -1 and 21 zeros, keyed from the key's start.
      std::string tail = after.substr(after.size() - 23);
      for (size_t i = 0; i < 23; ++i)
        EXPECT_EQ(static_cast<uint8_t>(tail[i]) ^ desc.key[i % desc.key.size()], i < 2 ? 0xFF : 0) << i;
      EXPECT_EQ(after.substr(0, after.size() - 23), before.substr(0, before.size() - 23)) << "the slots untouched";
    }
    TearDown();
  }
}

// A save slot is outside input: its NextProg is started only when it names
// BASE.bin or one of the chapters VUNA to VUNR; any other value is told on
// the text screen, starts nothing and ends the launcher with exit code 1.
TEST_F(LauncherTest, ASavedGameStartsOnlyAProgramOfTheGame) {
  struct Case {
    int16_t next;
    const char* program;  // nullptr: refused
  } cases[] = {
      {0, "BASE.bin"}, {1, "VUNA.bin"}, {11, "VUNK.bin"}, {18, "VUNR.bin"},
      {19, nullptr},   {26, nullptr},   {27, nullptr},    {32767, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    desc.slots[2] = MakeStgSlot(40, 9, c.next, "MIREL DEMO");
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    ASSERT_EQ(Run({"-K"}), 0);
    // The load in the title menu: slot 2 from the file, ChainFlag set.
    CloseStgFile();  // the run left it open for its exit handler
    ASSERT_TRUE(OpenStgFile());
    std::vector<uint8_t> scratch(kSlotScratch);
    SetImgBuf(scratch.data(), static_cast<uint32_t>(scratch.size()));
    ASSERT_EQ(LoadStgSlot(2), -1) << c.next;
    SetImgBuf(nullptr, 0);
    ASSERT_EQ(CurStg.NextProg, c.next);
    ChainFlag = -1;
    Launcher.InputModeChoice = 2;
    g_started = Started{};
    g_started.result = 0;
    DosSetLateExitCode(0);
    SayWhyStart("MIREL.bin");
    testing::internal::CaptureStdout();
    TitleChainNext();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(SaidWhy(), c.program ? std::string()
                                   : "MIREL.bin: MIREL.STG: the loaded game's NextProg " + std::to_string(c.next) +
                                         " names no program of the game; nothing is started")
        << c.next;
    const bool refused = out.find("The saved game names no program of this game; nothing is started.") !=
                         std::string::npos;
    EXPECT_EQ(g_started.calls, c.program ? 1 : 0) << c.next;
    if (c.program) {
      EXPECT_EQ(g_started.name, c.program) << c.next;
    }
    EXPECT_EQ(refused, c.program == nullptr) << c.next << ": " << out;
    EXPECT_EQ(DosLateExitCode(), c.program ? 0 : 1) << c.next;
    if (!c.program) {
      EXPECT_EQ(Machine().mode, 3) << c.next << ": the text screen";
    }
    TearDown();
  }
}

TEST_F(LauncherTest, TheTailBlockAndTheWorkSlotRefuseWhatDoesNotFit) {
  ASSERT_EQ(Run({"-K"}), 0);
  CloseStgFile();  // the run left it open for its exit handler
  ASSERT_TRUE(OpenStgFile());
  EXPECT_EQ(WriteStgTail(), -1) << "a file with room for the block";
  // A file that ends with its last slot has no room for the block.
  const std::string whole = ReadFileBytes("MIREL.STG");
  DosTruncate(StgFile.StgHandle, static_cast<uint32_t>(whole.size() - 23));
  const std::string cut = ReadFileBytes("MIREL.STG");
  EXPECT_EQ(WriteStgTail(), 0);
  EXPECT_EQ(ReadFileBytes("MIREL.STG"), cut);
  for (int16_t loc : {-1, 124, 125, 300}) EXPECT_EQ(WriteWorkSlot(loc), 0) << loc;
  CurStg = desc.slots[2].state;
  CurStg.GameMode = 1;
  EXPECT_EQ(WriteWorkSlot(CurStg.Location), -1);
  CloseStgFile();
  EXPECT_EQ(SlotAfterRun(desc, "MIREL.STG", 6).GameMode, 1);
  EXPECT_EQ(TitleLoadDra(-1), nullptr);
}

}  // namespace
