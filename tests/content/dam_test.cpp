// The dam kind: the demo battles, actions and menus build, and the
// compiler refuses the faults the programs would meet at run time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the content compiler as a separate process on a private copy of the content sources and
// checks its exit code and what it wrote to stderr. SetUp makes the copy in src and an empty out,
// Edit changes one source file in src, and Compile reads src, writes out and leaves the messages
// in err.txt. These names are relative, so they are tied to the current folder. One test compiles
// the sources as they stand; the other goes through a table of single edits, starting each from a
// fresh copy, and expects a refusal that names the fault.
class DamContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // src does not exist yet, so the copy makes it and puts the contents of content straight into
    // it: menus/battle.txt becomes src/menus/battle.txt. Edits then land in the copy and leave the
    // source tree as it was.
    fs::copy(fs::path(SOURCE_DIR) / "content", "src", fs::copy_options::recursive);
    fs::create_directory("out");
  }
  int Compile() {
    // The 2> empties err.txt at each run, so it holds the messages of the latest compile alone.
    const int st = std::system((std::string(CONTENTC) + " dam src out 2>err.txt").c_str());
    // system() gives a wait status, not an exit code. The result is -1 when the shell did not exit
    // normally or could not be started, so a 0 can only come from a normal exit.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // Replaces the first `from` in a source file (an empty `from` writes a
  // new file of `to`).
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    // This branch replaces the whole file if there is one already. To delete text, give a from and
    // an empty to instead, as the case without action frames does.
    if (from.empty()) {
      WriteFileBytes("src/" + file, to);
      return;
    }
    std::string text = ReadFileBytes("src/" + file);
    const size_t at = text.find(from);
    // ASSERT leaves only Edit, not the test that called it: the failure is recorded and the caller
    // goes on with the file unchanged. The match is exact, runs of spaces and line breaks
    // included, so realigning a content file can break a case.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFileBytes("src/" + file, text);
  }
  TempDir dir;
};

TEST_F(DamContent, TheDemoDataBuilds) {
  EXPECT_EQ(Compile(), 0) << ReadFileBytes("err.txt");
  // The exit code alone would not show that the file was written with something in it.
  EXPECT_FALSE(ReadFileBytes("out/MIREL.DAM").empty());
}

