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

class DamContent : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(SOURCE_DIR) / "content", "src", fs::copy_options::recursive);
    fs::create_directory("out");
  }
  int Compile() {
    const int st = std::system((std::string(CONTENTC) + " dam src out 2>err.txt").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // Replaces the first `from` in a source file (an empty `from` writes a
  // new file of `to`).
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    if (from.empty()) {
      WriteFileBytes("src/" + file, to);
      return;
    }
    std::string text = ReadFileBytes("src/" + file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFileBytes("src/" + file, text);
  }
  TempDir dir;
};

TEST_F(DamContent, TheDemoDataBuilds) {
  EXPECT_EQ(Compile(), 0) << ReadFileBytes("err.txt");
  EXPECT_FALSE(ReadFileBytes("out/MIREL.DAM").empty());
}

TEST_F(DamContent, FaultsTheProgramsWouldMeetAreRefused) {
  struct Case {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"retry without Give up for the keyboard", "menus/battle.txt", "item giveup 112 76 96 14 1 abort",
       "item giveup 112 76 96 14 1 musicoff", "Retry and Give up"},
      {"retry as a list", "menus/battle.txt", "kind 12\nlayout 0", "kind 12\nlayout 1", "retry menu"},
      {"a button menu the keyboard cannot act in", "menus/title.txt",
       "item keys  112 86 96 14 1 keyboard 1031 1032 1033\nitem mouse 112 101 96 14 1 mouse 1034 1035 1036\nitem back  "
       "112 116 96 14 1 back",
       "item keys  112 86 96 14 1 keyboard 1031 1032 1033\nitem mouse 112 101 96 14 1 mouse 1034 1035 1036\nitem back  "
       "112 116 96 14 1 save",
       "keyboard"},
      {"a list whose first item is not Back", "menus/battle.txt", "item close 276 12 24 14 0 back 1046",
       "item close 276 12 24 14 0 use 1046", "first item is Back"},
      {"a paged list without page buttons", "menus/battle.txt", "item up    276 40 24 14 0 pageup",
       "item up    276 40 24 14 0 use", "PgUp and PgDn"},
      {"a save list of six slots", "menus/battle.txt", "list entry 5 140 26 130 15 16 2 mark 1050 1051 1052\ngroup1 close 1\ngroup2 save 2\npage entry.0 5 0 5",
       "list entry 6 140 26 130 15 16 2 mark 1050 1051 1052\ngroup1 close 1\ngroup2 save 2\npage entry.0 6 0 5",
       "five save slots"},
      {"a picture that does not exist", "menus/battle.txt", "background 961", "background 5000", "background"},
      {"a sub-menu that does not exist", "menus/battle.txt", "item music  112 78 96 14 1 6 ", "item music  112 78 96 14 1 16 ",
       "menu 16"},
      {"the launcher's cursor naming no item", "menus/battle.txt", "item back  28 58 96 14 1 back 1010 1011 1012\n", "",
       "first cursor"},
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
    fs::remove_all("src");
    fs::copy(fs::path(SOURCE_DIR) / "content", "src", fs::copy_options::recursive);
    Edit(c.file, c.from, c.to);
    EXPECT_NE(Compile(), 0) << c.what;
    EXPECT_NE(ReadFileBytes("err.txt").find(c.message), std::string::npos) << c.what << ": " << ReadFileBytes("err.txt");
  }
}

}  // namespace
