// The road kind: the demo data's road, from the new game through the hub's
// table and the programs' branches to the finale, builds; one fault put into
// it (a hub row, a branch, a site, a missing record or picture, a picture
// too large for its place, a flag the road's state lacks where a walk
// needs it) stops the build with a message naming the step, the program
// and what is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

namespace fs = std::filesystem;

int Compile() {
  const int st = std::system((std::string(CONTENTC) + " road src/road game 2>err.txt").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The demo sources the road check reads and the compiled files it checks
// against, copied into the test's folder.
void LayDemo() {
  fs::create_directory("src");
  for (const char* d : {"road", "sites", "state"})
    fs::copy(std::string(SOURCE_DIR) + "/content/" + d, std::string("src/") + d, fs::copy_options::recursive);
  fs::create_directory("game");
  for (const char* f : {"MIREL.DLG", "MIREL.DAM", "MIREL.MUS", "ZOV.PIC", "SITE.PIC"})
    fs::copy_file(std::string(GAME_DIR) + "/" + f, std::string("game/") + f);
}

TEST(RoadContent, TheDemoRoadReachesTheFinale) {
  TempDir dir;
  LayDemo();
  EXPECT_EQ(Compile(), 0) << ReadFileBytes("err.txt");
}

// A picture of the fixture's ZOV.PIC: w x h, or lacking (its entry empty)
// when w is 0.
struct PicSize {
  int16_t pic;
  uint16_t w, h;
};

// A picture file of `count` pictures of 1 x 1, those of `sizes` as they
// say.
bool WritePictures(const std::string& path, size_t count, const std::vector<PicSize>& sizes) {
  PicFileDesc desc;
  desc.key = {0x5A, 0x4F, 0x56};
  desc.images.resize(count);
  for (PicEntry& e : desc.images) e.img = RleImage{1, 1, {15}};
  for (const PicSize& s : sizes) {
    PicEntry& e = desc.images[static_cast<size_t>(s.pic)];
    e.img = RleImage{s.w, s.h, std::vector<uint8_t>(size_t{s.w} * s.h, 15)};
    if (s.w == 0) {
      e.img = RleImage{1, 1, {15}};
      e.lenOverride = 0;
    }
  }
  return WritePicFile(path, desc);
}

TEST(RoadContent, ADamagedRoadIsRefusedNamingTheFault) {
  struct Case {
    const char* what;
    const char* file;  // under src/, "" for none
    const char* from;  // the text replaced
    const char* to;
    int16_t dialogueWithout;  // a dialogue file without this record, -1 for the game's
    std::vector<const char*> says;
    const char* from2 = "";  // a second text replaced in the same file
    const char* to2 = "";
    std::vector<PicSize> pictures = {};      // when given, ZOV.PIC is the fixture's (WritePictures)
    std::vector<PicSize> sitePictures = {};  // when given, SITE.PIC is
  };
  // clang-format off
  const Case cases[] = {
      {"a hub row sends to a program without a branch for the state", "road/hub.txt", "route 25 10   36 M",
       "route 25 10   36 L", -1, {"the new game (14/0 E0), step 8: story2 (VUNL) has no branch for 36/10 E0"}},
      {"a dialogue record the branch names is missing", "", "", "", 33,
       {"step 21: story1 (VUNJ) at 65/22 E0: dialogue record 33 is not in MIREL.DLG"}},
      {"a key list ends before its battle", "sites/site017.txt", "R R U R R R D R R -> guardians",
       "R R U R R R D R -> guardians", -1,
       {"battle1 (VUNA) at 17/3 E0: the walk of key list 0 at site 17 from entry 0", "ends at nothing",
        "not at the event of battle 4 (flag 351)"}},
      // The list is walked from entry 1, which its own check accepts, but
      // the hub brings the hero in at entry 0.
      {"a key list that starts elsewhere than the road brings the hero", "sites/site108.txt",
       "entry 0 4 7 R15\nentry 1 2 7 R15", "entry 0 2 7 R15\nentry 1 4 7 R15", -1,
       {"step 28: battle7 (VUNG) at 108/31 E0: the walk of key list 25 at site 108 from entry 0",
        "ends at nothing"},
       "keys 25 entry 0", "keys 25 entry 1"},
      {"the walk meets another battle", "sites/site017.txt", "  battle 4\n", "  battle 5\n", -1,
       {"battle1 (VUNA)", "ends at guardians", "not at the event of battle 4"}},
      {"a key list that is not in its site", "road/branches.txt", "walk story 65 16 -> exit",
       "walk story 65 15 -> exit", -1, {"story1 (VUNJ) at 65/22 E0: key list 15 is not in site 65"}},
      {"a song that is not in the music file", "road/branches.txt", "  songs 22\n", "  songs 99\n", -1,
       {"battle1 (VUNA) at 17/3 E0: song 99 is not in MIREL.MUS"}},
      {"the hub sends the road back where it was", "road/hub.txt", "route 14 1     9 N",
       "route 14 1    14 N story 0", -1, {"the road comes back to 14/1 E0"}},
      {"a lost battle leaves a state the hub does not route", "road/hub.txt", "route 16 3    17 A\n", "", -1,
       {"the loss of battle1 (VUNA) at 17/3 E0 (16/3 E1)", "the hub has no row for 16/3"}},
      {"a save made in a battle has no row to go on from", "road/hub.txt", "route 17 3    17 A\n", "", -1,
       {"a save made in battle1 (VUNA) at 17/3 E0", "the hub has no row for 17/3"}},
      {"a hub row goes where the road stops", "road/hub.txt", "route 14 3    17 A", "route 14 3    17 B", -1,
       {"the hub's row 14/2, step 2: battle2 (VUNB) has no branch for 17/3 E0"}},
      {"a branch row that does not read", "road/branches.txt", "  out 17 4 = 0\n", "  out 17 4 =\n", -1,
       {"branches.txt:", "'out' is 'out <Location> <Story> <EntryIdx> <NextProg>'"}},
      {"a walk in the record of a location the state file lacks", "road/branches.txt",
       "entry 0 record 65 location 124 -> exit", "entry 0 record 125 location 124 -> exit", -1,
       {"branches.txt:", "a walk is 'walk battle|story"}},
      // The site's events carry location 124's flags: without the walk's
      // `location`, mirel-check would walk it as location 126.
      {"a walk whose Location is not the one its site's events belong to", "road/branches.txt",
       "record 65 location 124 -> exit", "record 65 -> exit", -1,
       {"story1 (VUNJ) at 65/24 E0: the walk of key list 32 at site 126 runs as location 126, but its site's "
        "source gives location 124"}},
      {"a script's flag past the last location's record", "road/branches.txt", "  flags set 531\n",
       "  flags set 2510\n", -1, {"branches.txt:", "a flags line is 'flags [set F|clear F]...'"}},
      {"a place without its name line", "road/hub.txt", "place 117 前往宮殿的石階。\n", "", -1,
       {"place 117 has no name line"}},
      // story1's inset of the shrine, shown by none of the branches before.
      {"a picture a branch's scene shows is not in the picture file", "", "", "", -1,
       {"step 23: story1 (VUNJ) at 65/24 E0: picture 941 is not in ZOV.PIC"}, "", "", {{941, 0, 0}}},
      // The shared cast's talk scene of the branch's dialogue record is read
      // even where the branch's own list leaves its pictures out.
      {"a talk scene's eye frame is not in the picture file", "road/branches.txt",
       "  pictures 25 444 446 449 451 587-593 781 782\n", "", -1,
       {"battle1 (VUNA) at 17/3 E0: picture 590 (talk scene 10, turn 0) is not in ZOV.PIC"}, "", "",
       {{590, 0, 0}}},
      {"a portrait's face too large for where it stands", "", "", "", -1,
       {"battle1 (VUNA) at 17/3 E0: picture 587 is 240x170 and does not fit its place as portrait 587's face at "
        "111,38"},
       "", "", {{587, 240, 170}}},
      {"an eye frame larger than the rectangle it redraws", "", "", "", -1,
       {"battle1 (VUNA) at 17/3 E0: picture 589 is 30x6 and does not fit its place as portrait 587's eye frame, "
        "in 21x6 at 143,67"},
       "", "", {{589, 30, 6}}},
      {"a banner wider than its pair's banners", "", "", "", -1,
       {"VUNQ (VUNQ) at 110/36 E0: picture 944 is 170x16 and does not fit its place as banner pair 1's first "
        "banner, 160x16"},
       "", "", {{944, 170, 16}}},
      {"a background larger than the screen", "", "", "", -1,
       {"battle1 (VUNA) at 17/3 E0: picture 781 of ZOV.PIC is 321x200, larger than the 320x200 screen"}, "", "",
       {{781, 321, 200}}},
      // story1's night scene shows a picture of the site file.
      {"a site picture a branch's scene shows is not in its file", "", "", "", -1,
       {"step 23: story1 (VUNJ) at 65/24 E0: picture 134 is not in SITE.PIC"}, "", "", {}, {{134, 0, 0}}},
      // The walks run with the flags the road holds, not those of the
      // sites' own checks.
      {"the new game lacks the flag of a battle's event", "state/mirel-stg.txt", "Flag 351 1\n", "", -1,
       {"the new game (14/0 E0), step 3: battle1 (VUNA) at 17/3 E0: the walk of key list 0 at site 17",
        "with the road's flags (flag 351 clear where the site's check sets it)",
        "not at the event of battle 4 (flag 351)"}},
      {"a story branch clears the flag of a battle later on the road", "road/branches.txt",
       "flags clear 2210 set 2211 clear 2190", "flags clear 2210 clear 2211 clear 2190", -1,
       {"step 30: battle5 (VUNE) at 110/34 E0: the walk of key list 27 at site 110",
        "(flag 2211 clear where the site's check sets it) ends at exit"}},
      // The scene clears the battle's own flag: a loss keeps that, and the
      // road back to the battle no longer meets it.
      {"a battle's talk scene clears its win flag", "road/branches.txt", "  sceneflag 350\n", "  sceneflag 351\n",
       -1,
       {"the loss of battle1 (VUNA) at 17/3 E0 (16/3 E1), step 1: battle1 (VUNA) at 17/3 E0: the walk of key list "
        "0 at site 17",
        "(flag 351 clear where the site's check sets it)"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayDemo();
    if (*c.file) {
      const std::string path = std::string("src/") + c.file;
      std::string text = ReadFileBytes(path);
      for (auto [from, to] : {std::pair{c.from, c.to}, std::pair{c.from2, c.to2}}) {
        if (!*from) continue;
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, std::string(from).size(), to);
      }
      WriteFileBytes(path, text);
    }
    if (c.dialogueWithout >= 0) {
      std::map<uint16_t, DlgRawRec> recs;
      for (uint16_t n = 0; n < 64; ++n) {
        if (n != c.dialogueWithout) {
          ASSERT_TRUE(MakeDlgRec(std::vector<std::string>(4, "\xA4\x40"), &recs[n]));
        }
      }
      ASSERT_TRUE(WriteDlgFile("game/MIREL.DLG", recs, MakeDemoKey(4, 6)));
    }
    if (!c.pictures.empty()) {
      ASSERT_TRUE(WritePictures("game/ZOV.PIC", 1000, c.pictures));
    }
    if (!c.sitePictures.empty()) {
      ASSERT_TRUE(WritePictures("game/SITE.PIC", 200, c.sitePictures));
    }
    EXPECT_EQ(Compile(), 1);
    const std::string err = ReadFileBytes("err.txt");
    for (const char* s : c.says) {
      EXPECT_NE(err.find(s), std::string::npos) << s << "\n" << err;
    }
  }
}

}  // namespace
