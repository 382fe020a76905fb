// The branch table the road check follows (content/road/branches.txt) and
// the programs themselves: every row's program is run from the state the
// row plays, headless on the virtual clock, with a dialogue file of only
// the records the row names, and must write what the row says and start
// the program its NextProg names; a battle row is played once to a win and
// once to a loss, and the flags the row says it changes must be so in the
// records written. The pictures its scenes ask for in these runs (the
// hand-over log's pictures.log) must be the row's pictures and site
// pictures, no more and no fewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/programs.h"
#include "engine/data/stg.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"
#include "tools/demostate/demostate.h"
#include "tools/writers/roadsrc.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

std::vector<RoadBranch> Branches() {
  std::vector<RoadBranch> b;
  std::string err;
  EXPECT_TRUE(ParseRoadBranches(ReadFileBytes(std::string(SOURCE_DIR) + "/content/road/branches.txt"), &b, &err))
      << err;
  return b;
}

// What the program started: BASE for 0, VUN<letter> else.
std::string Started(int16_t next) {
  const std::string name = next == 0 ? "BASE.bin" : std::string("VUN") + static_cast<char>('@' + next) + ".bin";
  return name + " -K MIREL DEMO\n";
}

enum class Play { kStory, kWin, kHold, kLose };

// Enter every 150 ms for a win out of the enemy's reach; nothing for the
// others.
std::string Keys(Play p) {
  if (p != Play::kWin) return "";
  std::string s = "0 key enter\n";
  for (int i = 0; i < 3000; ++i) s += "+150 key enter\n";
  return s;
}

class BranchTableTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyGameData(); }
  // Runs the row's program from (loc, story, entry) as the hub leaves it;
  // its exit code.
  int Run(const RoadBranch& b, int16_t story, int16_t entry, Play play) {
    fs::remove("record.txt");
    fs::remove_all("log");
    fs::create_directory("log");
    std::string err;
    EXPECT_TRUE(MakeDemoState(std::string(SOURCE_DIR) + "/content", b.location, story, entry, &desc, &err)) << err;
    StgState& st = desc.slots[6].state;
    st.MusicOn = -1;
    st.ActAtk = st.ActAlt = 14;
    st.MaxHp = 40;
    const bool reach = play == Play::kLose;
    st.Hp = reach ? 9 : 40;  // 9 < 40 / 4: no retry
    st.HeroDef = reach ? 0 : 25;
    // Battle6's key item halves the enemy's blows: without it the hero
    // falls.
    if (reach) ItemCount(st) = 0;
    EXPECT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    // The dialogue file holds only the records the row names: a scene that
    // loads another ends the program with exit code 1.
    std::map<uint16_t, DlgRawRec> recs;
    for (int16_t n : b.dialogue) {
      EXPECT_TRUE(MakeDlgRec(std::vector<std::string>(90, "\xA4\x40"), &recs[static_cast<uint16_t>(n)]));
    }
    if (recs.empty()) {
      EXPECT_TRUE(MakeDlgRec({"\xA4\x40"}, &recs[999]));
    }
    EXPECT_TRUE(WriteDlgFile("MIREL.DLG", recs, MakeDemoKey(4, 6)));
    CopyAsEveryProgram(RECORDER);
    const std::string file = ChainProgramOf(b.letter)->file;
    CopyProgram(std::string(GAME_DIR) + "/" + file, file);
    WriteFileBytes("keys.txt", Keys(play));
    const int rc = Spawn("./" + file, {"-K", "MIREL", "DEMO"}, nullptr,
                         {"MIREL_VIRTUAL_CLOCK=1", "MIREL_INPUT_SCRIPT=keys.txt", "MIREL_INPUT_IDLE_LIMIT_S=120",
                          "MIREL_CHAIN_LOG=log"});
    if (fs::exists("log/pictures.log")) {
      std::istringstream in(ReadFileBytes("log/pictures.log"));
      int line, pic;
      for (std::string file; in >> line >> file >> pic;) {
        EXPECT_TRUE(file == "ZOV.PIC" || file == "SITE.PIC") << file;
        (file == "SITE.PIC" ? shownSite : shown).insert(static_cast<int16_t>(pic));
      }
    }
    return rc;
  }
  void Expect(const RoadOut& o, int16_t story, int16_t entry) {
    const StgState s = SlotAfterRun(desc, "MIREL.STG", 6);
    EXPECT_EQ(fs::exists("record.txt") ? ReadFileBytes("record.txt") : "", Started(o.nextProg));
    EXPECT_EQ(s.Location, o.location);
    EXPECT_EQ(s.Story, RoadStoryAfter(o.story, story));
    EXPECT_EQ(s.EntryIdx, o.keepEntry ? entry : o.entry);
    EXPECT_EQ(s.NextProg, o.nextProg);
  }
  // The flags the road check takes the row to change, in their records as
  // the run wrote them: after the normal way or a win, those of its `flags`
  // line, its talk scene's flag cleared and a won battle's win flag; after
  // a loss the scene's flag cleared and the win flag as it came.
  void ExpectFlags(const RoadBranch& b, bool lost) {
    const auto written = [&](int16_t f) {
      return static_cast<int>(LocAfterRun(desc, "MIREL.STG", 6, (f - 10) / 20).Flag[(f - 10) % 20]);
    };
    const auto arrived = [&](int16_t f) {
      return static_cast<int>(desc.slots[6].locs[(f - 10) / 20].Flag[(f - 10) % 20]);
    };
    if (b.sceneFlag >= 0) {
      // The new game sets it, so the scene plays and clears it.
      EXPECT_EQ(arrived(b.sceneFlag), 1) << "scene flag " << b.sceneFlag;
      EXPECT_EQ(written(b.sceneFlag), 0) << "scene flag " << b.sceneFlag;
    }
    if (lost) {
      if (b.winFlag >= 0) {
        EXPECT_EQ(written(b.winFlag), arrived(b.winFlag)) << "win flag " << b.winFlag;
      }
      return;
    }
    if (b.battle >= 0 && b.winFlag >= 0) {
      EXPECT_EQ(written(b.winFlag), 0) << "win flag " << b.winFlag;
    }
    for (int16_t f : b.setAfter) EXPECT_EQ(written(f), 1) << "flag " << f;
    for (int16_t f : b.clearAfter) EXPECT_EQ(written(f), 0) << "flag " << f;
  }
  StgFileDesc desc;
  // The pictures of ZOV.PIC and SITE.PIC the scenes of the runs so far
  // asked for.
  std::set<int16_t> shown, shownSite;
  TempDir dir;
};

