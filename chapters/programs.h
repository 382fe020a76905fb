// The programs of the chain, written once: for each, its folder under
// chapters/ (also its CMake target), its file in the game folder, its
// letter, its kind and the location records its launch check reads.
// Row n is the program NextProg n starts: its letter is '@' + n, so BASE.bin
// (NextProg 0) has '@' and VUNA.bin (1) 'A'.
//
// chapters/CMakeLists.txt reads the rows as text and builds a program for
// each (the main learns its row from CHAIN_LETTER), and tools/road-sheet
// names the programs from them: keep a row on one line, as the rows stand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

enum class ProgramKind {
  kHub,     // BASE.bin, between the chapters
  kBattle,  // a battle chapter (ChapMain)
  kStory,   // a story chapter (StoryMain)
  kEnding,  // an ending (CutMain): started by the ending chain, never by the hub
};

struct ChainProgram {
  const char* folder;
  const char* file;
  char letter;
  ProgramKind kind;
  int16_t locRecs;  // 124, or 125 where the program plays location 124 itself
};

// One table for the whole program (inline): the lookups below hand out
// pointers into it, the same in every file.
// clang-format off
inline constexpr ChainProgram kChainPrograms[] = {
    // folder   file        letter kind                 location records
    {"hub",     "BASE.bin", '@', ProgramKind::kHub,    124},
    {"battle1", "VUNA.bin", 'A', ProgramKind::kBattle, 124},
    {"battle2", "VUNB.bin", 'B', ProgramKind::kBattle, 124},
    {"battle3", "VUNC.bin", 'C', ProgramKind::kBattle, 124},
    {"battle4", "VUND.bin", 'D', ProgramKind::kBattle, 124},
    {"battle5", "VUNE.bin", 'E', ProgramKind::kBattle, 124},
    {"battle6", "VUNF.bin", 'F', ProgramKind::kBattle, 124},
    {"battle7", "VUNG.bin", 'G', ProgramKind::kBattle, 124},
    {"battle8", "VUNH.bin", 'H', ProgramKind::kBattle, 124},
    {"battle9", "VUNI.bin", 'I', ProgramKind::kBattle, 124},
    {"story1",  "VUNJ.bin", 'J', ProgramKind::kStory,  125},
    {"vunk",    "VUNK.bin", 'K', ProgramKind::kStory,  124},
    {"story2",  "VUNL.bin", 'L', ProgramKind::kStory,  124},
    {"story3",  "VUNM.bin", 'M', ProgramKind::kStory,  124},
    {"story4",  "VUNN.bin", 'N', ProgramKind::kStory,  124},
    {"vuno",    "VUNO.bin", 'O', ProgramKind::kEnding, 125},
    {"story5",  "VUNP.bin", 'P', ProgramKind::kStory,  124},
    {"vunq",    "VUNQ.bin", 'Q', ProgramKind::kEnding, 124},
    {"story6",  "VUNR.bin", 'R', ProgramKind::kStory,  124},
};
// clang-format on

constexpr bool ChainRowsRunInNextProgOrder() {
  for (size_t n = 0; n < std::size(kChainPrograms); ++n)
    if (kChainPrograms[n].letter != static_cast<char>('@' + n)) return false;
  return true;
}
static_assert(ChainRowsRunInNextProgOrder(), "row n of kChainPrograms is the program NextProg n starts");

// The last NextProg that names a program of the game: the chapters are
// VUNA to VUNR.
constexpr int16_t kLastProg = static_cast<int16_t>(std::size(kChainPrograms) - 1);

// The program NextProg n starts, or nullptr for a value that names none.
constexpr const ChainProgram* ChainProgramAt(int n) { return n >= 0 && n <= kLastProg ? &kChainPrograms[n] : nullptr; }

// The program of a letter ('@' for BASE.bin), or nullptr.
constexpr const ChainProgram* ChainProgramOf(char letter) { return ChainProgramAt(letter - '@'); }

// The program of a folder ("battle1", "hub"), or nullptr.
constexpr const ChainProgram* ChainProgramNamed(std::string_view folder) {
  for (const ChainProgram& p : kChainPrograms)
    if (folder == p.folder) return &p;
  return nullptr;
}

// The hub starts the battle and story chapters, never itself or an ending.
constexpr bool HubStarts(const ChainProgram& p) {
  return p.kind == ProgramKind::kBattle || p.kind == ProgramKind::kStory;
}

// The most location records any program reads.
constexpr int16_t MostChainLocRecs() {
  int16_t most = 0;
  for (const ChainProgram& p : kChainPrograms)
    if (p.locRecs > most) most = p.locRecs;
  return most;
}
