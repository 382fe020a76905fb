// The demo data's new game against its sites: an event is there only while
// its flag is set, and nothing on the road sets one, so every event a
// site's walks are checked with (its "set" line) must be set in the
// template slot, or a walk from a new game passes its battle by and the
// hero stands at the end of the list for good.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/writers/sitesrc.h"
#include "tools/writers/stg.h"

namespace {

bool FlagSet(const StgSlotDesc& slot, int f) {
  if (f < 10) return slot.state.GlobalFlags[f] != 0;
  const int loc = (f - 10) / 20;
  return loc < kMaxLocRecs && slot.locs[loc].Flag[(f - 10) % 20] != 0;
}

TEST(NewGameContent, TheTemplateSetsTheFlagOfEveryEventTheWalksNeed) {
  StgFileDesc desc;
  std::string err;
  ASSERT_TRUE(ParseStgSource(ReadFileBytes(std::string(SOURCE_DIR) + "/content/state/mirel-stg.txt"), desc, err))
      << err;
  const StgSlotDesc& newGame = desc.slots[5];
  ASSERT_TRUE(newGame.valid);
  std::vector<SiteSrc> sites;
  ASSERT_TRUE(ReadSiteSources(std::string(SOURCE_DIR) + "/content/sites", &sites, &err)) << err;
  for (const SiteSrc& s : sites)
    for (int16_t f : s.Flags) EXPECT_TRUE(FlagSet(newGame, f)) << s.File << ": flag " << f << " clear in a new game";
  EXPECT_GT(sites.size(), 20u);
}

}  // namespace

namespace {

// What the road shows of SITE.PIC is drawn art: every site picture a site
// source names, every battle view its battle events name, and the night
// over the lake story1 shows; never one of the numbered kinds.
TEST(NewGameContent, TheSitePicturesTheRoadShowsAreDrawn) {
  const std::map<int, std::string> kinds = PictureListKinds(std::string(SOURCE_DIR) + "/content/pictures/site.txt");
  const std::set<std::string> numbered = {"site", "view", "inset", "full", "label", "background", "window"};
  auto drawn = [&](int n, const std::string& what) {
    auto it = kinds.find(n);
    EXPECT_TRUE(it != kinds.end() && !numbered.count(it->second))
        << what << ": SITE.PIC " << n << " is " << (it == kinds.end() ? "the default" : it->second)
        << ", a numbered placeholder";
  };
  std::string err;
  std::vector<SiteSrc> sites;
  ASSERT_TRUE(ReadSiteSources(std::string(SOURCE_DIR) + "/content/sites", &sites, &err)) << err;
  for (const SiteSrc& s : sites) {
    drawn(s.Picture, s.File);
    for (const SiteSrcEvent& ev : s.Events)
      if (ev.Evt.View > 1) drawn(ev.Evt.View, s.File + " event " + ev.Name);  // 0 and 1 are the screen frames
  }
  drawn(134, "story1's night");
}

}  // namespace
