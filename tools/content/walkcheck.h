// The walk check the sites and road kinds and mirel-check share: a key
// list walked by the game's own walk code, headless on the virtual clock,
// and where it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/dam.h"
#include "tools/writers/grd.h"
#include "tools/writers/sitesrc.h"

// Starts the virtual clock the walk paces itself by (the music driver's tick
// counter: the one loaded, else a stand-in driver) and the guards that end a
// walk that would never end: one whose list has run out and that stands (60 s
// on the virtual clock), and one whose loop runs on without ever waiting (a
// few seconds of processor time). False when it cannot.
bool StartWalkCheck();

// Where a walk starts when not where its key list's source says: an entry
// point (LeftFlag -1), or a cell with the hero's last move word.
// Flags may be set or cleared besides those the site's source sets; or
// the walk may run with flags given whole (every flag by its number, as
// the road holds them), the site's own and the list's left out, with the
// location record `record` in memory (-1: the site's Location's).
constexpr int kFlagCount = 10 + 20 * 125;
struct WalkFrom {
  bool fromEntry = true;
  int16_t entry = 0;
  int16_t x = 0, y = 0;
  uint16_t facing = 0;
  std::vector<int16_t> set, clear;
  const uint8_t* flags = nullptr;  // kFlagCount bytes; set and clear then unused
  int16_t record = -1;
};

struct WalkEnd {
  std::string what;  // an event's name ("event N" by record), "exit", or why it ended otherwise
  int evt = -1;      // the site's event (index in SiteSrc::Events and EvtTable), or -1
  int16_t x = 0, y = 0;
  int16_t leftFlag = 0, entry = 0;
  uint16_t lastMove = 0;
  uint8_t global[10]{};  // the flags as the walk left them: GlobalFlags
  uint8_t loc[20]{};     // and the record in memory
};

// Walks the key list loaded (KeyList) through the site loaded (LoadSite or
// LoadStorySite, or as SimulateWalk sets it up) with the story or the battle
// walk, from the start and with the flags in CurStg and CurLocFlags, the
// step counter starting at counter.
WalkEnd WalkLoaded(bool story, int16_t counter);

// Walks key list k through site s (g: its grid as BuildSiteFiles made it)
// with the story or the battle walk, the step counter starting at counter,
// from the list's own start or from *from.
WalkEnd SimulateWalk(const SiteSrc& s, const GrdSite& g, const std::vector<DamAniEntry>& anis, const SiteSrcKeys& k,
                     bool story, int16_t counter, const WalkFrom* from = nullptr);