// The pictures of `a` that `b` lacks.
std::string Lacking(const std::set<int16_t>& a, const std::set<int16_t>& b) {
  std::string s;
  for (int16_t p : a)
    if (!b.count(p)) s += " " + std::to_string(p);
  return s;
}

void ExpectPictures(const std::vector<int16_t>& row, const std::set<int16_t>& shown, const std::string& what) {
  const std::set<int16_t> listed(row.begin(), row.end());
  EXPECT_EQ(Lacking(shown, listed), "") << what << ": shown by its scenes but not listed";
  EXPECT_EQ(Lacking(listed, shown), "") << what << ": listed but not shown by its scenes";
}

TEST_F(BranchTableTest, EveryRowWritesWhatItsProgramWrites) {
  const std::vector<RoadBranch> branches = Branches();
  ASSERT_FALSE(branches.empty());
  for (const RoadBranch& b : branches) {
    // A row for any Story is tried with one no other row of its program
    // and Location plays.
    std::vector<int16_t> stories = b.stories;
    if (b.anyStory) {
      int16_t s = 0;
      while (FindRoadBranch(branches, b.letter, b.location, s, 0) != &b) ++s;
      stories.push_back(s);
    }
    const int16_t entry = b.entry == RoadBranch::Entry::kOther ? 1 : 0;
    const std::string row = std::string("branches.txt:") + std::to_string(b.line) + " " + b.letter;
    shown.clear();
    shownSite.clear();
    for (int16_t story : stories) {
      const std::string what = row + " at " + std::to_string(b.location) + "/" + std::to_string(story);
      SCOPED_TRACE(what);
      if (b.finale) {
        // The ending's own test plays it to its end; here only its pictures.
        Run(b, story, entry, Play::kStory);
        continue;
      }
      const Play won = b.battle < 0 ? Play::kStory : b.byRounds ? Play::kHold : Play::kWin;
      ASSERT_EQ(Run(b, story, entry, won), 0);
      Expect(b.out, story, entry);
      ExpectFlags(b, false);
      if (b.loss.given) {
        SCOPED_TRACE("lost");
        ASSERT_EQ(Run(b, story, entry, Play::kLose), 0);
        Expect(b.loss, story, entry);
        ExpectFlags(b, true);
      }
    }
    ExpectPictures(b.pictures, shown, row + " pictures");
    ExpectPictures(b.sitePictures, shownSite, row + " sitepictures");
  }
}

}  // namespace
