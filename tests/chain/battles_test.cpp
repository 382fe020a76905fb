// The battle chapter programs played headless from the walk to the
// hand-over, one run a branch and way of playing it: the state each writes
// to slot 6 and the program it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/stg.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

// The saved game the load branch loads, with a flag of its location set.
constexpr int16_t kSavedLoc = 40, kSavedStory = 15, kSavedFlag = 810;

// How the battle is played.
enum class Play {
  kWin,       // Enter on every step, the hero out of the enemy's reach
  kLose,      // no input, the hero falls with no retry left
  kRetryWin,  // falls, takes the retry, then wins
  kGiveUp,    // the pause menu's give-up
  kQuit,      // the pause menu's quit
  kLoad,      // the pause menu's load: save slot 0 marked and loaded
  kHold,      // no input, out of the enemy's reach (battle9's round limit)
  kStrike,    // Enter on every step, out of reach, the enemy falls early
  kNone,      // a state the program does not play
};

struct Case {
  const char* file;
  int16_t loc, story, entry;
  std::vector<int16_t> flags;  // set in the arriving state
  Play play;
  const char* started;  // the program started, "" for none
  // The state written: Location, Story, EntryIdx, LeftFlag; flags expected
  // clear and set at the written Location's record, or the arriving one's.
  int16_t outLoc, outStory, outEntry, outLeft;
  std::vector<int16_t> cleared, stillSet;
  bool keyItem = false;  // the party holds picture 239
  bool item812 = false;  // the written party holds 812
};

std::string Keys(Play p) {
  std::string s;
  auto enters = [&](int from, int n) {
    char line[40];
    snprintf(line, sizeof line, "%d key enter\n", from);
    s += line;
    for (int i = 0; i < n; ++i) s += "+150 key enter\n";
  };
  switch (p) {
    case Play::kWin:
    case Play::kStrike: enters(0, 3000); break;
    case Play::kRetryWin: enters(60000, 2000); break;
    case Play::kGiveUp: s = "5000 key esc\n+60000 key left\n+500 key left\n+500 key enter\n"; break;
    case Play::kQuit: s = "5000 key esc\n+60000 key left\n+500 key enter\n"; break;
    case Play::kLoad:
      // Right twice to GAME, Enter; Down to its LOAD, Enter; in the load
      // list Right to the first slot, Enter marks it, Left back to the
      // load button.
      s = "5000 key esc\n+60000 key right\n+500 key right\n+500 key enter\n"
          "+5000 key down\n+500 key enter\n"
          "+5000 key right\n+500 key enter\n+500 key left\n+500 key enter\n";
      break;
    default: break;
  }
  return s;
}

StgSlotDesc ArrivingState(const Case& c) {
  StgSlotDesc s = MakeStgSlot(c.loc, c.story, 7, "MIREL DEMO");  // NextProg 7: must be replaced
  StgState& st = s.state;
  st.Site = c.loc;
  st.LeftFlag = -1;
  st.EntryIdx = c.entry;
  st.LastMove = 240;
  st.ActAtk = st.ActAlt = 14;
  st.MusicOn = -1;
  const bool outOfReach = c.play == Play::kWin || c.play == Play::kHold || c.play == Play::kStrike ||
                          c.play == Play::kGiveUp || c.play == Play::kQuit || c.play == Play::kLoad ||
                          c.play == Play::kNone;
  st.MaxHp = 40;
  st.Hp = outOfReach || c.play == Play::kRetryWin ? 40 : 9;  // 9 < 40 / 4: no retry
  st.HeroDef = outOfReach ? 25 : c.play == Play::kRetryWin ? 10 : 0;
  for (int16_t f : c.flags) EXPECT_TRUE(SetSlotFlag(s, f, 1)) << f;
  if (c.keyItem) {
    st.PartyItem[0] = PartyItem{239, {0, 0, 0, 0}, 259, {0, 0}, 0, 0, 0};
    ItemCount(st) = 1;
  }
  return s;
}

bool HoldsItem(const StgState& s, int16_t pic) {
  for (int k = 0; k < 45; ++k)
    if (s.PartyItem[k].Pic == pic) return true;
  return false;
}

class BattleChapterTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyGameData(); }
  // Lays the program and the state, runs it; its exit code.
  int Run(const Case& c) {
    fs::remove("record.txt");
    desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    desc.slots[6] = ArrivingState(c);
    if (c.play == Play::kLoad) {
      // The saved game of slot 0, and the load list of five entries that
      // every game state carries from the new-game template.
      desc.slots[0] = MakeStgSlot(kSavedLoc, kSavedStory, 3, "MIREL DEMO");
      desc.slots[0].state.Site = kSavedLoc;
      desc.slots[0].state.EntryIdx = 2;
      desc.slots[0].state.LeftFlag = -1;
      desc.slots[0].state.MaxHp = 40;
      desc.slots[0].state.Hp = 30;
      EXPECT_TRUE(SetSlotFlag(desc.slots[0], kSavedFlag, 1));
      desc.slots[6].state.MenuCursor[3].Len = 5;
    }
    EXPECT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    CopyAsEveryProgram(RECORDER);
    CopyProgram(std::string(GAME_DIR) + "/" + c.file, c.file);
    WriteFileBytes("keys.txt", Keys(c.play));
    return Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, nullptr,
                 {"MIREL_VIRTUAL_CLOCK=1", "MIREL_INPUT_SCRIPT=keys.txt", "MIREL_INPUT_IDLE_LIMIT_S=120"});
  }
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(BattleChapterTest, EveryBranchPlaysToItsHandOver) {
  const char* base = "BASE.bin -K MIREL DEMO\n";
  // clang-format off
  const Case cases[] = {
      // battle1: Location 17 at Story 1 or 3, 25 at 7 to 9, 34 at 13.
      {"VUNA.bin", 17, 1, 0, {350, 351}, Play::kWin, base, 17, 4, 0, 0, {350, 351}, {}},
      {"VUNA.bin", 17, 3, 0, {351}, Play::kLose, base, 16, 3, 1, -1, {}, {}},
      {"VUNA.bin", 17, 3, 0, {351}, Play::kRetryWin, base, 17, 4, 0, 0, {351}, {}},
      {"VUNA.bin", 17, 1, 0, {351}, Play::kRetryWin, base, 16, 1, 1, -1, {}, {}},   // no retry at Story 1
      {"VUNA.bin", 25, 7, 0, {510, 511}, Play::kWin, base, 25, 10, 0, 0, {510, 511}, {}},
      {"VUNA.bin", 25, 7, 0, {511}, Play::kLose, base, 26, 8, 0, -1, {}, {}},       // Story 7 becomes 8
      {"VUNA.bin", 25, 9, 0, {511}, Play::kLose, base, 26, 9, 0, -1, {}, {}},
      {"VUNA.bin", 34, 13, 0, {690}, Play::kWin, base, 34, 14, 0, 0, {690}, {}},
      {"VUNA.bin", 34, 13, 0, {690}, Play::kLose, base, 33, 13, 1, -1, {}, {}},
      {"VUNA.bin", 34, 13, 0, {690}, Play::kRetryWin, base, 34, 14, 0, 0, {690}, {}},
      {"VUNA.bin", 34, 13, 0, {690}, Play::kGiveUp, base, 33, 13, 1, -1, {}, {}},
      {"VUNA.bin", 34, 13, 0, {690}, Play::kQuit, "", 34, 13, 0, -1, {}, {690}},
      // The saved game, its flags with it, goes to slot 6 as loaded; the
      // base program follows.
      {"VUNA.bin", 34, 13, 0, {690}, Play::kLoad, base, kSavedLoc, kSavedStory, 2, -1, {690}, {kSavedFlag}},
      {"VUNA.bin", 34, 12, 0, {690}, Play::kNone, base, 34, 12, 0, -1, {}, {690}},
      // battle2
      {"VUNB.bin", 38, 11, 0, {770, 771}, Play::kWin, base, 38, 12, 0, 0, {770, 771}, {}},
      {"VUNB.bin", 38, 11, 0, {770}, Play::kLose, base, 37, 11, 1, -1, {}, {}},
      {"VUNB.bin", 55, 19, 0, {1110, 1111}, Play::kWin, base, 55, 20, 0, 0, {1110, 1111}, {}},
      {"VUNB.bin", 55, 19, 0, {1110}, Play::kLose, base, 54, 19, 1, -1, {}, {}},
      {"VUNB.bin", 55, 19, 0, {1110}, Play::kQuit, "", 55, 19, 0, -1, {}, {1110}},
      // battle3
      {"VUNC.bin", 91, 26, 0, {1830, 1831}, Play::kWin, base, 91, 27, 0, 0, {1830, 1831}, {}},
      {"VUNC.bin", 91, 26, 0, {1830}, Play::kLose, base, 90, 26, 2, -1, {}, {}},
      {"VUNC.bin", 92, 27, 0, {1850, 1851}, Play::kWin, base, 92, 28, 0, 0, {1850, 1851}, {}},
      {"VUNC.bin", 92, 27, 0, {1850}, Play::kLose, base, 91, 27, 1, -1, {}, {}},
      // battle4: the flag plays a scene before the walk and one after it.
      {"VUND.bin", 60, 21, 0, {1210, 1211}, Play::kWin, base, 60, 22, 0, 0, {1210, 1211}, {}},
      {"VUND.bin", 60, 21, 0, {1210}, Play::kLose, base, 59, 21, 1, -1, {}, {}},
      {"VUND.bin", 60, 21, 0, {1210}, Play::kGiveUp, base, 59, 21, 1, -1, {}, {}},
      // battle5: VUNO after the win, the way on walked to its exit.
      {"VUNE.bin", 110, 34, 0, {2211, 2212}, Play::kWin, "VUNO.bin -K MIREL DEMO\n", 110, 35, 0, -1,
       {2211, 2212}, {2213}},
      {"VUNE.bin", 110, 34, 0, {2211}, Play::kLose, base, 109, 34, 1, -1, {}, {}},
      {"VUNE.bin", 110, 33, 0, {}, Play::kNone, base, 110, 33, 0, -1, {}, {}},
      // battle6: VUNK after the win; the key item makes a retry possible.
      {"VUNF.bin", 46, 14, 0, {930, 931}, Play::kWin, "VUNK.bin -K MIREL DEMO\n", 46, 14, 0, 0, {930, 931}, {}},
      {"VUNF.bin", 46, 14, 0, {931}, Play::kLose, base, 45, 14, 1, -1, {}, {}},
      {"VUNF.bin", 46, 14, 0, {931}, Play::kRetryWin, base, 45, 14, 1, -1, {}, {}},     // no key item
      {"VUNF.bin", 46, 13, 0, {931}, Play::kNone, "", 46, 13, 0, -1, {}, {931}},
      // battle7
      {"VUNG.bin", 108, 31, 0, {2170, 2171}, Play::kWin, base, 108, 32, 0, 0, {2170, 2171}, {}},
      {"VUNG.bin", 108, 31, 0, {2170}, Play::kLose, base, 107, 31, 1, -1, {}, {}},
      // battle8: two ways in; the win gives item 812.
      {"VUNH.bin", 83, 23, 0, {1670, 1671}, Play::kWin, base, 83, 24, 0, 0, {1670, 1671}, {}, false, true},
      {"VUNH.bin", 83, 23, 1, {1670}, Play::kWin, base, 83, 24, 1, 0, {1670}, {}, false, true},
      {"VUNH.bin", 83, 23, 1, {1670}, Play::kLose, base, 82, 23, 0, -1, {}, {}},
      // battle9: only the round limit wins.
      {"VUNI.bin", 57, 20, 0, {1150, 1151}, Play::kHold, base, 57, 21, 0, 0, {1150, 1151}, {}},
      {"VUNI.bin", 57, 20, 0, {1150}, Play::kStrike, base, 56, 20, 1, -1, {}, {}},
      {"VUNI.bin", 57, 20, 0, {1150}, Play::kLose, base, 56, 20, 1, -1, {}, {}},
      {"VUNI.bin", 57, 19, 0, {1150}, Play::kNone, base, 57, 19, 0, -1, {}, {1150}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.loc) + "/" + std::to_string(c.story) + " play " +
                 std::to_string(static_cast<int>(c.play)));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(c), 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (getenv("MIREL_BRANCH_TIMES"))
      printf("%s %d/%d play %d: %.1f ms\n", c.file, c.loc, c.story, static_cast<int>(c.play), ms);
    const std::string rec = fs::exists("record.txt") ? ReadFileBytes("record.txt") : "";
    EXPECT_EQ(rec, c.started);
    const StgState s = SlotAfterRun(desc, "MIREL.STG", 6);
    EXPECT_EQ(s.Location, c.outLoc);
    EXPECT_EQ(s.Story, c.outStory);
    EXPECT_EQ(s.EntryIdx, c.outEntry);
    EXPECT_EQ(s.LeftFlag, c.outLeft);
    if (!*c.started) {
      EXPECT_EQ(s.NextProg, 7) << "nothing written";
      continue;
    }
    EXPECT_EQ(s.Site, c.outLoc);
    EXPECT_EQ(s.NextProg, std::string(c.started).rfind("VUNO", 0) == 0   ? 15
                          : std::string(c.started).rfind("VUNK", 0) == 0 ? 11
                                                                         : 0);
    EXPECT_EQ(HoldsItem(s, 812), c.item812);
    // Each flag in its own location's record as written.
    for (int16_t f : c.cleared) {
      const LocFlags r = LocAfterRun(desc, "MIREL.STG", 6, (f - 10) / 20);
      EXPECT_EQ(r.Flag[(f - 10) % 20], 0) << "flag " << f;
    }
    for (int16_t f : c.stillSet) {
      const LocFlags r = LocAfterRun(desc, "MIREL.STG", 6, (f - 10) / 20);
      EXPECT_NE(r.Flag[(f - 10) % 20], 0) << "flag " << f;
    }
  }
}

}  // namespace

namespace {

// A branch whose site cannot be set up ends the program with exit code 1,
// writing nothing and starting nothing.
TEST_F(BattleChapterTest, ABranchWhoseSiteCannotBeSetUpEndsWithExitCode1) {
  Case c{"VUNA.bin", 34, 13, 0, {690}, Play::kWin, "", 34, 13, 0, -1, {}, {}};
  desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
  desc.slots[6] = ArrivingState(c);
  desc.slots[6].state.Site = 3;  // no such site in the demo data
  ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
  const std::string before = ReadFileBytes("MIREL.STG");
  CopyProgram(std::string(GAME_DIR) + "/" + c.file, c.file);
  std::string out, err;
  EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}, &out, {"MIREL_VIRTUAL_CLOCK=1"}, &err), 1);
  EXPECT_NE(out.find("site 3"), std::string::npos) << out;
  // And the error stream names the file whose record is not there.
  EXPECT_EQ(err, "VUNA.bin: MIREL.GRD: site 3: cannot be set up: the file is damaged or cut short\n");
  EXPECT_FALSE(fs::exists("record.txt"));
  EXPECT_EQ(ReadFileBytes("MIREL.STG"), before);
}

}  // namespace
