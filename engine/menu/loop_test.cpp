// Drawing, the hit test, the loops and their commands, sub-menus and items
// in use, run headless with scripted input.
#include "engine/menu/menu.h"

#include <unistd.h>

#include "engine/data/stg.h"
#include "platform/dos.h"
#include "tests/support/fixtures/menu_fixture.h"

namespace {

class MenuRunTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    OpenZov(40, {{1, {8, 6}}}, {8});
    ReadyToRun();
  }
  // Loads record n with its pictures.
  MenuRec* Load(int16_t n) {
    MenuRec* m = LoadMenu(n);
    EXPECT_NE(m, nullptr) << n;
    if (m) {
      EXPECT_EQ(LoadMenuPics(m), -1);
    }
    return m;
  }
  int16_t ItemIndex(const MenuRec* m, const MenuItem* it) { return it ? static_cast<int16_t>(it - m->Items) : -1; }
};

// Three buttons: Abort (mode 0), Retry (mode 1), Back (mode 1).
MenuRecDesc ThreeButtons(int16_t kind) {
  MenuRecDesc d;
  d.Kind = kind;
  d.X = 56;
  d.Y = 12;
  d.Bg = 1;
  // The first button starts at 60, 40 and is 40 wide and 12 high, so a click at 61, 41 hits it
  // while 101, 41 lies beside it.
  d.Items = {Button(60, 40, 40, 12, 0, CmdAbort, 2, 3, 4), Button(60, 60, 40, 12, 1, CmdRetry, 5, 6, 7),
             Button(60, 80, 40, 12, 1, CmdBack, 5, 6, 7)};
  d.Grp2First = 0;
  // All three buttons are in the second group, which is where DrawMenu and HitMenu find them.
  d.NGrp2 = 3;
  return d;
}

// The expected values in the tables below follow this order: {-1, 0, -1, 0} means leave and abort
// set, as CmdAbort does, and {0, -1, 0, 0} means quit, as CmdBack does in a button menu.
struct Flags {
  int16_t leave, quit, abort, retry;
};
Flags Now() { return {MenuLeave, QuitFlag, AbortFlag, RetryFlag}; }
bool operator==(const Flags& a, const Flags& b) {
  return a.leave == b.leave && a.quit == b.quit && a.abort == b.abort && a.retry == b.retry;
}

TEST(MenuHit, InclusiveUnsignedAndFirstMatchWins) {
  MenuItem items[3] = {};
  items[0].X0 = 10, items[0].Y0 = 20, items[0].X1 = 19, items[0].Y1 = 29;
  items[1].X0 = 15, items[1].Y0 = 25, items[1].X1 = 40, items[1].Y1 = 40;  // overlaps item 0
  items[2].X0 = 100, items[2].Y0 = 0, items[2].X1 = 0xFFFF, items[2].Y1 = 5;
  struct Case {
    int16_t x, y;
    int want;
  } cases[] = {
      {10, 20, 0}, {19, 29, 0},  {20, 29, 1},  {9, 20, -1}, {19, 30, 1},  {18, 26, 0},
      {40, 40, 1}, {41, 40, -1}, {40, 41, -1}, {-1, 3, 2},  {-1, -1, -1}, {99, 0, -1},
  };
  for (const Case& c : cases) {
    MenuItem* hit = HitItem(nullptr, c.x, c.y, items, 3);
    EXPECT_EQ(hit ? hit - items : -1, c.want) << c.x << "," << c.y;
  }
  EXPECT_EQ(HitItem(nullptr, 10, 20, items + 1, 1), nullptr) << "only the n items given";
  EXPECT_EQ(HitItem(nullptr, 10, 20, nullptr, 3), nullptr);
}

