// Content kind "stg": MIREL.STG from the readable state source (see
// ParseStgSource for its words).
#include <cstdio>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/stg.h"

namespace {

// The save and load lists (menus 2 and 3) offer one entry for each of the
// five save slots; a game state whose cursor gives them another length
// could never save or load (a marked entry counts only below it).
constexpr int kSlotListMenus[] = {2, 3};
constexpr uint16_t kSaveSlotCount = 5;

bool CheckSlots(const StgFileDesc& desc, std::string* err) {
  for (int n = 0; n < kStgSlots; ++n) {
    if (!desc.slots[n].valid) continue;
    for (int m : kSlotListMenus)
      if (desc.slots[n].state.MenuCursor[m].Len != kSaveSlotCount) {
        *err = "slot " + std::to_string(n) + ": menu " + std::to_string(m) +
               "'s list needs length 5, one entry a save slot (Cursor " + std::to_string(m) + " ITEM PAGE 5)";
        return false;
      }
  }
  return true;
}

int BuildStg(const std::string& source, const std::string& outDir) {
  std::string text;
  if (!ReadBytesFile(source, &text)) {
    fprintf(stderr, "stg: cannot read %s\n", source.c_str());
    return 1;
  }
  StgFileDesc desc;
  std::string err;
  if (!ParseStgSource(text, desc, err, source)) {
    fprintf(stderr, "stg: %s\n", err.c_str());
    return 1;
  }
  if (!CheckSlots(desc, &err)) {
    fprintf(stderr, "stg: %s: %s\n", source.c_str(), err.c_str());
    return 1;
  }
  std::string out = outDir + "/MIREL.STG";
  if (!WriteStgFile(desc, out)) {
    fprintf(stderr, "stg: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("stg", BuildStg);
