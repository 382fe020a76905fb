// The programs as the player's machine runs them: each in a folder with the
// state file, started by name, handing over to the next by name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/stg.h"
#include "tests/support/testsupport.h"
#include "tools/writers/stg.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs ./name with args in the current folder; the exit code, or -1.
int Spawn(const std::string& path, const std::vector<std::string>& args, std::string* out = nullptr) {
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (out) posix_spawn_file_actions_addopen(&fa, 1, "spawn-out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  if (out) *out = ReadFileBytes("spawn-out.txt");
  return WEXITSTATUS(status);
}

void CopyProgram(const std::string& from, const std::string& as) {
  fs::copy_file(from, as, fs::copy_options::overwrite_existing);
  fs::permissions(as, fs::perms::owner_all);
}

struct Program {
  const char* file;
  int16_t recs;
};

const Program kPrograms[] = {
    {"VUNA.bin", 124}, {"VUNB.bin", 124}, {"VUNC.bin", 124}, {"VUND.bin", 124}, {"VUNE.bin", 124},
    {"VUNF.bin", 124}, {"VUNG.bin", 124}, {"VUNH.bin", 124}, {"VUNI.bin", 124}, {"VUNJ.bin", 125},
    {"VUNK.bin", 124}, {"VUNL.bin", 124}, {"VUNM.bin", 124}, {"VUNN.bin", 124}, {"VUNO.bin", 125},
    {"VUNP.bin", 124}, {"VUNQ.bin", 124}, {"VUNR.bin", 124},
};

class ChainRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desc.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    desc.slots[6] = desc.slots[5];
  }
  // A folder with one program, the state file and recorders for BASE and
  // every VUN letter.
  void Lay(const char* program, const StgSlotSpec& slot6) {
    for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    desc.slots[6] = slot6;
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    CopyProgram(RECORDER, "BASE.bin");
    for (char c = 'A'; c <= 'R'; ++c) CopyProgram(RECORDER, std::string("VUN") + c + ".bin");
    CopyProgram(std::string(GAME_DIR) + "/" + program, program);
  }
  std::string Record() { return fs::exists("record.txt") ? ReadFileBytes("record.txt") : ""; }
  StgState Slot6() {
    KeyedImage img;
    EXPECT_TRUE(LoadKeyedImage(img, "MIREL.STG"));
    img.key = desc.key;
    StgState s;
    KeyedGet(img, StgSlotOffset(desc, 6), &s, 1091);
    return s;
  }
  StgFileSpec desc;
  TempDir dir;
};

