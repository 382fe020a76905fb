#include "tools/mirelcheck/check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/testsupport.h"
#include "tests/support/writers.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

// The built game folder's data files, copied into the test's folder.
void CopyGame() {
  for (auto& e : fs::directory_iterator(GAME_DIR))
    if (e.path().extension() != ".bin") fs::copy_file(e.path(), e.path().filename(), fs::copy_options::overwrite_existing);
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

TEST(MirelCheck, OurBuildIsClean) {
  ResetMachineForTest();
  TempDir dir;
  CopyGame();
  std::vector<std::string> faults;
  EXPECT_EQ(CheckGameFolder(&faults), 0) << Joined(faults);
}

TEST(MirelCheck, EachDamageIsNamedByFileAndRecord) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* fault;
  };
  auto cut = [](const char* f, uintmax_t keep) { fs::resize_file(f, keep); };
  auto flipNearEnd = [](const char* f, size_t back) {
    std::string b = ReadFileBytes(f);
    b[b.size() - back] = static_cast<char>(b[b.size() - back] ^ 0x5A);
    WriteFileBytes(f, b);
  };
  const Case cases[] = {
      {"slot 6 with a bad location record",
       [] {
         StgFileDesc d;
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
         d.slots[6] = d.slots[5];
         d.slots[6].badLocRecord = 40;
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 6: a check byte is wrong"},
      {"a one-word token",
       [] {
         StgFileDesc d;
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL");
         d.slots[6] = d.slots[5];
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 5: the launch token is not two words"},
      {"slot 6 naming no program of the game",
       [] {
         StgFileDesc d;
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
         d.slots[6] = MakeStgSlot(14, 0, 19, "MIREL DEMO");
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 6: NextProg 19 names no program"},
      {"ZOV.PIC cut short", [&] { cut("ZOV.PIC", fs::file_size("ZOV.PIC") / 2); }, "ZOV.PIC: picture "},
      {"FRG0.PIC cut short", [&] { cut("FRG0.PIC", fs::file_size("FRG0.PIC") - 100); }, "FRG0.PIC: "},
      {"the last dialogue record damaged", [&] { flipNearEnd("MIREL.DLG", 3); }, "MIREL.DLG: record "},
      {"MIREL.DAM gone", [] { fs::remove("MIREL.DAM"); }, "MIREL.DAM: missing"},
      {"MIREL.DAM cut short", [&] { cut("MIREL.DAM", fs::file_size("MIREL.DAM") - 200); },
       "MIREL.DAM: menus record "},
      {"a font gone", [] { fs::remove("CHIN16.FON"); }, "CHIN16.FON: missing"},
  };
  for (const Case& c : cases) {
    ResetMachineForTest();
    TempDir dir;
    CopyGame();
    c.damage();
    std::vector<std::string> faults;
    EXPECT_GT(CheckGameFolder(&faults), 0) << c.what;
    EXPECT_NE(Joined(faults).find(c.fault), std::string::npos) << c.what << ":\n" << Joined(faults);
    if (std::string(c.what) == "MIREL.DAM gone") {
      EXPECT_FALSE(fs::exists("MIREL.DAM")) << "the checker makes no file";
    }
  }
}

TEST(MirelCheck, TheProgramsExitCodeTellsCleanFromDamaged) {
  TempDir dir;
  const std::string prog = MIRELCHECK;
  EXPECT_EQ(WEXITSTATUS(system((prog + " " + GAME_DIR + " >/dev/null").c_str())), 0);
  fs::create_directory("copy");
  for (auto& e : fs::directory_iterator(GAME_DIR)) fs::copy_file(e.path(), "copy" / e.path().filename());
  fs::remove("copy/SITE.PIC");
  EXPECT_EQ(WEXITSTATUS(system((prog + " copy >out.txt").c_str())), 1);
  EXPECT_NE(ReadFileBytes("out.txt").find("SITE.PIC: missing"), std::string::npos);
}

}  // namespace