TEST_F(DamContent, FaultsTheProgramsWouldMeetAreRefused) {
  struct Case {
    const char* what;
    const char* file;
    // Only the first match changes, so the text must be long enough to pick its place. "kind
    // 12\nlayout 0" finds the layout by the kind above it, and the space ending "battle 18 " keeps
    // it from matching a longer number such as 180.
    const char* from;
    const char* to;
    // A part of the expected stderr text, not all of it. For the sub-menu case the item's last
    // number goes from 6 to 16, and "menu 16" must turn up in the output.
    const char* message;
  } cases[] = {
      {"a retry menu without Give up", "menus/battle.txt", "item giveup 163 61 48 14 1 abort",
       "item giveup 163 61 48 14 1 retry", "Retry and Give up"},
      {"retry as a list", "menus/battle.txt", "kind 12\nlayout 0", "kind 12\nlayout 1", "retry menu"},
      {"a button menu the keyboard cannot act in", "menus/title.txt",
       "item play 28 38 96 14 1 picshow 1076 1077 1078\nitem back 28 56 96 14 1 back",
       "item play 28 38 96 14 1 pageup 1076 1077 1078\nitem back 28 56 96 14 1 pagedown",
       "the keyboard has no item to act on in the launcher"},
      {"a list whose first item is not Back", "menus/battle.txt", "item close 270 6 30 13 0 back 1046",
       "item close 270 6 30 13 0 use 1046", "first item is Back"},
      {"a paged list without page buttons", "menus/battle.txt", "item up    270 24 30 13 0 pageup",
       "item up    270 24 30 13 0 use", "PgUp and PgDn"},
      {"a save list of six slots", "menus/battle.txt",
       "list entry 5 140 24 128 14 16 2 mark 1050 1051 1052 block 14 14\ngroup1 close 1\ngroup2 save 2\npage entry.0 5 0 5",
       "list entry 6 140 24 128 14 16 2 mark 1050 1051 1052 block 14 14\ngroup1 close 1\ngroup2 save 2\npage entry.0 6 0 5",
       "five save slots"},
      {"a picture that does not exist", "menus/battle.txt", "background 961", "background 5000", "background"},
      {"a sub-menu that does not exist", "menus/battle.txt", "item music 112 60 96 14 1 6 ",
       "item music 112 60 96 14 1 16 ", "menu 16"},
      {"the launcher's cursor naming no item", "menus/battle.txt",
       "item back  28 42 96 14 1 back 1010 1011 1012\nlist entry 5 140 24 128 14 16 2 mark 1050 1051 1052 block 14 14\n"
       "group1 close 1\ngroup2 save 2",
       "list entry 5 140 24 128 14 16 2 mark 1050 1051 1052 block 14 14\ngroup1 close 1\ngroup2 save 1",
       "first cursor"},
      // Items one of their layout's loops would ignore, named with the loop.
      {"the picture show in a list: the keyboard's list loop does not play it", "menus/title.txt",
       "item show  28 24 96 14 1 9 ", "item show  28 24 96 14 1 picshow ",
       "menu 7: item \"show\" (command -1995) does nothing in the keyboard's list loop of the launcher"},
      {"a mark in a button menu", "menus/battle.txt", "item quit   227 21 32 14 1 back",
       "item quit   227 21 32 14 1 mark",
       "menu 1: item \"quit\" (command -996) does nothing in the keyboard's button loop of the battles"},
      {"a launcher command in a battle menu", "menus/battle.txt", "item giveup 177 21 48 14 1 abort",
       "item giveup 177 21 48 14 1 picshow",
       "menu 1: item \"giveup\" (command -1995) does nothing in the mouse loop of the battles"},
      {"a button in no group", "menus/battle.txt", "group2 items 5", "group2 items 4",
       "menu 1: item \"quit\" (command -999) does nothing in the mouse loop (the item is in no group"},
      {"a button of group 1 that the keys do not reach", "menus/battle.txt", "group1 close 1\ngroup2 on 2",
       "group1 close 2\ngroup2 off 1",
       "menu 6: item \"on\" (command -1989) does nothing in the keyboard's list loop (it moves"},
      {"a button in a list of layout 2", "menus/battle.txt", "kind 2\nlayout 1", "kind 2\nlayout 2",
       "menu 2: item \"save\" (command -2000) does nothing in the keyboard's list loop (layout 2 takes Esc"},
      {"a list command in a button menu of the launcher", "menus/title.txt", "item normal 112 132 96 14 1 newgame0",
       "item normal 112 132 96 14 1 load",
       "menu 4: item \"normal\" (command -1999) does nothing in the keyboard's button loop of the launcher"},
      // Buttons standing the way the keys move over them.
      {"the pause menu in a column (its keys are Left and Right)", "menus/battle.txt", "item allies 99 21 42 14",
       "item allies 61 37 42 14",
       "menu 1: its keys move Left and Right, but item \"allies\" does not stand right of \"items\" in a row"},
      {"the title menu in a row (its keys are Up and Down)", "menus/title.txt", "item load  112 134 96 14",
       "item load  210 119 96 14",
       "menu 13: its keys move Up and Down, but item \"load\" does not stand below \"new\""},
      {"a list's button right of its entries", "menus/battle.txt", "item load  28 24 96 14 1 load",
       "item load  170 24 96 14 1 load", "menu 3: Left goes to its buttons and Right to its list, but button \"load\""},
      {"a battle without steps", "battles/more.txt", "", "battle 30 no steps\nendatonce 1\nenemy 10 0\n",
       "needs a step"},
      {"a battle that falls without fall frames", "battles/road.txt", "endatonce 1", "endatonce 0", "fall frames"},
      {"an enemy frame not in ZOV.PIC", "battles/road.txt", "pose 1128 72 16", "pose 4000 72 16", "not in ZOV.PIC"},
      {"an action without frames", "actions/hero.txt", "frame 1201 96 24 18\n", "", "action 1"},
      {"a missing battle", "battles/road.txt", "battle 18 ", "battle 19 ", "battle 18 is missing"},
      {"a step without a text", "battles/road.txt", "step 2 0 12 Enter/右鍵攻 Ins/左鍵守", "step 2 0 12",
       "every step needs a text"},
      {"steps whose texts differ", "battles/road.txt", "step 2 0 12 Enter/右鍵攻 Ins/左鍵守", "step 2 0 12 Ins/左鍵守",
       "the same text"},
      {"a text past the screen's edge", "battles/more.txt", "",
       "battle 30 wide\nendatonce 1\nenemy 10 0\nstep 1 0 0 Enter/右鍵攻擊 Ins/左鍵守\npose 1128 72 16\n",
       "200 pixels wide"},
  };
  for (const Case& c : cases) {
    // The old copy must go first: fs::copy without an overwrite option throws on a file that is
    // already there, and an edit left from the case before would add a second fault. out is kept,
    // as this test reads nothing from it.
    fs::remove_all("src");
    fs::copy(fs::path(SOURCE_DIR) / "content", "src", fs::copy_options::recursive);
    Edit(c.file, c.from, c.to);
    EXPECT_NE(Compile(), 0) << c.what;
    // A command that fails to start also gives a nonzero code, so the message is what ties the
    // refusal to the fault put in.
    EXPECT_NE(ReadFileBytes("err.txt").find(c.message), std::string::npos)
        << c.what << ": " << ReadFileBytes("err.txt");
  }
}

}  // namespace
