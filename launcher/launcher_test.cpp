// The launcher in the process on the game folder's own data: start-up and
// its failures, the introduction cut short by Esc, the end without a chain,
// and the exit handler's chain from a loaded slot.
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chapters/frame/chain.h"
#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/scene/dlg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/talk.h"
#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "gfxlib/palette.h"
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
#include "tools/writers/big5.h"
#include "tools/writers/dlg.h"

namespace {

namespace fs = std::filesystem;

// What RecordExec was handed at the last start, and the result it gives back. A fresh Started has
// result -1, a failing start, so a test that wants a successful one has to set it.
struct Started {
  int calls = 0;
  std::string name;
  std::vector<std::string> words;
  int result = -1;  // what the start gives back: -1 fails, 0 started
} g_started;

// Takes the place of a program start. argv[0] is left out of words, so "-K MIREL DEMO" gives three
// words; argc must be at least 1.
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
    for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "SITE.PIC", "ZOV.PIC",
                          "TESK.PIC", "MIREL.DLG", "MIREL.DRA", "MIREL.DAM"})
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
  // clang-format off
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
  // clang-format on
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
  // The runs are compared with each other, not with fixed counts. With whole at 400, for example,
  // the later Esc must end the run in under 100 frames.
  EXPECT_LT(frames[0], frames[1]);
  EXPECT_LT(frames[1], whole / 4);
}

// What the opening talk's captions were drawn in: the colours of the pixels
// of the caption strip that neither work page holds (the glyphs), as the
// frames in the main palette (not fading) show them.
struct CaptionInk {
  int frames = 0;                        // frames with a caption on them
  std::set<int> colours;                 // palette entries of the glyphs
  std::set<std::array<uint8_t, 3>> rgb;  // what the player saw of them
} g_ink;

void LookAtTheCaption() {
  if (!Launcher.OpeningFlag || !AniReady()) return;
  const MachineState& m = Machine();
  uint8_t shown[768];
  GetPal(shown, 256, 0);
  if (memcmp(shown, MainPal, sizeof shown) != 0) return;
  bool any = false;
  for (int y = kCaptionY; y < kCaptionY + kCaptionH; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t c = m.vram[y * 320 + x];
      if (c == PageA.buf[y * PageA.pitch + x] || c == PageB.buf[y * PageB.pitch + x]) continue;
      any = true;
      g_ink.colours.insert(c);
      g_ink.rgb.insert({m.dac[3 * c], m.dac[3 * c + 1], m.dac[3 * c + 2]});
    }
  if (any) ++g_ink.frames;
}

// A new game chosen with the mouse leaves the cursor's colour 255 the
// drawing colour (the cursor moved in the menu's last click), so the
// opening's captions are drawn in 255; chosen with the keys they are drawn
// in the text colour 96. The demo palette makes both look the same.
TEST_F(LauncherTest, TheOpeningCaptionsReadTheSameInBothInputModes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* script;
    int colour;
  } cases[] = {
      {"keys", {"-K"}, "0 key esc\n10000 key enter\n+1000 key enter\n", 96},
      // A click lights an item, a second one on it chooses it; the last
      // one moves the cursor a pixel while the button is down.
      {"mouse",
       {},
       "0 key esc\n9000 mouse 150 124 none\n+500 mouse 152 126 left\n+200 mouse 152 126 none\n"
       "+1000 mouse 152 126 left\n+200 mouse 152 126 none\n+3000 mouse 152 138 left\n+200 mouse 152 138 none\n"
       "+1000 mouse 152 138 left\n+100 mouse 153 139 left\n+200 mouse 153 139 none\n",
       255},
  };
  int frames[2] = {};
  std::array<uint8_t, 3> text{};
  for (int k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    SetUp();
    g_ink = CaptionInk{};
    SceneFrameHook = LookAtTheCaption;
    Run(c.args, c.script);
    EXPECT_NE(Launcher.OpeningFlag, 0) << c.what << ": a new game was chosen";
    EXPECT_EQ(g_ink.colours, std::set<int>{c.colour}) << c.what;
    ASSERT_EQ(g_ink.rgb.size(), 1u) << c.what;
    if (k == 0) text = *g_ink.rgb.begin();
    EXPECT_EQ(*g_ink.rgb.begin(), text) << c.what << ": the captions look like the text colour";
    frames[k] = g_ink.frames;
    TearDown();
  }
  EXPECT_GE(frames[0], 20) << "every line of the opening";
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_GT(text[0] + text[1] + text[2], 3 * 48) << "a light colour on the dark strip";
}

