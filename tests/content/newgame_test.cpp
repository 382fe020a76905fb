// The demo data's new game against its sites: an event is there only while
// its flag is set, and nothing on the road sets one, so every event a
// site's walks are checked with (its "set" line) must be set in the
// template slot, or a walk from a new game passes its battle by and the
// hero stands at the end of the list for good.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/support/testsupport.h"
#include "tools/writers/sitesrc.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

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
  int sites = 0;
  for (auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/content/sites")) {
    const std::string name = e.path().filename().string();
    if (name.rfind("site", 0) != 0) continue;
    SiteSrc s;
    ASSERT_TRUE(ParseSiteSource(ReadFileBytes(e.path().string()), name, &s, &err)) << err;
    ++sites;
    for (int16_t f : s.Flags) EXPECT_TRUE(FlagSet(newGame, f)) << name << ": flag " << f << " clear in a new game";
  }
  EXPECT_GT(sites, 20);
}

}  // namespace

namespace {

// What the road shows of SITE.PIC is drawn art: every site picture a site
// source names, every battle view its battle events name, and the night
// over the lake story1 shows; never one of the numbered kinds.
TEST(NewGameContent, TheSitePicturesTheRoadShowsAreDrawn) {
  const std::map<int, std::string> kinds =
      PictureListKinds(std::string(SOURCE_DIR) + "/content/pictures/site.txt");
  const std::set<std::string> numbered = {"site", "view", "inset", "full", "label", "background", "window"};
  auto drawn = [&](int n, const std::string& what) {
    auto it = kinds.find(n);
    EXPECT_TRUE(it != kinds.end() && !numbered.count(it->second))
        << what << ": SITE.PIC " << n << " is " << (it == kinds.end() ? "the default" : it->second)
        << ", a numbered placeholder";
  };
  std::string err;
  for (auto& e : fs::directory_iterator(std::string(SOURCE_DIR) + "/content/sites")) {
    const std::string name = e.path().filename().string();
    if (name.rfind("site", 0) != 0) continue;
    SiteSrc s;
    ASSERT_TRUE(ParseSiteSource(ReadFileBytes(e.path().string()), name, &s, &err)) << err;
    drawn(s.Picture, name);
    for (const SiteSrcEvent& ev : s.Events)
      if (ev.Evt.View > 1) drawn(ev.Evt.View, name + " event " + ev.Name);  // 0 and 1 are the screen frames
  }
  drawn(134, "story1's night");
}

}  // namespace
