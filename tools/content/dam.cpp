// Content kind "dam": MIREL.DAM from the sources under content/ (the source
// argument is the content folder), each section's records from its filler.
#include "tools/content/dam.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "tools/content/contentc.h"
#include "tools/writers/dlg.h"

namespace {

// Keyed by rank, so a plain walk runs the fillers in rank order. Fillers of equal rank are all
// kept, in the order they registered; across files that order is not fixed, so they must not
// depend on each other.
std::multimap<int, std::pair<std::string, DamFillFn>>& Fillers() {
  static std::multimap<int, std::pair<std::string, DamFillFn>> f;
  return f;
}

int BuildDam(const std::string& source, const std::string& outDir) {
  DamFileDesc desc;
  desc.AniKey = MakeDemoKey(0xDA0001u, 9);
  desc.Battles.Key = MakeDemoKey(0xDA0002u, 11);
  desc.Acts.Key = MakeDemoKey(0xDA0003u, 7);
  desc.Menus.Key = MakeDemoKey(0xDA0004u, 13);
  // All fillers work on the same desc, so a later rank sees what earlier ones filled in. The first
  // failure ends the build before MIREL.DAM is written.
  for (auto& [rank, f] : Fillers()) {
    std::string error;
    if (!f.second(source, &desc, &error)) {
      fprintf(stderr, "dam: %s\n", error.c_str());
      return 1;
    }
  }
  std::string error;
  const std::string out = outDir + "/MIREL.DAM";
  if (!WriteDamFile(out, desc, &error)) {
    fprintf(stderr, "dam: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// The result is there to give DAM_FILLER's static something to initialise.
bool RegisterDamFiller(int rank, const char* name, DamFillFn fn) {
  Fillers().emplace(rank, std::make_pair(std::string(name), fn));
  return true;
}

bool ReadDamSource(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

CONTENT_KIND("dam", BuildDam);
