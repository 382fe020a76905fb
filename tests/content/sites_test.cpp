// The sites kind: a data set builds only when every key list's walk, tried
// with the game's own walk and every start of the step counter, ends where
// its source says, and every flag, event, tile and sprite it names exists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace {

// Works on relative paths, so the caller needs its TempDir first. An `out` left by an earlier run
// is no error, which lets one test compile twice, and each run writes err.txt anew. A compiler
// that did not exit normally gives -1, which counts as not building.
int Compile() {
  std::filesystem::create_directory("out");
  const int st = std::system((std::string(CONTENTC) + " sites src/sites out 2>err.txt").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Text for hero.txt: 27 `ani` lines numbered 0 to 26. The modulo keeps the second number within
// 0..3, below the 4 that the tests' MOV0.PIC bank line gives.
std::string Hero() {
  std::string s;
  for (int a = 0; a < 27; ++a) s += "ani " + std::to_string(a) + " " + std::to_string(a % 4) + " 1\n";
  return s;
}

// A row of cells walkable to the right from (2,5), an event at (7,5).
std::string Site(const std::string& extra, const std::string& keys, const std::string& row = "..>>>>>..............",
                 const std::string& evt = "event foe\n  flag 690\n  type stop\n  battle 7\nend\nat 7 5 b foe\n") {
  // Flag 690 belongs to this site by its number: (690 - 10) / 20 = 34. Flag 670 gives 33, which is
  // why the case using it is refused.
  std::string s = "site 34\npicture 3\nperiod 2\nwalk battle\nlegend\n  > R15\n  X R12\n  u U9\nend\nmoves\n";
  // Each row is 21 characters, so a `row` passed in must be that long too; it lands on row 5,
  // where entry 0 stands.
  for (int r = 0; r < 11; ++r) s += (r == 5 ? row : std::string(21, '.')) + "\n";
  // `extra` comes after the events and before the key list, so it can hold further `at` links or a
  // whole tiles block.
  s += "end\nentry 0 2 5 R15\n" + evt + extra + keys + "\n";
  return s;
}

// A tiles block with one tile at (10,2).
std::string TileRows(char t) {
  // The tile sits on row 2, off the walk's row 5, so the tile cases differ only in whether the
  // tile number exists.
  std::string s = "tiles\n";
  for (int r = 0; r < 11; ++r) {
    std::string row(21, '.');
    if (r == 2) row[10] = t;
    s += row + "\n";
  }
  return s + "end\n";
}

// Runs the real compiler on one small site per case and checks the exit code, the message and
// whether the output file is there.
TEST(SitesContent, AWalkMustEndWhereItsSourceSays) {
  struct Case {
    const char* what;
    std::string site;
    bool builds;
    const char* says;  // part of the message
  };
  // Five moves right take the hero from column 2 to column 7, where foe stands; with four he stops
  // at column 6. The `set` line is needed because the event is there only while its flag is set.
  const std::string keys = "set 690\nkeys 4 entry 0 : R R R R R -> foe";
  // Most refused cases change one thing in a site that builds. For the text boxes, 5 bytes
  // overfill a box of 4 x 1, and a box of 20 at 182 fits from x 0 but not from x 8. In the last
  // case four moves right reach column 6, and the U goes to the event at 6,4.
  const Case cases[] = {
      {"the walk ends at its event", Site("", keys), true, ""},
      {"one key short: the hero stands", Site("", "set 690\nkeys 4 entry 0 : R R R R -> foe"), false,
       "key list 4 (battle walk, step counter from 0) ends at nothing"},
      {"the flag clear: the event is not there", Site("", "keys 4 entry 0 : R R R R R -> foe"), false, "key list 4"},
      {"ends at the exit instead", Site("", "keys 4 entry 0 : R R R R R R -> exit", "..>>>>>X.............", ""), true,
       ""},
      {"a flag of another location",
       Site("", "keys 4 entry 0 : R R R R R -> foe", "..>>>>>..............",
            "event foe\n  flag 670\n  type stop\nend\nat 7 5 b foe\n"),
       false, "not one of location 34"},
      {"an event next to an exit",
       Site("", "keys 4 entry 0 : R R R R -> exit", "..>>>>X..............",
            "event foe\n  flag 690\n  type stop\nend\nat 7 5 b foe\n"),
       false, "meets the event of cell 7,5 first"},
      {"a text longer than its box",
       Site("", keys, "..>>>>>..............",
            "event foe\n  flag 690\n  type stop\n  box 8 150 4 1 ABCDE\nend\nat 7 5 b foe\n"),
       false, "a text of 5 bytes in a box of 4 x 1"},
      {"a text box on the bar under the site",
       Site("", keys, "..>>>>>..............",
            "event foe\n  flag 690\n  type stop\n  box 0 182 20 1 ABCDE\nend\nat 7 5 b foe\n"),
       true, ""},
      {"a text box over the site's lower edge",
       Site("", keys, "..>>>>>..............",
            "event foe\n  flag 690\n  type stop\n  box 8 150 18 1 ABCDE\nend\nat 7 5 b foe\n"),
       false, "off the text bar"},
      {"a text box past the bar's right end",
       Site("", keys, "..>>>>>..............",
            "event foe\n  flag 690\n  type stop\n  box 8 182 20 1 ABCDE\nend\nat 7 5 b foe\n"),
       false, "off the text bar"},
      {"a link to no event", Site("at 3 5 b ghost\n", keys), false, "no event named ghost"},
      {"an end that is no event", Site("", "set 690\nkeys 4 entry 0 : R R R R R -> ghost"), false,
       "which is no event of the site"},
      {"a start at an entry the site lacks", Site("", "set 690\nkeys 4 entry 1 : R -> foe"), false,
       "which the site lacks"},
      {"a tile not in FRG0.PIC", Site(TileRows('9'), keys), false, "names tile 9"},
      {"a tile FRG0.PIC holds", Site(TileRows('7'), keys), true, ""},
      {"an up move never notes an event",
       Site("", "set 690\nkeys 4 entry 0 : R R R R U -> foe", "..>>>>u..............",
            "event foe\n  flag 690\n  type stop\nend\nat 6 4 b foe\n"),
       false, "ends at nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so a MIREL.GRD from an earlier case cannot be taken for this
    // one's.
    TempDir dir;
    std::filesystem::create_directories("src/sites");
    std::filesystem::create_directories("src/pictures");
    WriteFileBytes("src/pictures/zov.txt", "count 10\n");
    // The 8 of the FRG0.PIC line bounds the tile numbers: tile 7 is accepted and tile 9 refused.
    WriteFileBytes("src/pictures/tiles.txt", "bank FRG0.PIC 16 16 8 x\nbank MOV0.PIC 32 32 4 x\n");
    WriteFileBytes("src/sites/hero.txt", Hero());
    WriteFileBytes("src/sites/site034.txt", c.site);
    const int rc = Compile();
    const std::string err = ReadFileBytes("err.txt");
    EXPECT_EQ(rc == 0, c.builds) << err;
    if (!c.builds) {
      // A refusal must also name the source file at fault, whatever the case's own text is.
      EXPECT_NE(err.find("site034"), std::string::npos) << err;
    }
    if (*c.says) {
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // A refused build must leave no grid file behind, not even a partial one.
    EXPECT_EQ(std::filesystem::exists("out/MIREL.GRD"), c.builds);
  }
}

TEST(SitesContent, AStoryWalkIsTriedWithEveryStartOfTheStepCounter) {
  // A type-0 stop on a story walk ends it only when the counter is 0 there:
  // met at the third key, some start makes it 0, so an exit behind it is
  // not where every walk ends.
  TempDir dir;
  std::filesystem::create_directories("src/sites");
  std::filesystem::create_directories("src/pictures");
  WriteFileBytes("src/pictures/zov.txt", "count 10\n");
  WriteFileBytes("src/pictures/tiles.txt", "bank FRG0.PIC 16 16 8 x\nbank MOV0.PIC 32 32 4 x\n");
  WriteFileBytes("src/sites/hero.txt", Hero());
  std::string grid = "site 34\nperiod 3\nwalk story\nlegend\n  > R15\n  X R12\nend\nmoves\n";
  for (int r = 0; r < 11; ++r) grid += (r == 5 ? std::string("..>>>>>X.............") : std::string(21, '.')) + "\n";
  // From column 2, the third R reaches the event at column 5. `grid` stops before the key list so
  // that the second half can move the event and add the same keys again.
  grid += "end\nentry 0 2 5 R15\nevent foe\n  flag 690\n  type stop\nend\nat 5 5 b foe\nset 690\n";
  WriteFileBytes("src/sites/site034.txt", grid + "keys 4 entry 0 : R R R R R R -> exit\n");
  EXPECT_NE(Compile(), 0);
  // The text stops before the counter's value, so the test does not depend on which start is
  // reported.
  EXPECT_NE(ReadFileBytes("err.txt").find("story walk, step counter from"), std::string::npos)
      << ReadFileBytes("err.txt");
  // Met at the first key the counter is never 0 there: every walk passes.
  WriteFileBytes("src/sites/site034.txt", grid.replace(grid.find("at 5 5 b foe"), 12, "at 3 5 b foe") +
                                              "keys 4 entry 0 : R R R R R R -> exit\n");
  EXPECT_EQ(Compile(), 0) << ReadFileBytes("err.txt");
}

}  // namespace