TEST_F(MenuRunTest, DrawMenuShowsMarksRowsLitItemAndTheItemPicture) {
  MenuRecDesc d = ListMenu(kMenuItems, 3, 2, {CmdUseItem});
  // Row 0 gets its picture by hand; row 1 is checked below for the picture that loading takes from
  // PartyItem.
  d.Rows[0].Id = 11;  // an item's row picture
  OpenDam({{10, Rec(d)}});
  ItemCount(CurStg) = 3;
  // The first number is the item's row picture, the third its large picture. Item 1 has -1 there
  // and so has none.
  CurStg.PartyItem[0] = {11, {}, 12, {}, 1, 0, 0};
  CurStg.PartyItem[1] = {13, {}, -1, {}, 1, 0, 0};
  CurStg.PartyItem[2] = {14, {}, 15, {}, 1, 0, 0};
  // Item 4 of the table is the first list entry, after three page controls and one button. The
  // length 3 agrees with the item count.
  CurStg.MenuCursor[10] = {MenuItemOfs(d, 4), MenuPageOfs(d, 0), 3};
  MenuRec* m = Load(10);
  ASSERT_NE(m, nullptr);
  // Makes the use button current, so the two checks at 20, 170 see it lit with the mouse off and
  // plain with the mouse on.
  m->Cur = m->Grp2;
  CurStg.MouseOn = 0;
  ASSERT_EQ(DrawMenu(m), -1);
  // The marked entry: its pressed picture under the normal one, whose left
  // half is transparent.
  EXPECT_EQ(ScreenAt(41, 21), ZovColour(10));
  // The right half of the normal picture is solid and hides the pressed picture below it.
  EXPECT_EQ(ScreenAt(46, 21), ZovColour(8));
  EXPECT_EQ(ScreenAt(41, 36), 3) << "an entry not marked shows the page behind its holes";
  EXPECT_EQ(ScreenAt(46, 36), ZovColour(8));
  EXPECT_EQ(ScreenAt(44, 22 + 15 * 1), ZovColour(13)) << "row 1 shows item 1's picture";
  EXPECT_EQ(ScreenAt(38, 122), ZovColour(12)) << "the marked item's large picture";
  EXPECT_EQ(ScreenAt(20, 170), ZovColour(6)) << "keyboard mode: Cur lit";
  // The same item drawn alone: the mark over the normal picture.
  DrawItemNormal(m, m->Marked);
  // Here the left half proves little by itself, since it had this colour before; the right half
  // changes from the normal picture's colour to the pressed one's.
  EXPECT_EQ(ScreenAt(41, 21), ZovColour(10));
  EXPECT_EQ(ScreenAt(46, 21), ZovColour(10));
  // In mouse mode Cur is not lit by DrawMenu.
  CurStg.MouseOn = -1;
  ASSERT_EQ(DrawMenu(m), -1);
  EXPECT_EQ(ScreenAt(20, 170), ZovColour(5));
  // A row whose picture does not exist stops the drawing.
  m->Rows[2].Id = 300;
  EXPECT_EQ(DrawMenu(m), 0);
  DeleteMenu(m, 3);
}

TEST_F(MenuRunTest, MarksDisappearOnlyFromTheCurrentPageAndAlliesAreChosenByTheirFlag) {
  MenuRecDesc d = ListMenu(kMenuAllies, 1, 2, {CmdBack});
  OpenDam({{11, Rec(d)}});
  AllyCount(CurStg) = 3;
  CurStg.AllyRec[0] = {21, {}, 5, 1};
  CurStg.AllyRec[1] = {22, {}, 9, 0};
  CurStg.ActAlt = 1;
  CurStg.ActAtk = 2;
  MenuRec* m = Load(11);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(DrawMenu(m), -1);
  MenuItem* e0 = m->Pages[0].Items;
  PressItem(m, e0 + 1);  // nothing marked: no choice
  EXPECT_EQ(CurStg.ActAlt, 1);
  EXPECT_EQ(CurStg.ActAtk, 2);
  m->Marked = e0 + 1;
  PressItem(m, e0 + 1);
  EXPECT_EQ(CurStg.ActAtk, 9) << "flag 0 sets the attack";
  m->Marked = e0;
  PressItem(m, e0);
  EXPECT_EQ(CurStg.ActAlt, 5) << "flag 1 sets the alternative";
  m->Marked = e0 + 2;  // index 2: no ally record in use beyond... it is below the length
  CurStg.AllyRec[2] = {23, {}, 11, 0};
  PressItem(m, e0 + 2);
  EXPECT_EQ(CurStg.ActAtk, 11);
  // A mark past the list's length names no ally in use: no choice.
  m->Marked = e0 + 3;
  CurStg.AllyRec[3] = {24, {}, 13, 0};
  PressItem(m, e0 + 3);
  EXPECT_EQ(CurStg.ActAtk, 11);
  m->Marked = e0 + 2;
  // DrawMarkedItem draws nothing for the marked item itself or while the
  // marked item is on another page.
  ASSERT_EQ(DrawMenu(m), -1);
  PressItem(m, e0 + 2);
  std::vector<uint8_t> before(VgaMem(), VgaMem() + 64000);
  DrawMarkedItem(m, e0 + 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), VgaMem()));
  m->Marked = m->Pages[1].Items;
  DrawMarkedItem(m, e0 + 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), VgaMem()));
  m->Marked = e0 + 2;
  DrawMarkedItem(m, e0);
  EXPECT_EQ(ScreenAt(46, 22 + 30), ZovColour(8)) << "the old mark gives way to the normal picture";
  EXPECT_EQ(ScreenAt(41, 22 + 30), 3);
  DeleteMenu(m, 3);
}

