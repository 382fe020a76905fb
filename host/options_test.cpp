/*
 * Checks option parsing, the choice of game folder, the first command line and the filling of the
 * user's folder. The parser is fed plain argument lists, while the folder tests build small game
 * folders in a temporary directory and look at what the functions return or leave on disk. Two
 * kinds of process-wide state are involved: the current folder, which resolving a start must leave
 * as it was, and the environment variables, which one test changes and sets back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/frontend.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {
// Puts a program name in front, because the parser skips argv[0] and would otherwise miss the
// first option.
int Parse(std::vector<const char*> args, FrontEndOptions* o, std::string* err) {
  args.insert(args.begin(), "mirel");
  return ParseFrontEndOptions(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(ParseFrontEndOptions, ReadsEverySetting) {
  FrontEndOptions o;
  std::string err;
  ASSERT_EQ(Parse({"--fullscreen", "--scale", "4", "--square-pixels", "--nosound", "--data", "/g", "--script", "s.txt",
                   "--screenshot-dir", "shots", "--start", "VUNB.bin -K A B", "--screenshot-at-exit", "x.png",
                   "--window-shot-at-exit", "w.png", "--quit-after", "250"},
                  &o, &err),
            -1)
      << err;
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.scale, 4);
  EXPECT_TRUE(o.squarePixels);
  EXPECT_FALSE(o.sound);
  EXPECT_EQ(o.dataDir, "/g");
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.start, "VUNB.bin -K A B");
  EXPECT_EQ(o.screenshotAtExit, "x.png");
  EXPECT_EQ(o.windowShotAtExit, "w.png");
  EXPECT_EQ(o.quitAfterMs, 250);
  EXPECT_FALSE(o.help);

  // The same o is used again on purpose: the values set above must all fall back to their
  // defaults. A scale of 0 means none was given.
  ASSERT_EQ(Parse({}, &o, &err), -1);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_EQ(o.scale, 0);
  EXPECT_FALSE(o.squarePixels);
  EXPECT_TRUE(o.sound);
  ASSERT_EQ(Parse({"--help"}, &o, &err), -1);
  EXPECT_TRUE(o.help);
}

TEST(ParseFrontEndOptions, RefusesWhatItCannotUse) {
  // The scale limits are probed just outside, at 0 and 17. A bare "VUNA.bin" is refused too, since
  // a program can be named only through --start, and a --start of blanks holds no name.
  const std::vector<std::vector<const char*>> bad = {
      {"--scale"}, {"--scale", "0"},       {"--scale", "17"}, {"--scale", "2x"}, {"--data"},      {"--start", "   "},
      {"--bogus"}, {"--quit-after", "-1"}, {"--script"},      {"VUNA.bin"},      {"--scale", ""},
  };
  for (auto& args : bad) {
    FrontEndOptions o;
    std::string err;
    EXPECT_EQ(Parse(args, &o, &err), 0) << args[0];
    EXPECT_FALSE(err.empty()) << args[0];
  }
}

TEST(FrontEndGameDir, GameFolderBesideTheProgramUnlessGiven) {
  FrontEndOptions o;
  EXPECT_EQ(FrontEndGameDir(o, "/x/build/mirel"), "/x/build/game");
  // Without a slash there is no folder to take from the path, so the current one is used.
  EXPECT_EQ(FrontEndGameDir(o, "mirel"), "./game");
  o.dataDir = "/data";
  EXPECT_EQ(FrontEndGameDir(o, "/x/build/mirel"), "/data");
}

void MakeExecutable(const std::string& path, const std::string& text) {
  WriteFileBytes(path, text);
  chmod(path.c_str(), 0755);
}

// Each row takes away or spoils one thing the resolver could use, so the order of the three
// sources shows. The rows that want nothing must fail with a message.
TEST(ResolveStart, StartOptionThenLauncherThenFirstChapterWithTheToken) {
  enum Stg { kNoStg, kGoodStg, kDamagedSlot };
  struct Case {
    const char* name;
    const char* start;
    bool launcher, chapter;
    Stg stg;
    const char* token;              // of the working slot
    std::vector<std::string> want;  // empty: failure
  };
  const Case cases[] = {
      {"start option wins", "VUNC.bin -M X Y", true, true, kGoodStg, "A B", {"VUNC.bin", "-M", "X", "Y"}},
      {"launcher", "", true, true, kGoodStg, "A B", {"MIREL.bin"}},
      {"first chapter", "", false, true, kGoodStg, "HERO OF MIREL", {"VUNA.bin", "-K", "HERO", "OF", "MIREL"}},
      {"no state file", "", false, true, kNoStg, "A B", {}},
      {"a working slot that fails its check", "", false, true, kDamagedSlot, "A B", {}},
      {"no first chapter", "", false, false, kGoodStg, "A B", {}},
      {"a one-word token is no token", "", false, true, kGoodStg, "ALONE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string game = dir.File("game");
    mkdir(game.c_str(), 0755);
    // The odd case is deliberate: the launcher must be found under any spelling, yet the expected
    // argv has "MIREL.bin".
    if (c.launcher) MakeExecutable(game + "/mirel.BIN", "");
    if (c.chapter) MakeExecutable(game + "/VUNA.bin", "");
    if (c.stg != kNoStg) {
      StgFileDesc desc;
      desc.slots[6] = MakeStgSlot(14, 0, 0, c.token);
      // The damaged slot carries a good two-word token, so it is the slot's check, not the word
      // count, that has to refuse it.
      desc.slots[6].valid = c.stg == kGoodStg;
      ASSERT_TRUE(WriteStgFile(desc, game + "/MIREL.STG"));
    }
    FrontEndOptions o;
    o.start = c.start;
    std::vector<std::string> argv;
    std::string err;
    const std::string before = dir.path();
    int r = ResolveStart(o, game, &argv, &err);
    if (c.want.empty()) {
      EXPECT_EQ(r, 0);
      EXPECT_FALSE(err.empty());
    } else {
      EXPECT_EQ(r, -1) << err;
      EXPECT_EQ(argv, c.want);
    }
    // Reading the token changes into the game folder; this catches a path through the resolver
    // that fails to change back, failing rows included.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), before) << "the front end's folder stays";
  }
}

TEST(FindInDir, FindsTheNameWithoutRegardToCase) {
  TempDir dir;
  WriteFileBytes(dir.File("Vuna.Bin"), "");
  EXPECT_EQ(FindInDir(dir.path(), "VUNA.BIN"), "Vuna.Bin");
  EXPECT_EQ(FindInDir(dir.path(), "vuna.bin"), "Vuna.Bin");
  EXPECT_EQ(FindInDir(dir.path(), "VUNB.bin"), "");
  // The slash alone makes this fail: a name must not lead out of the folder searched.
  EXPECT_EQ(FindInDir(dir.path(), "../Vuna.Bin"), "");
  EXPECT_EQ(FindInDir(dir.path() + "/nosuch", "Vuna.Bin"), "");
}
}  // namespace

TEST(UserGameDir, TheFirstStartCopiesTheStateFileAndLinksTheRest) {
  TempDir dir;
  // This relative name and dir.File("inst") below must be the same folder, so the test relies on
  // the temporary directory being the current one.
  ASSERT_EQ(mkdir("inst", 0755), 0);
  WriteFileBytes(dir.File("inst/MIREL.STG"), "template");
  WriteFileBytes(dir.File("inst/VUNA.bin"), "program");
  WriteFileBytes(dir.File("inst/SITE.PIC"), "pictures");
  const std::string user = dir.File("home/.local/share/mirel");
  std::string err;
  ASSERT_TRUE(PrepareUserGameDir(dir.File("inst"), user, &err)) << err;
  struct stat st;
  // lstat, unlike stat, doesn't follow links, so it can tell the copy from a link.
  ASSERT_EQ(lstat((user + "/MIREL.STG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the saves are the player's own copy";
  ASSERT_EQ(lstat((user + "/VUNA.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(user + "/SITE.PIC"), "pictures");
  // Later starts keep the player's state, and links made before.
  WriteFileBytes(user + "/MIREL.STG", "saved games");
  // The installed file now differs from both the first copy and the saves, so a second copy
  // couldn't go unnoticed.
  WriteFileBytes(dir.File("inst/MIREL.STG"), "a newer template");
  ASSERT_TRUE(PrepareUserGameDir(dir.File("inst"), user, &err)) << err;
  EXPECT_EQ(ReadFileBytes(user + "/MIREL.STG"), "saved games");
  // The user's folder already exists here, so the failure comes from the missing installed folder.
  EXPECT_FALSE(PrepareUserGameDir(dir.File("none"), user, &err));
  EXPECT_FALSE(PrepareUserGameDir(dir.File("inst"), "", &err));
}

TEST(UserGameDir, XdgDataHomeFirstThenHome) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // The values are copied before the first setenv, which may invalidate what getenv returned.
  // Later oldXdg serves only to tell unset from empty.
  const std::string keep = oldXdg ? oldXdg : "";
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/me", 1);
  // The checks are EXPECT and not ASSERT, so a failure doesn't return early and leave the changed
  // environment to later tests.
  EXPECT_EQ(UserGameDir(), "/data/me/mirel");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(UserGameDir(), "/home/me/.local/share/mirel");
  if (oldXdg)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(InstalledGameDir("/usr/local/bin/mirel"), "/usr/local/bin/../share/mirel/game");
}
