// The launcher's own menu loops on menu records made by our writer, run
// headless with scripted keys: the title kinds' Up and Down, the new-game,
// input-mode and back commands, the load list's groups and pages.
#include "engine/menu/menu.h"

#include <unistd.h>

#include "chapters/frame/chain.h"
#include "engine/scene/pages.h"
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "tests/support/fixtures/menu_fixture.h"

int16_t TitleRunMenu(MenuRec* menu);

namespace {

class TitleMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    OpenZov(40);
    ReadyToRun();
    stg.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    stg.slots[6] = MakeStgSlot(30, 7, 0, "MIREL DEMO");
    ASSERT_TRUE(WriteStgFile(stg, "MIREL.STG"));
    StgFile.StgLocCount = 124;
    InitStgSizes();
    ASSERT_TRUE(OpenStgFile());
    Launcher = LauncherRec{};
    ChainFlag = 0;
  }
  void TearDown() override {
    CloseStgFile();
    ChainFlag = 0;
    MenuTest::TearDown();
  }
  int16_t SlotAfterRunGameMode() {
    CloseStgFile();
    StgState s{};
    EXPECT_TRUE(ReadBackStgState(stg, "MIREL.STG", 6, &s));
    EXPECT_TRUE(OpenStgFile());
    return s.GameMode;
  }
  StgFileDesc stg;
};

// Three buttons of a title-kind menu: new game (mode 1), back, keyboard.
MenuRecDesc TitleButtons(int16_t kind) {
  MenuRecDesc d;
  d.Kind = kind;
  d.Bg = 1;
  d.Items = {Button(60, 40, 40, 12, 1, CmdNewGame1, 2, 3, 4), Button(60, 60, 40, 12, 1, CmdBack, 5, 6, 7),
             Button(60, 80, 40, 12, 1, CmdKeyboard, 5, 6, 7)};
  d.Grp2First = 0;
  d.NGrp2 = 3;
  return d;
}

TEST_F(TitleMenuTest, KeysOfTheTitleKinds) {
  OpenDam({{13, Rec(TitleButtons(kMenuTitle))}, {4, Rec(TitleButtons(0))}});
  CurStg.MouseOn = 0;
  struct Case {
    int16_t n;
    std::vector<std::string> keys;
    int16_t chain, choice, gameModeInSlot6;
  } cases[] = {
      {13, {"esc"}, 0, 2, 0},
      {13, {"down", "enter"}, 0, 2, 0},                   // back
      {13, {"down", "down", "enter"}, 0, 0, 0},           // keyboard
      {13, {"down", "down", "down", "enter"}, -1, 2, 1},  // Down on the last lights the first
      {13, {"up", "enter"}, 0, 0, 0},                     // Up from the first wraps to the last
      {4, {"down", "down", "enter"}, -1, 2, 1},           // other kinds: Up and Down do nothing
      {4, {"right", "enter"}, 0, 2, 0},
  };
  for (const Case& c : cases) {
    Launcher = LauncherRec{};
    ChainFlag = 0;
    ASSERT_TRUE(WriteStgFile(stg, "MIREL.STG"));
    MenuRec* m = LoadMenu(c.n);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(LoadMenuPics(m), -1);
    std::vector<std::string> ev;
    for (const std::string& k : c.keys) ev.push_back("key " + k);
    Script(ev);
    EXPECT_EQ(TitleRunMenu(m), -1);
    const std::string what = c.keys.back() + " after " + std::to_string(c.keys.size()) + " keys in " +
                             std::to_string(c.n);
    EXPECT_EQ(ChainFlag, c.chain) << what;
    EXPECT_EQ(Launcher.InputModeChoice, c.choice) << what;
    EXPECT_EQ(Launcher.OpeningFlag, c.chain) << what;
    if (c.chain) {
      EXPECT_EQ(CurStg.Location, 14) << "the template became the state";
      EXPECT_EQ(SlotAfterRunGameMode(), c.gameModeInSlot6) << what;
    }
    DeleteMenu(m, 3);
  }
}