TEST_F(MenuRunTest, TheMouseLightsFirstAndActsOnTheSecondLeftClick) {
  OpenDam({{2, Rec(ThreeButtons(0))}, {12, Rec(ThreeButtons(kMenuRetry))}});
  CurStg.MouseOn = -1;
  struct Case {
    const char* what;
    int16_t n;
    std::vector<std::string> events;
    Flags want;
  } cases[] = {
      {"a mode-0 button acts at once", 2, {"click 61 41"}, {-1, 0, -1, 0}},
      {"the press counts, not the release", 2, {"press 61 41 left", "release 200 190"}, {-1, 0, -1, 0}},
      {"a tap let go before the next poll", 2, {"tap 61 41"}, {-1, 0, -1, 0}},
      {"light, then act, by taps", 2, {"tap 70 85", "tap 70 85"}, {0, -1, 0, 0}},
      {"light, then act", 2, {"click 70 85", "click 70 85"}, {0, -1, 0, 0}},
      {"right, middle and chords do nothing",
       2,
       {"click 61 41 right", "click 61 41 middle", "click 61 41 left+right", "click 70 65", "click 70 65"},
       {0, 0, 0, -1}},
      {"a click beside the boxes does nothing", 2, {"click 10 10", "click 101 41", "key esc"}, {0, 0, 0, 0}},
      {"another item lit in between", 2, {"click 70 85", "click 70 65", "click 70 65"}, {0, 0, 0, -1}},
      {"the retry menu drops Esc", 12, {"key esc", "click 70 65", "click 70 65"}, {0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    MenuLeave = QuitFlag = AbortFlag = RetryFlag = 0;
    MenuRec* m = Load(c.n);
    ASSERT_NE(m, nullptr);
    Script(c.events);
    EXPECT_EQ(RunMenu(m), -1) << c.what;
    EXPECT_TRUE(Now() == c.want) << c.what;
    EXPECT_EQ(InputScriptPending(), 0) << c.what << ": left before the last event";
    DeleteMenu(m, 3);
  }
}

TEST_F(MenuRunTest, TheMouseLoopKeepsItsItemFromRunToRunTheKeyboardLoopsDoNot) {
  OpenDam({{2, Rec(ThreeButtons(0))}});
  MenuRec* m = Load(2);
  ASSERT_NE(m, nullptr);
  CurStg.MouseOn = -1;
  Script({"click 70 65", "key esc"});  // Retry lit, then left
  EXPECT_EQ(RunMenu(m), -1);
  // Esc took the light off the display but left Cur in place, which the next run relies on.
  EXPECT_EQ(m->Cur, m->Items + 1);
  EXPECT_EQ(RetryFlag, 0);
  // The click hits the item that is already Cur, so the lighting step is skipped and the command
  // runs.
  Script({"click 70 65"});  // run again: the lit item acts at the first click
  EXPECT_EQ(RunMenu(m), -1);
  EXPECT_EQ(RetryFlag, -1);
  // Cleared so that the last check proves that the keyboard run did not retry.
  RetryFlag = 0;
  CurStg.MouseOn = 0;
  Script({"key enter"});  // the keyboard starts from the first item again
  EXPECT_EQ(RunMenu(m), -1);
  EXPECT_EQ(AbortFlag, -1);
  EXPECT_EQ(RetryFlag, 0);
  DeleteMenu(m, 3);
}

// The keyboard starts on Abort. Left wraps to Back, which sets quit; right goes to Retry; three
// times right comes round to Abort again.
TEST_F(MenuRunTest, ButtonMenuKeys) {
  OpenDam({{2, Rec(ThreeButtons(0))}, {12, Rec(ThreeButtons(kMenuRetry))}});
  CurStg.MouseOn = 0;
  struct Case {
    int16_t n;
    std::vector<std::string> keys;
    Flags want;
  } cases[] = {
      {2, {"esc"}, {0, 0, 0, 0}},
      {2, {"enter"}, {-1, 0, -1, 0}},
      {2, {"left", "enter"}, {0, -1, 0, 0}},
      {2, {"right", "enter"}, {0, 0, 0, -1}},
      {2, {"right", "right", "right", "enter"}, {-1, 0, -1, 0}},
      {2, {"0x4B34", "enter"}, {0, -1, 0, 0}},
      {2, {"0x4D36", "enter"}, {0, 0, 0, -1}},
      {2, {"up", "down", "pgdn", "enter"}, {-1, 0, -1, 0}},
      {12, {"esc", "right", "enter"}, {0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    MenuLeave = QuitFlag = AbortFlag = RetryFlag = 0;
    MenuRec* m = Load(c.n);
    ASSERT_NE(m, nullptr);
    std::vector<std::string> ev;
    // The case tables hold bare key names. The two hexadecimal codes must act like left and right,
    // as the second key of each pair that Is accepts.
    for (const std::string& k : c.keys) ev.push_back("key " + k);
    Script(ev);
    EXPECT_EQ(RunMenu(m), -1);
    EXPECT_TRUE(Now() == c.want) << c.keys.size() << " keys, first " << c.keys[0] << " in menu " << c.n;
    EXPECT_EQ(InputScriptPending(), 0);
    DeleteMenu(m, 3);
  }
}

TEST_F(MenuRunTest, ListMenuKeys) {
  struct Case {
    int16_t layout, nGrp1;
    std::vector<std::string> keys;
    int16_t music;  // MusicOn afterwards (starts at 5)
    int marked;     // index in the item table, -1 none
    int markedPage;
    int16_t pageIdx;
  } cases[] = {
      {1, 3, {"esc"}, 5, -1, -1, 0},
      {1, 3, {"enter"}, 0, -1, -1, 0},
      {1, 3, {"down", "enter"}, -1, -1, -1, 0},
      {1, 3, {"down", "down", "enter"}, 0, -1, -1, 0},
      {1, 3, {"up", "enter"}, -1, -1, -1, 0},
      {1, 3, {"right", "down", "enter", "esc"}, 5, 6, 0, 0},
      {1, 3, {"right", "up", "enter", "esc"}, 5, 13, 0, 0},
      {1, 3, {"right", "enter", "left", "enter"}, 0, 5, 0, 0},
      {1, 3, {"left", "right", "right", "0x5032", "enter", "esc"}, 5, 6, 0, 0},
      {1, 3, {"pgdn", "esc"}, 5, -1, -1, 1},
      {1, 3, {"pgdn", "pgdn", "esc"}, 5, -1, -1, 1},
      {1, 3, {"pgdn", "pgup", "pgup", "esc"}, 5, -1, -1, 0},
      {1, 3, {"right", "pgdn", "enter", "esc"}, 5, 14, 1, 1},
      {1, 3, {"pgdn", "enter"}, 0, -1, -1, 1},
      {1, 1, {"pgdn", "right", "enter", "esc"}, 5, 5, 0, 0},
      {2, 3, {"enter", "down", "right", "enter", "esc"}, 5, -1, -1, 0},
      {2, 3, {"0x5133", "esc"}, 5, -1, -1, 1},
  };
  for (const Case& c : cases) {
    MenuRecDesc d = ListMenu(3, c.layout, 2, {CmdMusicOff, CmdMusicOn});
    d.NGrp1 = c.nGrp1;
    OpenDam({{7, Rec(d)}});
    CurStg.MouseOn = 0;
    CurStg.MusicOn = 5;
    MenuRec* m = Load(7);
    ASSERT_NE(m, nullptr);
    std::vector<std::string> ev;
    std::string name;
    for (const std::string& k : c.keys) ev.push_back("key " + k), name += k + " ";
    Script(ev);
    EXPECT_EQ(RunMenu(m), -1) << name;
    EXPECT_EQ(CurStg.MusicOn, c.music) << "layout " << c.layout << ": " << name;
    EXPECT_EQ(ItemIndex(m, m->Marked), c.marked) << "layout " << c.layout << ": " << name;
    EXPECT_EQ(m->MarkedPage ? m->MarkedPage - m->Pages : -1, c.markedPage) << name;
    EXPECT_EQ(m->PageIdx, c.pageIdx) << name;
    EXPECT_EQ(m->CurPage - m->Pages, c.pageIdx) << name;
    EXPECT_EQ(InputScriptPending(), 0) << name;
    DeleteMenu(m, 3);
  }
}

// A record is outside input: an item whose block does not fit the pages or
// the image buffer is neither drawn nor pressed (its grab would overrun
// them), and the page keys turn pages only when the item table holds the
// page buttons (items 1 and 2) they show pressed.
TEST_F(MenuRunTest, ItemsAndPageButtonsOutsideWhatTheMenuHoldsAreLeftAlone) {
  MenuRecDesc d = ListMenu(3, 1, 2, {CmdBack});
  d.Items[3].W = 400;  // the back button, wider than page B
  d.Items[3].H = 300;
  MenuRecDesc two;  // two buttons only, yet two pages of one entry each
  two.Kind = 3;
  two.Layout = 1;
  two.Bg = 1;
  two.Items = {Button(280, 10, 20, 10, 0, CmdBack, 2, 3, 4), Button(40, 20, 100, 14, 2, CmdMark, 8, 9, 10)};
  two.Grp1First = 0;
  two.NGrp1 = 2;
  two.Pages = {MenuPageDesc{1, 1, 0, -1}, MenuPageDesc{1, 1, 0, -1}};
  two.PageCount = 2;
  OpenDam({{7, Rec(d)}, {8, Rec(two)}});
  CurStg.MouseOn = 0;
  MenuRec* m = Load(7);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(DrawMenu(m), -1);
  const std::vector<uint8_t> before(VgaMem(), VgaMem() + 64000);
  for (void (*draw)(MenuRec*, MenuItem*) : {DrawItemNormal, PressItem, RedrawItem}) {
    draw(m, &m->Items[3]);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), VgaMem()));
  }
  DeleteMenu(m, 3);
  m = Load(8);
  ASSERT_NE(m, nullptr);
  Script({"key pgdn", "key esc"});
  EXPECT_EQ(RunMenu(m), -1);
  EXPECT_EQ(InputScriptPending(), 0);
  EXPECT_EQ(m->PageIdx, 0) << "no page button to press: no page turned";
  DeleteMenu(m, 3);
}

TEST_F(MenuRunTest, ASubMenuRunsOverThePushedScreenAndWritesItsCursorBack) {
  MenuRecDesc parent = ThreeButtons(kMenuPause);
  parent.Items[0].Cmd = 10;  // the item menu
  parent.Items[1].Cmd = 11;  // a button menu that gives up
  MenuRecDesc giveUp = ThreeButtons(0);
  MenuRecDesc items = ListMenu(kMenuItems, 3, 2, {CmdUseItem});
  items.X = 150;
  items.Y = 100;
  OpenDam({{1, Rec(parent)}, {10, Rec(items)}, {11, Rec(giveUp)}});
  ItemCount(CurStg) = 3;
  CurStg.MouseOn = 0;
  static int bars;
  bars = 0;
  MenuBarsHook = [] { ++bars; };
  MenuObj = Load(1);
  ASSERT_NE(MenuObj, nullptr);
  Script({"key enter", "key right", "key down", "key enter", "key esc", "key esc"});
  EXPECT_EQ(RunMenu(MenuObj), -1);
  EXPECT_EQ(InputScriptPending(), 0);
  EXPECT_EQ(CurStg.MenuCursor[10].Item, MenuItemOfs(items, 5));
  EXPECT_EQ(CurStg.MenuCursor[10].Page, MenuPageOfs(items, 0));
  EXPECT_EQ(CurStg.MenuCursor[10].Len, 3);
  EXPECT_EQ(bars, 1) << "the pause menu redraws the bars on page A";
  EXPECT_EQ(DosSize(SqnFile), 0) << "the pushed screen is popped";
  EXPECT_EQ(PageAt(PageA, 151, 101), 3) << "page A is the parent's again";
  EXPECT_EQ(PageAt(PageA, 57, 13), ZovColour(1)) << "with the parent's background";
  EXPECT_NE(MenuObj->Bg.img, nullptr) << "the parent's pictures are back";
  EXPECT_EQ(Now() == (Flags{0, 0, 0, 0}), true);
  // A sub-menu that leaves every menu: the parent returns at once, its
  // screen stays pushed and its pictures freed.
  Script({"key right", "key enter", "key enter"});
  EXPECT_EQ(RunMenu(MenuObj), -1);
  EXPECT_TRUE(Now() == (Flags{-1, 0, -1, 0}));
  EXPECT_GT(DosSize(SqnFile), 0);
  EXPECT_EQ(MenuObj->Bg.img, nullptr);
  EXPECT_EQ(CurStg.MenuCursor[11].Item, 0);
  // A sub-menu that cannot be loaded ends the loop with 0.
  MenuLeave = AbortFlag = 0;
  DosTruncate(SqnFile, 0);
  LoadMenuPics(MenuObj);
  MenuObj->Items[2].Cmd = 15;  // no record 15
  Script({"key left", "key enter"});
  EXPECT_EQ(RunMenu(MenuObj), 0);
  // So does one whose screen cannot be pushed (a swap file that may not be
  // written): no sub-menu opens, nothing is popped, the stack stays empty.
  DosTruncate(SqnFile, 0);
  DosClose(SqnFile);
  SqnFile = DosOpen("MIREL.SQN", kOpenRead);
  LoadMenuPics(MenuObj);
  MenuObj->Items[2].Cmd = 11;
  CurStg.MenuCursor[11] = ::MenuCursor{};
  Script({"key left", "key enter", "key enter"});
  EXPECT_EQ(RunMenu(MenuObj), 0);
  EXPECT_EQ(InputScriptPending(), 1) << "the sub-menu never ran to take its key";
  EXPECT_EQ(DosSize(SqnFile), 0);
  EXPECT_STREQ(DosLastFail().file, "MIREL.SQN");
}

// Save and load act on the marked entry of the list as a slot number, only
// when the entry lies below the list's length and names one of the five
// save slots: slot 5 (the new game's template) and 6 (the working slot) are
// never written or loaded from a list that offers more entries.
TEST_F(MenuRunTest, SaveAndLoadActOnlyOnAMarkedSaveSlotOfTheList) {
  StgFileDesc stg;
  for (int16_t s = 0; s < kStgSlots; ++s) stg.slots[s] = MakeStgSlot(static_cast<int16_t>(40 + s), 0, 0, "MIREL DEMO");
  const MenuRecDesc d = ListMenu(3, 1, 2, {CmdSaveSlot, CmdLoadSlot});
  OpenDam({{7, Rec(d)}});
  CurStg.MouseOn = 0;
  struct Case {
    uint16_t len;  // the list's length in the state
    int marked;    // the marked entry, -1 none
    bool save;     // the save button (else the load button)
    int slot;      // the slot written or loaded, -1 none
  } cases[] = {
      {5, 2, true, 2},  {5, 4, true, 4},  {3, 4, true, -1},  {9, 5, true, -1},  {9, 6, true, -1},  {5, -1, true, -1},
      {5, 2, false, 2}, {5, 0, false, 0}, {3, 4, false, -1}, {9, 5, false, -1}, {9, 6, false, -1}, {5, -1, false, -1},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.save ? "save" : "load") + " entry " + std::to_string(c.marked) + " of " +
                             std::to_string(c.len);
    ASSERT_TRUE(WriteStgFile(stg, "MIREL.STG"));
    InitStgSizes();
    ASSERT_TRUE(OpenStgFile());
    const std::string before = ReadFileBytes("MIREL.STG");
    CurStg = StgState{};
    CurStg.MouseOn = 0;
    CurStg.Location = 99;  // what a save writes
    CurStg.MenuCursor[7] = {static_cast<uint16_t>(c.marked < 0 ? 0 : MenuItemOfs(d, 5 + c.marked)),
                            static_cast<uint16_t>(c.marked < 0 ? 0 : MenuPageOfs(d, c.marked / 9)), c.len};
    MenuRec* m = Load(7);
    ASSERT_NE(m, nullptr);
    LoadedFlag = MenuLeave = 0;
    // Cur starts on the save button; Down goes to the load button. Esc
    // leaves when the command did not.
    Script(c.save ? std::vector<std::string>{"key enter", "key esc"}
                  : std::vector<std::string>{"key down", "key enter", "key esc"});
    EXPECT_EQ(RunMenu(m), -1) << what;
    DeleteMenu(m, 3);
    const bool loaded = !c.save && c.slot >= 0;
    EXPECT_EQ(LoadedFlag, loaded ? -1 : 0) << what;
    EXPECT_EQ(MenuLeave, loaded ? -1 : 0) << what;
    EXPECT_EQ(CurStg.Location, loaded ? 40 + c.slot : 99) << what;
    InputScriptSetText("", nullptr);
    CloseStgFile();
    if (c.slot < 0) {
      EXPECT_TRUE(ReadFileBytes("MIREL.STG") == before) << what << ": the file untouched";
    } else {
      // A save writes the slot; a load makes it the working slot too.
      StgState s{};
      ASSERT_TRUE(ReadBackStgState(stg, "MIREL.STG", c.save ? c.slot : 6, &s)) << what;
      EXPECT_EQ(s.Location, c.save ? 99 : 40 + c.slot) << what;
    }
  }
}

