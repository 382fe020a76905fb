// The whole game as a player plays it: the launcher started with -K in a
// copy of the game folder, the keyboard input of road.script, the virtual
// clock; every program starts the next by name until the finale. After the
// run, each hand-over is checked against the road: the state every program
// was handed, and for every step of the hub its routing table's row; and the
// log of every program's start, first display change and first picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/hub/route.h"
#include "engine/data/stg.h"
#include "tests/support/chain.h"
#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;

// The road as the script plays it: each program started, with the
// Location, Story and EntryIdx of slot 6 as it is handed over.
struct Start {
  const char* program;
  int16_t location, story, entry;
};

// clang-format off
const Start kRoad[] = {
    {"BASE", 14, 0, 0},                         // the new game: the template slot
    {"VUNN", 14, 0, 0}, {"BASE", 14, 1, 0},     // story4 at the cottage
    {"VUNN", 9, 1, 0},  {"BASE", 9, 3, 0},      // story4 in the home village
    {"VUNA", 17, 3, 0}, {"BASE", 17, 4, 0},     // battle1: lost, retried, won
    {"VUNN", 23, 4, 0}, {"BASE", 23, 5, 0},
    {"VUNR", 22, 5, 0}, {"BASE", 22, 6, 0},
    {"VUNR", 26, 6, 0}, {"BASE", 26, 7, 0},
    {"VUNA", 25, 7, 0}, {"BASE", 26, 8, 0},     // lost at the pass: Story 8 at the meadow
    {"VUNM", 117, 8, 0}, {"BASE", 117, 9, 0},
    {"VUNA", 25, 9, 0}, {"BASE", 25, 10, 0},
    {"VUNM", 36, 10, 0}, {"BASE", 36, 11, 0},
    {"VUNB", 38, 11, 0}, {"BASE", 38, 12, 0},
    {"VUNM", 40, 12, 0}, {"BASE", 40, 13, 0},
    {"VUNA", 34, 13, 0}, {"BASE", 34, 13, 0},   // saved and loaded from the pause menu
    {"VUNA", 34, 13, 0}, {"BASE", 34, 14, 0},
    {"VUNF", 46, 14, 0}, {"VUNK", 46, 14, 0}, {"BASE", 46, 15, 0},
    {"VUNM", 52, 15, 0}, {"BASE", 52, 16, 0},
    {"VUNM", 50, 16, 0}, {"BASE", 50, 17, 0},
    {"VUNL", 43, 17, 0}, {"BASE", 43, 18, 0},
    {"VUNL", 54, 18, 0}, {"BASE", 54, 19, 0},
    {"VUNB", 55, 19, 0}, {"BASE", 55, 20, 0},
    {"VUNI", 57, 20, 0}, {"BASE", 57, 21, 0},   // held out three rounds
    {"VUND", 60, 21, 0}, {"BASE", 60, 22, 0},
    {"VUNJ", 65, 22, 0}, {"BASE", 65, 23, 0},
    {"VUNH", 83, 23, 0}, {"BASE", 83, 24, 0},
    {"VUNJ", 65, 24, 0}, {"BASE", 84, 25, 0},
    {"VUNJ", 85, 25, 0}, {"BASE", 85, 26, 0},
    {"VUNC", 91, 26, 0}, {"BASE", 91, 27, 0},
    {"VUNC", 92, 27, 0}, {"BASE", 92, 28, 0},
    {"VUNK", 106, 29, 0}, {"BASE", 106, 30, 0},  // the hub's own story steps
    {"VUNG", 108, 31, 0}, {"BASE", 108, 32, 0},
    {"VUNP", 110, 32, 0}, {"BASE", 108, 33, 1},
    {"VUNE", 110, 34, 0},                        // won: the ending chains itself
    {"VUNO", 110, 35, 0}, {"VUNQ", 110, 36, 0}, {"VUNO", 110, 37, 0}, {"VUNQ", 110, 38, 0},
};
// clang-format on

int16_t ProgNumber(const std::string& program) { return program == "BASE" ? 0 : program[3] - 0x40; }

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream f(path);
  for (std::string l; std::getline(f, l);) out.push_back(l);
  return out;
}

