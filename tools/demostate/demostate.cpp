/*
 * Turns the state source into a full set of slots, derives slot 6 from slot 5, then adds the
 * site's flags to it, so a later step can only run on what the earlier ones filled in.
 */
#include "tools/demostate/demostate.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/writers/sitesrc.h"

namespace {

bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

bool MakeDemoState(const std::string& contentDir, int16_t loc, int16_t story, int16_t entry, StgFileDesc* desc,
                   std::string* err) {
  const std::string statePath = contentDir + "/state/mirel-stg.txt";
  std::string text;
  if (!ReadText(statePath, &text)) {
    *err = "cannot read " + statePath;
    return false;
  }
  if (!ParseStgSource(text, *desc, *err, statePath)) return false;
  if (!desc->slots[5].valid) {
    *err = statePath + " has no new-game template (slot 5)";
    return false;
  }
  // By now desc already holds the parsed slots, so a caller may use it only after true.
  if (loc < 0 || loc >= kMaxLocRecs) {
    *err = "no location " + std::to_string(loc);
    return false;
  }
  StgSlotDesc& s6 = desc->slots[6];
  // Copy first: the assignments below change single fields, and the rest stays as slot 5 has it.
  s6 = desc->slots[5];
  s6.state.Location = loc;
  s6.state.Story = story;
  s6.state.Site = loc == 124 ? 126 : loc;
  s6.state.LeftFlag = -1;
  s6.state.EntryIdx = entry;
  s6.state.NextProg = 0;
  // A location without a site (a branch without a walk) needs no flags.
  char name[32];
  // Zero-padded to three digits: location 7 reads site007.txt, location 124 reads site126.txt.
  snprintf(name, sizeof name, "/sites/site%03d.txt", s6.state.Site);
  if (!ReadText(contentDir + name, &text)) return true;
  SiteSrc site;
  if (!ParseSiteSource(text, contentDir + name, &site, err)) return false;
  for (int16_t f : site.Flags) SetSlotFlag(s6, f, 1);
  // Flags of all key lists are merged and none is cleared.
  for (const SiteSrcKeys& k : site.Keys)
    for (int16_t f : k.Flags) SetSlotFlag(s6, f, 1);
  return true;
}