TEST_F(MenuRunTest, AClosedWindowEndsEveryLoop) {
  OpenDam({{2, Rec(ThreeButtons(0))}, {7, Rec(ListMenu(3, 1, 1, {CmdBack}))}, {12, Rec(ThreeButtons(kMenuRetry))}});
  for (int16_t mouse : {0, -1})
    for (int16_t n : {2, 7, 12}) {
      MenuLeave = QuitFlag = 0;
      CurStg.MouseOn = mouse;
      MenuRec* m = Load(n);
      Machine().quitRequested.store(1);
      EXPECT_EQ(RunMenu(m), -1);
      EXPECT_EQ(QuitFlag, -1);
      EXPECT_EQ(MenuLeave, -1);
      Machine().quitRequested.store(0);
      DeleteMenu(m, 3);
    }
  // A menu without items and a layout past 4 run nothing; a negative layout
  // is a list as 1 to 4 are (by keyboard Esc leaves it, even a kind-12 one).
  MenuRecDesc empty;
  MenuRecDesc wide = ThreeButtons(0);
  wide.Layout = 5;
  MenuRecDesc negative = ListMenu(kMenuRetry, -1, 1, {CmdMark});
  OpenDam({{0, Rec(empty)}, {1, Rec(wide)}, {2, Rec(negative)}});
  CurStg.MouseOn = 0;
  MenuRec* e = Load(0);
  Script({"key esc"});
  EXPECT_EQ(RunMenu(e), 0);
  EXPECT_EQ(InputScriptPending(), 1) << "no loop ran";
  MenuRec* w = Load(1);
  EXPECT_EQ(RunMenu(w), -1);
  EXPECT_EQ(InputScriptPending(), 1) << "no loop ran";
  MenuRec* n = Load(2);
  EXPECT_EQ(RunMenu(n), -1);
  EXPECT_EQ(InputScriptPending(), 0) << "the list loop read the Esc";
  DeleteMenu(e, 3);
  DeleteMenu(w, 3);
  DeleteMenu(n, 3);
}