// Every picture the introduction's scroll window (64 x 176 at 0, 12 of the
// display) showed, each once.
enum : int { kScrollW = 64, kScrollH = 176, kScrollY = 12 };
std::vector<std::vector<uint8_t>> g_windows;

void KeepTheScrollWindow() {
  std::vector<uint8_t> w(kScrollW * kScrollH);
  for (int y = 0; y < kScrollH; ++y) memcpy(&w[y * kScrollW], Machine().vram + (kScrollY + y) * 320, kScrollW);
  if (g_windows.empty() || g_windows.back() != w) g_windows.push_back(std::move(w));
}

// The scroll is read in vertical columns, right to left: when its window
// first stands on each of the two pages it shows that page's first four
// columns, the first at its right, each the next eleven characters of the
// story's lines as the source writes them (every line starting a column).
TEST_F(LauncherTest, TheScrollShowsTheStoryInColumnsReadFromTheRight) {
  std::map<uint16_t, DlgSourceRec> src;
  std::string err;
  ASSERT_TRUE(ParseDlgSource(ReadFileBytes(std::string(SOURCE_DIR) + "/content/dialogue/launcher.dlg"), "launcher.dlg",
                             &src, &err))
      << err;
  ASSERT_TRUE(src.count(1));
  std::vector<std::vector<uint16_t>> columns;  // the characters of each column
  for (const DlgSourceLine& l : src[1].Lines)
    for (size_t i = 0; i < l.Big5.size(); i += 2) {
      if (i % 22 == 0) columns.emplace_back();
      columns.back().push_back(
          static_cast<uint16_t>(static_cast<uint8_t>(l.Big5[i]) << 8 | static_cast<uint8_t>(l.Big5[i + 1])));
    }
  ASSERT_GE(columns.size(), 24u) << "text on both pages";

  g_windows.clear();
  SceneFrameHook = KeepTheScrollWindow;
  ASSERT_EQ(Run({"-K"}), 0);
  const std::string font = ReadFileBytes("CHIN16.FON");
  // The window over four columns from `first` on: the text colour on the
  // clear colour, a glyph's 14 rows at the top of its 16-pixel cell.
  auto window = [&](size_t first) {
    std::vector<uint8_t> w(kScrollW * kScrollH, 15);
    for (size_t k = 0; k < 4; ++k)
      for (size_t r = 0; r < columns[first + k].size(); ++r) {
        const size_t at = static_cast<size_t>(Big5GlyphIndex(columns[first + k][r])) * 28;
        for (int row = 0; row < 14; ++row) {
          const unsigned bits = static_cast<uint8_t>(font[at + 2 * row]) << 8 |
                                static_cast<uint8_t>(font[at + 2 * row + 1]);
          for (int b = 0; b < 16; ++b)
            if (bits & (0x8000u >> b)) w[(16 * r + row) * kScrollW + 48 - 16 * k + b] = 96;
        }
      }
    return w;
  };
  const auto page1 = std::find(g_windows.begin(), g_windows.end(), window(0));
  EXPECT_NE(page1, g_windows.end()) << "the right end of the first page: columns 1 to 4";
  EXPECT_NE(std::find(page1, g_windows.end(), window(20)), g_windows.end())
      << "after it, the right end of the second page: columns 21 to 24";
}