// A damaged title record that cannot be left (the retry kind, where Esc
// does nothing, and buttons whose codes the launcher does not act on): the
// launcher's loops keep polling, each poll a wait, and headless the guard
// for input that cannot come ends the launcher once the script is spent.
TEST_F(TitleMenuTest, ATitleMenuThatCannotBeLeftWaitsAndTheGuardEndsIt) {
  MenuRecDesc stuck = TitleButtons(kMenuRetry);
  for (MenuItemDesc& it : stuck.Items) it.Cmd = CmdSaveSlot;
  OpenDam({{13, Rec(stuck)}});
  for (int16_t mouse : {0, -1}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    CurStg.MouseOn = mouse;
    MenuRec* m = LoadMenu(13);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(LoadMenuPics(m), -1);
    Script({"key esc", "key down", "key enter", "key up", "key enter", "click 61 41", "click 61 41"});
    InputSetIdleLimitMs(1000);
    EXPECT_EXIT(
        {
          alarm(60);  // a loop that spins ends by the signal, not the guard
          TitleRunMenu(m);
          fprintf(stderr, "the title menu was left\n");
          exit(0);
        },
        ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
    InputSetIdleLimitMs(600000);
    DeleteMenu(m, 3);
  }
}

// A title that fails says why in one line and gives back what it made on
// every path (the work pages, the menu and its pictures): a record that
// does not load, pictures ZOV.PIC does not hold, a sub-menu whose screen
// cannot be put on the swap stack, an opening talk whose record is missing.
TEST_F(TitleMenuTest, ATitleThatFailsSaysWhyAndFreesWhatItMade) {
  const std::string damaged = ": the file is damaged or cut short";
  MenuRecDesc farPictures = TitleButtons(kMenuTitle);
  farPictures.Bg = 99;
  MenuRecDesc withSub = TitleButtons(kMenuTitle);
  withSub.Items[0].Cmd = 4;
  struct Case {
    const char* what;
    std::map<uint16_t, std::string> menus;
    bool swapReadOnly;
    std::vector<std::string> keys;
    std::string line;
  };
  const Case cases[] = {
      {"no title record",
       {{4, Rec(TitleButtons(0))}},
       false,
       {},
       "MIREL.bin: MIREL.DAM: the title menu's record cannot be read" + damaged},
      {"pictures ZOV.PIC does not hold",
       {{kMenuTitle, Rec(farPictures)}},
       false,
       {},
       "MIREL.bin: ZOV.PIC: the title menu's pictures cannot be loaded" + damaged},
      {"a swap file that cannot be written",
       {{kMenuTitle, Rec(withSub)}, {4, Rec(TitleButtons(0))}},
       true,
       {"enter"},
       "MIREL.bin: MIREL.SQN: the title menu failed (a sub-menu, the picture show or the screen swap file): "
       "Bad file descriptor"},
      {"no opening talk",
       {{kMenuTitle, Rec(TitleButtons(kMenuTitle))}},
       false,
       {"down", "down", "down", "enter"},
       "MIREL.bin: MIREL.DLG: the opening talk cannot be played"},
  };
  CurStg.MouseOn = 0;
  for (const Case& c : cases) {
    Launcher = LauncherRec{};
    ChainFlag = 0;
    OpenDam(c.menus);
    if (c.swapReadOnly) {
      DosClose(SqnFile);
      SqnFile = DosOpen("MIREL.SQN", kOpenRead);
    }
    std::vector<std::string> ev;
    for (const std::string& k : c.keys) ev.push_back("key " + k);
    Script(ev);
    FreeAni();
    const int before = FarLiveCount();
    SayWhyStart("MIREL.bin");
    EXPECT_EQ(RunTitle(), 0) << c.what;
    EXPECT_EQ(SaidWhy(), c.line) << c.what;
    EXPECT_EQ(FarLiveCount(), before) << c.what << ": what the title made is given back";
    EXPECT_FALSE(AniReady()) << c.what;
    if (c.swapReadOnly) {
      DosClose(SqnFile);
      SqnFile = DosCreate("MIREL.SQN");
    }
  }
}

// A load list of two pages by keyboard: Left and Right switch between the
// load button and the page's entries, PgUp and PgDn turn pages when group 1
// holds the page buttons, and only a marked entry of slots 0 to 4 loads.
TEST_F(TitleMenuTest, KeysOfTheLoadList) {
  for (int16_t s = 0; s < 3; ++s) stg.slots[s] = MakeStgSlot(static_cast<int16_t>(40 + s), 0, 0, "MIREL DEMO");
  CurStg.MouseOn = 0;
  struct Case {
    int16_t nGrp1;
    std::vector<std::string> keys;
    int16_t location;  // of the slot loaded, 0 for none
    int cur;           // Cur's index in the item table
    int16_t pageIdx;
  } cases[] = {
      {3, {"pgdn", "esc"}, 0, 3, 1},
      {3, {"pgdn", "pgdn", "esc"}, 0, 3, 1},
      {3, {"0x5133", "0x4939", "0x4939", "esc"}, 0, 3, 0},
      {3, {"right", "down", "enter", "left", "enter"}, 41, 3, 0},
      {3, {"right", "pgdn", "pgup", "down", "down", "enter", "left", "enter"}, 42, 3, 0},
      {3, {"right", "pgdn", "esc"}, 0, 13, 1},
      {3, {"pgdn", "right", "enter", "left", "enter", "esc"}, 0, 3, 1},  // entry 9: no such slot
      {3, {"left", "right", "right", "0x5032", "enter", "0x4B34", "enter"}, 41, 3, 0},
      {3, {"right", "up", "enter", "left", "enter", "esc"}, 0, 3, 0},  // Up wraps to entry 8
      {1, {"pgdn", "right", "enter", "left", "enter"}, 40, 3, 0},
  };
  for (const Case& c : cases) {
    MenuRecDesc d = ListMenu(3, 1, 2, {CmdLoadSlot});
    d.NGrp1 = c.nGrp1;
    OpenDam({{15, Rec(d)}});
    ASSERT_TRUE(WriteStgFile(stg, "MIREL.STG"));
    ChainFlag = 0;
    CurStg = StgState{};
    CurStg.MenuCursor[15].Len = 18;
    MenuRec* m = LoadMenu(15);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(LoadMenuPics(m), -1);
    std::vector<std::string> ev;
    std::string name;
    for (const std::string& k : c.keys) ev.push_back("key " + k), name += k + " ";
    Script(ev);
    EXPECT_EQ(TitleRunMenu(m), -1) << name;
    EXPECT_EQ(CurStg.Location, c.location) << name;
    EXPECT_EQ(ChainFlag, c.location ? -1 : 0) << name;
    EXPECT_EQ(m->Cur ? m->Cur - m->Items : -1, c.cur) << name;
    EXPECT_EQ(m->PageIdx, c.pageIdx) << name;
    EXPECT_EQ(m->CurPage - m->Pages, c.pageIdx) << name;
    EXPECT_EQ(InputScriptPending(), 0) << name;
    DeleteMenu(m, 3);
  }
}

}  // namespace