// A damaged menu that cannot be left (a retry menu, where Esc does nothing,
// whose buttons carry a code no loop acts on): the mouse and the keyboard
// loop keep polling, each poll a wait, and headless the guard for input
// that cannot come ends the program once the script's keys and clicks are
// spent, instead of a loop that spins or runs for ever.
TEST_F(MenuRunTest, AMenuThatCannotBeLeftWaitsAndTheGuardEndsIt) {
  MenuRecDesc stuck = ThreeButtons(kMenuRetry);
  for (MenuItemDesc& it : stuck.Items) it.Cmd = CmdPicShow;
  OpenDam({{12, Rec(stuck)}});
  for (int16_t mouse : {0, -1}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    CurStg.MouseOn = mouse;
    MenuRec* m = Load(12);
    ASSERT_NE(m, nullptr);
    Script({"key esc", "key enter", "key right", "key enter", "click 61 41", "click 70 65", "click 70 65",
            "press 70 85 left"});
    InputSetIdleLimitMs(1000);
    EXPECT_EXIT(
        {
          alarm(60);  // a loop that spins ends by the signal, not the guard
          RunMenu(m);
          fprintf(stderr, "the menu was left\n");
          exit(0);
        },
        ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
    InputSetIdleLimitMs(600000);
    DeleteMenu(m, 3);
  }
}

// Runs UseMenuItem directly on an item list of five pages, without a loop or scripted input.
class UseItemTest : public MenuRunTest {
 protected:
  MenuRec* ItemMenu(int count) {
    OpenDam({{10, Rec(ListMenu(kMenuItems, 3, 5, {CmdUseItem, CmdDropItem}))}});
    ItemCount(CurStg) = static_cast<uint16_t>(count);
    // Item i gets row picture 20 + i % 10, so the picture tells which item stands in a place. Type
    // 1 makes it consumable, and -1 means no large picture.
    for (int i = 0; i < count; ++i) CurStg.PartyItem[i] = {static_cast<int16_t>(20 + i % 10), {}, -1, {}, 1, 0, 0};
    return Load(10);
  }
  // Marks list entry i and makes the use button current.
  static void Mark(MenuRec* m, int i) {
    // A page holds nine entries: entry 10 belongs to page 1.
    m->CurPage = m->Pages + i / 9;
    m->PageIdx = static_cast<int16_t>(i / 9);
    // Counts on from page 0's array, because the entries of all pages lie one after another in the
    // item table.
    m->Marked = m->Pages[0].Items + i;
    m->MarkedPage = m->CurPage;
    m->Cur = m->Grp2;
  }
};

TEST_F(UseItemTest, GainsAreHalvedInTheSecondModeAndClamped) {
  struct Case {
    int16_t mode, hp, maxHp, gauge, hpGain, gaugeGain, cmd;
    int16_t wantHp, wantGauge;
  } cases[] = {
      {0, 10, 40, 0, 5, 7, CmdUseItem, 15, 7},    {1, 10, 40, 0, 5, 7, CmdUseItem, 15, 3},
      {1, 10, 40, 0, 0, -7, CmdUseItem, 10, -3},  {0, 10, 40, 48, 0, 7, CmdUseItem, 10, 50},
      {0, 38, 40, 0, 10, 0, CmdUseItem, 40, 0},   {0, 3, 40, -60, -10, -1, CmdUseItem, 0, -61},
      {0, 10, 40, 20, 5, 7, CmdDropItem, 10, 20}, {1, 10, 40, 0, 0, 1, CmdUseItem, 10, 0},
      {0, 50, 40, 0, 0, 0, CmdUseItem, 40, 0},
  };
  for (const Case& c : cases) {
    MenuRec* m = ItemMenu(3);
    ASSERT_NE(m, nullptr);
    CurStg.GameMode = c.mode;
    CurStg.Hp = c.hp;
    CurStg.MaxHp = c.maxHp;
    CurStg.PowerGauge = c.gauge;
    CurStg.PartyItem[1].HpGain = c.hpGain;
    CurStg.PartyItem[1].GaugeGain = c.gaugeGain;
    Mark(m, 1);
    UseMenuItem(m, c.cmd);
    EXPECT_EQ(CurStg.Hp, c.wantHp) << c.hpGain;
    EXPECT_EQ(CurStg.PowerGauge, c.wantGauge) << c.gaugeGain << " in mode " << c.mode;
    EXPECT_EQ(m->ListLen, 2);
    EXPECT_EQ(m->Marked, nullptr);
    DeleteMenu(m, 3);
  }
}

TEST_F(UseItemTest, OnlyAMarkedConsumableLeavesTheList) {
  MenuRec* m = ItemMenu(4);
  ASSERT_NE(m, nullptr);
  // Type 0 makes item 2 durable: using it must change neither health nor the list.
  CurStg.PartyItem[2].Type = 0;
  CurStg.Hp = 5;
  CurStg.MaxHp = 40;
  CurStg.PartyItem[2].HpGain = 10;
  // Draws the menu first, so that a pressed button would differ from the copy taken below.
  ASSERT_EQ(DrawMenu(m), -1);
  UseMenuItem(m, CmdUseItem);  // nothing marked
  EXPECT_EQ(m->ListLen, 4);
  Mark(m, 2);
  std::vector<uint8_t> before(VgaMem(), VgaMem() + 64000);
  UseMenuItem(m, CmdUseItem);
  EXPECT_EQ(m->ListLen, 4) << "a durable item stays";
  EXPECT_EQ(CurStg.Hp, 5);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), VgaMem())) << "and its button is not even pressed";
  // With four items the valid entries are 0 to 3. Entry 4 exists in the record but has no item
  // behind it.
  m->Marked = m->Pages[0].Items + 4;  // beyond the list
  UseMenuItem(m, CmdDropItem);
  EXPECT_EQ(m->ListLen, 4);
  // Item 1 goes: the ones behind move down, the pictures up one row, the
  // last place keeps its bytes.
  Mark(m, 1);
  UseMenuItem(m, CmdDropItem);
  EXPECT_EQ(m->ListLen, 3);
  // The pictures were 20, 21, 22, 23 and become 20, 22, 23, 23.
  EXPECT_EQ(CurStg.PartyItem[1].Pic, 22);
  EXPECT_EQ(CurStg.PartyItem[2].Pic, 23);
  EXPECT_EQ(CurStg.PartyItem[3].Pic, 23);
  EXPECT_EQ(m->Rows[1].Id, 22);
  EXPECT_EQ(m->Rows[2].Id, 23);
  EXPECT_EQ(m->Rows[3].Id, 23);
  DeleteMenu(m, 3);
}