TEST(Playthrough, TheWholeRoadFromANewGameToTheFinale) {
  TempDir dir;
  for (auto& e : fs::directory_iterator(GAME_DIR)) fs::copy(e.path(), e.path().filename());
  fs::create_directory("log");
  SharedMachine sm;
  ASSERT_GE(sm.fd, 0);
  std::string out;
  // The guard for input that cannot come ends a program that waits this
  // long: longer than the battles the script loses by standing still (the
  // pass at Story 7 falls after about 52 s without a key).
  const int rc = Spawn("./MIREL.bin", {"-K"}, &out,
                       {"MIREL_VIRTUAL_CLOCK=1",
                        std::string("MIREL_INPUT_SCRIPT=") + SOURCE_DIR + "/tests/playthrough/road.script",
                        "MIREL_INPUT_IDLE_LIMIT_S=120", "MIREL_CHAIN_LOG=" + dir.path() + "/log", sm.Env()});
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(sm.m->mode, 3) << "the game ends in text mode";

  const std::vector<std::string> starts = Lines("log/chain.log");
  ASSERT_EQ(starts.size(), std::size(kRoad)) << "the chain went another way";
  const HubTable& hub = BuiltHubTable();
  StgState before{};
  for (size_t i = 0; i < starts.size(); ++i) {
    const Start& want = kRoad[i];
    const std::string words = starts[i].substr(0, starts[i].find('\t'));
    SCOPED_TRACE("hand-over " + std::to_string(i + 1) + ": " + words);
    EXPECT_EQ(words, std::string(want.program) + ".bin -K MIREL DEMO");
    // Slot 6 as the program found it.
    const StgState s = SlotByIndex("log/" + std::to_string(i + 1) + ".STG", 6);
    EXPECT_EQ(CheckXor(&s, kStateLen), 1);
    EXPECT_EQ(s.Location, want.location);
    EXPECT_EQ(s.Story, want.story);
    EXPECT_EQ(s.EntryIdx, want.entry);
    EXPECT_EQ(s.NextProg, ProgNumber(want.program));
    EXPECT_STREQ(s.LaunchToken, "MIREL DEMO");
    EXPECT_EQ(s.MouseOn, 0) << "the keyboard, as chosen in the title menu";
    // What the hub made of the state the program before it left.
    if (i > 0 && std::string(kRoad[i - 1].program) == "BASE") {
      const HubRoute* r = FindHubRoute(hub, before.Location, before.Story);
      ASSERT_NE(r, nullptr) << before.Location << "/" << before.Story;
      EXPECT_EQ(s.Location, r->place);
      EXPECT_EQ(s.Site, r->place);
      EXPECT_EQ(s.Story, r->newStory >= 0 ? r->newStory : before.Story);
      EXPECT_EQ(s.NextProg, r->letter - 0x40);
      EXPECT_EQ(s.LeftFlag, -1);
      EXPECT_EQ(s.EntryIdx, 0);
      EXPECT_EQ(s.Hp, s.MaxHp) << "the hub heals";
    }
    before = s;
  }
  // Every program's times as the log keeps them for the benchmark: its main
  // starts after the exec that started it, then the display changes, then
  // a picture shows.
  auto times = [](const std::string& path) {
    std::map<int, uint64_t> t;
    for (const std::string& l : Lines(path)) {
      std::istringstream in(l);
      int n = -1;
      uint64_t ns = 0;
      in >> n >> ns;
      EXPECT_TRUE(in && t.emplace(n, ns).second) << path << ": " << l;
    }
    return t;
  };
  const auto mains = times("log/starts.log"), frames = times("log/frames.log"), seen = times("log/seen.log");
  for (int n = 0; n <= static_cast<int>(starts.size()); ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    ASSERT_TRUE(mains.count(n) && frames.count(n) && seen.count(n));
    EXPECT_LE(mains.at(n), frames.at(n));
    EXPECT_LE(frames.at(n), seen.at(n));
    if (n > 0) {
      std::istringstream line(starts[n - 1].substr(starts[n - 1].find('\t') + 1));
      uint64_t clockMs = 0, execNs = 0;
      line >> clockMs >> execNs;
      EXPECT_LT(execNs, mains.at(n)) << "the exec's time is taken before it";
    }
  }
  // The finale writes nothing more; the game saved at the ford is in the
  // first save slot.
  const StgState last = SlotByIndex("MIREL.STG", 6);
  EXPECT_EQ(last.Story, 38);
  const StgState saved = SlotByIndex("MIREL.STG", 0);
  EXPECT_EQ(saved.Location, 34);
  EXPECT_EQ(saved.Story, 13);
}

}  // namespace