TEST_F(LauncherTest, TheChainFromALoadedSlot) {
  struct Case {
    const char* what;
    int16_t next;
    int16_t choice;     // InputModeChoice
    int16_t slotMouse;  // MouseOn in the loaded slot
    bool mouse;         // a mouse driver answers
    const char* token;
    int startResult;
    const char* program;  // nullptr: nothing starts
    const char* mode;
    int lateExit;
    const char* line;       // on the error stream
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

// The menu section's key: only the memory the key cannot have is told, with
// the launcher's own text as it stands; a MIREL.DAM cut short is refused
// quietly by the reader and named by the start-up in one line of its own.
TEST_F(LauncherTest, TheMenuKeysMemoryIsToldAndACutFileIsNamedOnce) {
  const std::string whole = ReadFileBytes("MIREL.DAM");
  ASSERT_GT(whole.size(), size_t{kDamMenuHeadOfs} + kDamHeadSize);
  const uint16_t codLen = static_cast<uint16_t>(static_cast<uint8_t>(whole[kDamMenuHeadOfs]) |
                                                static_cast<uint8_t>(whole[kDamMenuHeadOfs + 1]) << 8);
  ASSERT_GT(codLen, 1);
  const size_t keyStart = size_t{kDamMenuHeadOfs} + size_t{kDamHeadSize};
  struct Case {
    const char* what;
    size_t size;    // MIREL.DAM cut to this
    int failAfter;  // the allocation that fails, 0 none
    int16_t result;
    bool told;
  } cases[] = {
      {"a whole file", whole.size(), 0, -1, false},
      {"no memory for the key", whole.size(), 1, 0, true},
      {"cut inside the header", kDamMenuHeadOfs + 2, 0, 0, false},
      {"cut inside the key", keyStart + codLen - 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    WriteFileBytes("MIREL.DAM", whole.substr(0, c.size));
    const int16_t fd = DosOpen("MIREL.DAM", kOpenRead);
    ASSERT_GE(fd, 0);
    FileHead head;
    FarFailAfter(c.failAfter);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(TitleReadCodHead(fd, &head, kDamMenuHeadOfs, kDamHeadSize), c.result) << c.what;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    FarFailAfter(0);
    EXPECT_EQ(out, c.told ? "\n Cod[] alloc error!\a" : "") << c.what;
    EXPECT_EQ(err, "") << c.what;
    EXPECT_EQ(head.CodLen != 0 && head.Cod == nullptr, c.told) << c.what << ": the header without its key";
    FreeCod(&head);
    DosClose(fd);
  }
  // The whole launcher on a file cut inside the menu section's header.
  for (size_t size : {size_t{kDamMenuHeadOfs} + 2, keyStart + codLen - 1}) {
    SetUp();
    WriteFileBytes("MIREL.DAM", whole.substr(0, size));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Run({"-K"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << size;
    const std::string line = "MIREL.bin: MIREL.DAM: the menu records' header or key is cut short or damaged\n";
    const size_t at = err.find(line);
    EXPECT_NE(at, std::string::npos) << size << ": " << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << size << ": said once";
    EXPECT_EQ(out.find("Cod[]"), std::string::npos) << size << ": " << out;
    EXPECT_EQ(out.find("MIREL.DAM"), std::string::npos) << size << ": " << out;
    TearDown();
  }
}

// TitleLoadDra reads as LoadDra does and tells a number past the table and
// a failed allocation with the texts as they stand, on the error stream and
// without waiting for a key (the key put in the buffer stays there).
TEST_F(LauncherTest, TitleLoadDraTellsTheNumberAndTheMemory) {
  ASSERT_TRUE(WriteDraFile("MIREL.DRA", {{0, MakeDraRec(0, "ZERO")}, {1, MakeDraRec(1, "ONE")}}, {0x5A, 0x13, 0x77}));
  DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
  ASSERT_GE(DlgFiles.DraFile, 0);
  ASSERT_EQ(DlgFiles.FileHeadDra.Nelm, 2);
  struct Case {
    int16_t n;
    int failAfter;
    const char* label;  // the record's label, nullptr for none
    const char* told;
  } cases[] = {
      {0, 0, "ZERO", ""},
      {1, 0, "ONE", ""},
      {2, 0, nullptr, "\n NoDra(2)>=FileHeadDra.Nelm(2)!"},
      {300, 0, nullptr, "\n NoDra(300)>=FileHeadDra.Nelm(2)!"},
      {1, 1, nullptr, "\n Dra alloc error!\a"},
      {-1, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    BiosFlushKeys();
    ASSERT_TRUE(BiosPushKey(kKeyEnter));
    FarFailAfter(c.failAfter);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    uint8_t* rec = TitleLoadDra(c.n);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    FarFailAfter(0);
    EXPECT_EQ(rec != nullptr, c.label != nullptr) << c.n;
    if (rec && c.label) {
      EXPECT_STREQ(reinterpret_cast<const char*>(DraRecPtr(rec)), c.label) << c.n;
    }
    FreeDra(rec);
    EXPECT_EQ(err, c.told) << c.n;
    EXPECT_EQ(out, "") << c.n << ": nothing on the console under the graphics screen";
    EXPECT_EQ(BiosKeyCount(), 1) << c.n << ": no key waited for";
  }
  BiosFlushKeys();
}

}  // namespace
