// Section 1 of MIREL.DAM: the hero's animation table from
// content/sites/hero.txt.
#include "tools/content/dam.h"
#include "tools/writers/sitesrc.h"

namespace {

bool FillHero(const std::string& contentDir, DamFileDesc* desc, std::string* error) {
  std::string text;
  if (!ReadDamSource(contentDir + "/sites/hero.txt", &text, error)) return false;
  return ParseHeroSource(text, &desc->Anis, &desc->Frames, error, contentDir + "/sites/hero.txt");
}

}  // namespace

DAM_FILLER(kDamRankAnims, FillHero);