TEST_F(ChainRunTest, EachProgramHandsAStateItCannotPlayOnOrEndsTheGame) {
  struct Case {
    const char* file;
    int16_t location, story;
    const char* started;   // the record line, "" for nothing
  };
  const Case cases[] = {
      {"VUNA.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNB.bin", 38, 12, "BASE.bin -K MIREL DEMO\n"},
      {"VUNC.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUND.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNE.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNF.bin", 14, 0, ""},
      {"VUNG.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNH.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNI.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNJ.bin", 124, 3, "BASE.bin -K MIREL DEMO\n"},
      {"VUNK.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNK.bin", 46, 3, ""},
      {"VUNL.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNM.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNN.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
      {"VUNO.bin", 110, 40, "VUNQ.bin -K MIREL DEMO\n"},
      {"VUNO.bin", 14, 0, ""},
      {"VUNP.bin", 14, 0, ""},
      {"VUNQ.bin", 110, 40, ""},
      {"VUNR.bin", 14, 0, "BASE.bin -K MIREL DEMO\n"},
  };
  for (const Case& c : cases) {
    StgSlotSpec s6 = MakeStgSlot(c.location, c.story, 5, "MIREL DEMO");
    s6.state.Hp = 33;
    Lay(c.file, s6);
    const std::string before = ReadFileBytes("MIREL.STG");
    EXPECT_EQ(Spawn(std::string("./") + c.file, {"-K", "MIREL", "DEMO"}), 0) << c.file;
    EXPECT_EQ(Record(), c.started) << c.file << " at " << c.location << "/" << c.story;
    StgState s = Slot6();
    if (*c.started) {
      EXPECT_EQ(CheckXor(&s, kStateLen), 1) << c.file;
      EXPECT_EQ(s.NextProg, std::string(c.started).rfind("BASE", 0) == 0 ? 0 : 17) << c.file;
      EXPECT_EQ(s.Location, c.location);
      EXPECT_EQ(s.Story, c.story);
      EXPECT_EQ(s.Hp, 33);
    } else {
      EXPECT_EQ(ReadFileBytes("MIREL.STG"), before) << c.file << ": nothing written";
    }
  }
}

TEST_F(ChainRunTest, TheLaunchCheckStopsEveryProgram) {
  for (const Program& p : kPrograms) {
    StgSlotSpec s6 = MakeStgSlot(14, 0, 0, "MIREL DEMO");
    s6.badLocRecord = p.recs - 1;  // the last record the program reads
    Lay(p.file, s6);
    EXPECT_EQ(Spawn(std::string("./") + p.file, {"-K", "MIREL", "DEMO"}), 1) << p.file;
    EXPECT_EQ(Spawn(std::string("./") + p.file, {"-K", "MIREL"}), 1) << p.file;
    EXPECT_EQ(Record(), "") << p.file;
  }
  // A 124-record program accepts a slot whose 125th record is bad.
  StgSlotSpec s6 = MakeStgSlot(14, 0, 0, "MIREL DEMO");
  s6.badLocRecord = 124;
  Lay("VUNA.bin", s6);
  EXPECT_EQ(Spawn("./VUNA.bin", {"-K", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(Record(), "BASE.bin -K MIREL DEMO\n");
}

TEST_F(ChainRunTest, AMissingNextProgramEndsTheChainQuietly) {
  Lay("VUNA.bin", MakeStgSlot(14, 0, 0, "MIREL DEMO"));
  fs::remove("BASE.bin");
  EXPECT_EQ(Spawn("./VUNA.bin", {"-M", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(Record(), "");
  EXPECT_EQ(Slot6().NextProg, 0);
}

TEST_F(ChainRunTest, TwoProgramsInARow) {
  // VUNO hands Location 110 to VUNQ, the real program, which ends the game
  // there, writing nothing.
  Lay("VUNO.bin", MakeStgSlot(110, 40, 0, "MIREL DEMO"));
  CopyProgram(std::string(GAME_DIR) + "/VUNQ.bin", "VUNQ.bin");
  EXPECT_EQ(Spawn("./VUNO.bin", {"-k", "MIREL", "DEMO"}), 0);
  EXPECT_EQ(Record(), "");
  EXPECT_EQ(Slot6().NextProg, 17);
  EXPECT_EQ(Slot6().Story, 40);
}

TEST_F(ChainRunTest, TheDemoStateStartsTheChain) {
  // The content compiler's MIREL.STG and the dump tool's token start a
  // program the way the README does.
  for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
  ASSERT_EQ(Spawn(CONTENTC, {"stg", std::string(SOURCE_DIR) + "/content/state/mirel-stg.txt", dir.path()}), 0);
  std::string token;
  ASSERT_EQ(Spawn(STGDUMP, {"MIREL.STG", "6", "--token"}, &token), 0);
  EXPECT_EQ(token, "MIREL DEMO\n");
  CopyProgram(RECORDER, "BASE.bin");
  CopyProgram(std::string(GAME_DIR) + "/VUNJ.bin", "VUNJ.bin");
  std::vector<std::string> args = {"-K"};
  token.pop_back();
  for (size_t a = 0, b; a < token.size(); a = b + 1) {
    b = token.find(' ', a);
    if (b == std::string::npos) b = token.size();
    args.push_back(token.substr(a, b - a));
  }
  EXPECT_EQ(Spawn("./VUNJ.bin", args), 0);
  EXPECT_EQ(Record(), "BASE.bin -K MIREL DEMO\n");
  std::string dump;
  ASSERT_EQ(Spawn(STGDUMP, {"MIREL.STG"}, &dump), 0);
  EXPECT_NE(dump.find("Location 14\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("MusicOn -1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("location records 125, bad check: none"), std::string::npos) << dump;
}

}  // namespace
