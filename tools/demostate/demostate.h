// The demo state of one branch: the state file of the demo data with
// working slot 6 set as the hub leaves it for a program's branch, so every
// branch of every chapter program can be started with one command.
#pragma once
#include <cstdint>
#include <string>

#include "tools/writers/stg.h"

// Reads contentDir/state/mirel-stg.txt into desc and makes slot 6 a copy of
// the new-game template (slot 5) with Location loc, Story story, Site loc
// (126 for story1's interlude location 124), LeftFlag -1, EntryIdx entry and
// NextProg 0, and the flags that the site's source (contentDir/sites/)
// expects set when the site is walked. False with a reason in err.
bool MakeDemoState(const std::string& contentDir, int16_t loc, int16_t story, int16_t entry, StgFileDesc* desc,
                   std::string* err);
