// The stg kind: every slot the state source fills must give the save and
// load lists their five entries, or the battle menus could never save or
// load a game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace {

// Compiles state.txt into out/; the compiler's exit code.
int Compile() {
  std::filesystem::create_directory("out");
  const int st = std::system((std::string(CONTENTC) + " stg state.txt out 2>err.txt").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(StgContent, EveryFilledSlotOffersTheFiveSaveSlots) {
  struct Case {
    const char* what;
    const char* cursors;  // the template's cursor lines
    bool builds;
    const char* says;  // part of the message
  } cases[] = {
      {"both lists of five", "Cursor 2 0 0 5\nCursor 3 0 0 5\n", true, ""},
      {"no cursors at all", "", false, "slot 5: menu 2's list needs length 5"},
      {"the load list empty", "Cursor 2 0 0 5\n", false, "slot 5: menu 3's list needs length 5"},
      {"the load list too long", "Cursor 2 0 0 5\nCursor 3 0 0 6\n", false, "menu 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("state.txt",
                   std::string("key K\nslot 5\nLocation 14\n") + c.cursors + "slot 6 copy 5\nslot 0 empty\n");
    EXPECT_EQ(Compile() == 0, c.builds) << ReadFileBytes("err.txt");
    EXPECT_EQ(std::filesystem::exists("out/MIREL.STG"), c.builds);
    EXPECT_NE(ReadFileBytes("err.txt").find(c.says), std::string::npos) << ReadFileBytes("err.txt");
  }
}

// A saved game is checked like the template.
TEST(StgContent, ASavedSlotIsCheckedToo) {
  TempDir dir;
  WriteFileBytes("state.txt", "key K\nslot 5\nCursor 2 0 0 5\nCursor 3 0 0 5\nslot 6 copy 5\nslot 1\nLocation 20\n");
  EXPECT_NE(Compile(), 0);
  EXPECT_NE(ReadFileBytes("err.txt").find("slot 1: menu 2"), std::string::npos) << ReadFileBytes("err.txt");
}

}  // namespace
