// MIREL.DAM is built from several sources: each part of the file (the
// hero's animations, the battles, the hero's actions, the menus) has a
// filler that reads its own source under content/ and fills its part of
// the file's description. Fillers run in the order of their rank.
#pragma once
#include <string>

#include "tools/writers/dam.h"

// Fills part of desc from the sources under contentDir: false with `error`
// naming the source line and the fault.
typedef bool (*DamFillFn)(const std::string& contentDir, DamFileDesc* desc, std::string* error);

bool RegisterDamFiller(int rank, const char* name, DamFillFn fn);

// Ranks: section 1 first, then the records; checks that look across
// sections run last.
enum { kDamRankAnims = 10, kDamRankBattles = 20, kDamRankActs = 30, kDamRankMenus = 40, kDamRankChecks = 90 };

#define DAM_FILLER(rank, fn) static const bool dam_filler_registered_##fn = RegisterDamFiller(rank, #fn, fn)

// Reads a whole source file; false with `error` when it cannot.
bool ReadDamSource(const std::string& path, std::string* text, std::string* error);

// Sets the error and gives false.
inline bool DamFail(std::string* error, const std::string& what) {
  *error = what;
  return false;
}
