// The launcher's own menu loops on menu records made by our writer, run
// headless with scripted keys: the title kinds' Up and Down, the new-game,
// input-mode and back commands.
#include "engine/menu/menu.h"

#include "chapters/frame/chain.h"
#include "engine/menu/menu_fixture.h"
#include "launcher/launcher.h"
#include "platform/dos.h"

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
      {13, {"down", "enter"}, 0, 2, 0},                    // back
      {13, {"down", "down", "enter"}, 0, 0, 0},            // keyboard
      {13, {"down", "down", "down", "enter"}, -1, 2, 1},   // Down on the last lights the first
      {13, {"up", "enter"}, 0, 0, 0},                      // Up from the first wraps to the last
      {4, {"down", "down", "enter"}, -1, 2, 1},            // other kinds: Up and Down do nothing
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
    const std::string what = c.keys.back() + " after " + std::to_string(c.keys.size()) + " keys in " + std::to_string(c.n);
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

}  // namespace