TEST_F(UseItemTest, PagesAreRefilledAndAnEmptiedLastPageGivesWay) {
  struct Case {
    int count, remove;
    int16_t wantPages, wantPageIdx;
    std::vector<int16_t> counts;  // the first pages' NItem afterwards
  } cases[] = {
      {10, 9, 1, 0, {9, 0}},      // the only item of page 2
      {19, 18, 2, 1, {9, 9, 0}},  // the only item of page 3
      {11, 9, 2, 1, {9, 1}},      // page 2 keeps one
      {1, 0, 0, 0, {0}},          // the last item: page 1 current and empty
      {9, 4, 1, 0, {8}},
  };
  for (const Case& c : cases) {
    MenuRec* m = ItemMenu(c.count);
    ASSERT_NE(m, nullptr);
    Mark(m, c.remove);
    UseMenuItem(m, CmdDropItem);
    EXPECT_EQ(m->PageCount, c.wantPages) << c.count << " items, removing " << c.remove;
    EXPECT_EQ(m->PageIdx, c.wantPageIdx) << c.count << " items, removing " << c.remove;
    EXPECT_EQ(m->CurPage - m->Pages, c.wantPageIdx);
    for (size_t p = 0; p < c.counts.size(); ++p) EXPECT_EQ(m->Pages[p].NItem, c.counts[p]) << c.count << "/" << p;
    DeleteMenu(m, 3);
  }
}

}  // namespace
