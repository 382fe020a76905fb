// The parts of mirel-check. Each reads part of the game folder (the current
// folder) with the programs' own loaders and names what it finds wrong
// through Fault, one line "FILE: record: what".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

void Fault(const std::string& file, const std::string& what);
bool Exists(const char* name);
long long SizeOf(const char* name);

// The driver files through the driver loader, each entry the library calls
// present; then graphics in mode 19 headless with both fonts, as a program
// starts. True when graphics run (the site and battle set-ups draw).
bool CheckDriversAndFonts();
// Every song of MIREL.MUS loaded and played to its end (at most a few
// minutes) through the music driver headless, on the virtual clock, with a
// card that plays nowhere.
void CheckMusic();
// Whether the songs were read (the music driver started and the file
// opened), and how many the file holds.
bool SongsChecked();
int SongCount();

// MIREL.GRD's sites (heads, grids, entry points), MIREL.EGM's event
// records, MIREL.KBD's key lists, every site set up as the programs set it
// up (with setUp, which needs graphics and the walk check's clock).
void CheckSites(bool setUp);
// Whether a site failed to set up (named already; its walks are not run).
bool SiteFailed(int16_t site);

// The chapter programs' branches (the table built into mirel-check): the
// records their scenes name, every walk from its start by the game's walk
// code, to where the branch expects it to end, and each battle set up
// (with walks, which need graphics and the walk check's clock); and the
// template slot's place: a new game must come to a branch.
void CheckBranches(bool walks);

// The game state for a set-up or a walk at a site: the template's block
// with Site site and Location location, the flags given (every flag by its
// number) into GlobalFlags and, from location record record, CurLocFlags.
void PutWalkState(int16_t site, int16_t location, int16_t record, const std::vector<uint8_t>& flags);

// The template slot 5 of MIREL.STG as a new game starts it: the state
// block and every flag (GlobalFlags, then the location records), or false
// when the slot cannot be read.
struct TemplateRec {
  bool ok = false;
  std::vector<uint8_t> state;  // the block (kStateLen + 1 bytes)
  std::vector<uint8_t> flags;  // 10 + 20 * kMaxLocRecs bytes
};
extern TemplateRec Template;

// The branch table of the chapter programs (content/road/branches.txt),
// built in.
extern const char* const kBranchTableText;
