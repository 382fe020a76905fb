// The walk check the sites and road kinds share: a key list walked by the
// game's own walk code, headless on the virtual clock, and where it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/dam.h"
#include "tools/writers/grd.h"
#include "tools/writers/sitesrc.h"

// Starts the music driver's virtual clock the walk paces itself by and the
// guard that ends a walk whose list has run out. False when it cannot.
bool StartWalkCheck();

// Where a walk starts when not where its key list's source says: an entry
// point (LeftFlag -1), or a cell with the hero's last move word.
// Flags may be set or cleared besides those the site's source sets.
struct WalkFrom {
  bool fromEntry = true;
  int16_t entry = 0;
  int16_t x = 0, y = 0;
  uint16_t facing = 0;
  std::vector<int16_t> set, clear;
};

struct WalkEnd {
  std::string what;   // an event's name, "exit", or why it ended otherwise
  int evt = -1;       // the site's event (index in SiteSrc::Events), or -1
  int16_t x = 0, y = 0;
  int16_t leftFlag = 0, entry = 0;
  uint16_t lastMove = 0;
};

// Walks key list k through site s (g: its grid as BuildSiteFiles made it)
// with the story or the battle walk, the step counter starting at counter,
// from the list's own start or from *from.
WalkEnd SimulateWalk(const SiteSrc& s, const GrdSite& g, const std::vector<DamAniEntry>& anis,
                     const SiteSrcKeys& k, bool story, int16_t counter, const WalkFrom* from = nullptr);
