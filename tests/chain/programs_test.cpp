// The table of the chain's programs (chapters/programs.h) against what the
// build makes from it and what the state file's NextProg names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "chapters/programs.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> TableFiles() {
  std::set<std::string> files;
  for (const ChainProgram& p : kChainPrograms) files.insert(p.file);
  return files;
}

TEST(ProgramTable, EveryProgramTheBuildMakesIsARowAndEveryRowIsBuilt) {
  // The programs CMake made (the targets of chapters/), by their files.
  std::set<std::string> built;
  std::istringstream words(BUILT_PROGRAMS);
  for (std::string w; words >> w;) built.insert(w);
  EXPECT_EQ(built, TableFiles());
  // The game folder: every program but the launcher is a row, every row there.
  std::set<std::string> inFolder;
  for (const auto& e : fs::directory_iterator(GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".bin" && name != "MIREL.bin") inFolder.insert(name);
  }
  EXPECT_EQ(inFolder, TableFiles());
  for (const ChainProgram& p : kChainPrograms)
    EXPECT_EQ(access((std::string(GAME_DIR) + "/" + p.file).c_str(), X_OK), 0) << p.file;
}

TEST(ProgramTable, EveryProgramFolderIsARowAndEveryRowAFolder) {
  std::set<std::string> folders, rows;
  for (const auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/chapters"))
    if (fs::exists(e.path() / "main.cpp")) folders.insert(e.path().filename().string());
  for (const ChainProgram& p : kChainPrograms) rows.insert(p.folder);
  EXPECT_EQ(folders, rows);
}

// NextProg n starts BASE.bin for 0 and "VUN" + ('@' + n) + ".bin" else: row
// n must be that file, and the lookups find each row by its letter and
// folder and nothing past the table.
TEST(ProgramTable, RowNIsTheFileNextProgNNames) {
  for (int n = 0; n <= kLastProg; ++n) {
    const ChainProgram& p = kChainPrograms[n];
    const std::string file = n == 0 ? "BASE.bin" : std::string("VUN") + static_cast<char>('@' + n) + ".bin";
    EXPECT_EQ(p.file, file) << n;
    EXPECT_EQ(ChainProgramAt(n), &p) << n;
    EXPECT_EQ(ChainProgramOf(p.letter), &p) << n;
    EXPECT_EQ(ChainProgramNamed(p.folder), &p) << n;
    EXPECT_TRUE(p.locRecs == 124 || p.locRecs == 125) << p.file;
    EXPECT_EQ(p.kind == ProgramKind::kHub, n == 0) << p.file;
  }
  EXPECT_EQ(kLastProg, 18) << "VUNA to VUNR";
  for (int n : {-1, kLastProg + 1, 0x5C - 0x40}) EXPECT_EQ(ChainProgramAt(n), nullptr) << n;
  for (char c : {'?', 'S', 'Z', 'a', '\0'}) EXPECT_EQ(ChainProgramOf(c), nullptr) << c;
  EXPECT_EQ(ChainProgramNamed("launcher"), nullptr);
  EXPECT_EQ(ChainProgramNamed(""), nullptr);
}

// The hub starts the battle and story chapters; the ending chain starts the
// endings itself.
TEST(ProgramTable, TheHubStartsEveryChapterButNotTheEndings) {
  std::string started;
  for (const ChainProgram& p : kChainPrograms)
    if (HubStarts(p)) started += p.letter;
  EXPECT_EQ(started, "ABCDEFGHIJKLMNPR");
}

}  // namespace
