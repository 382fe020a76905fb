// The demo sites in the game folder walked as the chapter programs walk
// them: every key list of every site source, loaded from the built files
// with the battle programs' LoadSite or the story programs' LoadStorySite,
// drawn, and ended where its source says.
#include <dirent.h>

#include "engine/data/dam.h"
#include "engine/menu/menu.h"
#include "engine/site/sitefiles.h"
#include "tests/support/fixtures/site_fixture.h"
#include "tests/support/writers.h"

namespace {

// Works on copies of the built game files in the test's own folder, while the expected endings
// come from the site sources. The base SetUp runs first because dir_ is needed for the copies.
class SiteContentTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    if (ReadFileBytes(std::string(GAME_DIR) + "/MIREL.GRD").empty()) GTEST_SKIP() << "no site files built yet";
    for (const char* f :
         {"SITE.PIC", "ZOV.PIC", "MOV0.PIC", "FRG0.PIC", "MIREL.GRD", "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
      WriteFileBytes(dir_.File(f), ReadFileBytes(std::string(GAME_DIR) + "/" + f));
    ASSERT_EQ(OpenSiteFiles(true), -1);
  }
  // A folder that cannot be opened gives an empty list, which the test's first assertion reports.
  std::vector<SiteSrc> Sources() {
    std::vector<SiteSrc> out;
    const std::string dir = std::string(SOURCE_DIR) + "/content/sites";
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.compare(0, 4, "site") != 0) continue;
      SiteSrc s;
      std::string err;
      EXPECT_TRUE(ParseSiteSource(ReadFileBytes(dir + "/" + n), n, &s, &err)) << err;
      out.push_back(s);
    }
    closedir(d);
    return out;
  }
};

TEST_F(SiteContentTest, EveryKeyListEndsWhereItsSourceSays) {
  std::vector<SiteSrc> sites = Sources();
  ASSERT_FALSE(sites.empty());
  GrdFileDesc grd;
  EgmFileDesc egm;
  KbdFileDesc kbd;
  std::string err;
  ASSERT_TRUE(BuildSiteFiles(&sites, &grd, &egm, &kbd, &err)) << err;
  int walks = 0;
  for (const SiteSrc& s : sites) {
    for (const SiteSrcKeys& k : s.Keys) {
      for (bool story : {false, true}) {
        // A source may opt out of either kind of walk.
        if (story ? !s.WalkStory : !s.WalkBattle) continue;
        SCOPED_TRACE(testing::Message() << s.File << " key list " << k.List << (story ? " story" : " battle"));
        // Start state and walk kind are set before loading, and the site is freed after each walk,
        // so the next one loads afresh.
        KeysStartState(s, k, &CurStg, &CurLocFlags);
        SiteWalkKind = story ? WalkKind::kStory : WalkKind::kBattle;
        ASSERT_EQ(story ? LoadStorySite(k.List) : LoadSite(k.List), -1);
        ASSERT_EQ(RunSite(), -1);
        const std::string& want = story ? k.StoryEnds : k.Ends;
        if (want == "exit") {
          EXPECT_EQ(PendingEvt, nullptr);
          EXPECT_EQ(CurStg.LeftFlag, -1);
        } else {
          ASSERT_NE(PendingEvt, nullptr);
          // The source's event number counts across all sites; taking off FirstEvt gives the
          // position in this site's EvtTable and Events. The pointer comparison has to happen
          // before the site is freed.
          const int idx = SiteEventIndex(s, want) - s.Grd.FirstEvt;
          EXPECT_EQ(PendingEvt, EvtTable[idx]);
          EXPECT_EQ(BattleNo, s.Events[static_cast<size_t>(idx)].Evt.Battle);
          EXPECT_EQ(BattleView, s.Events[static_cast<size_t>(idx)].Evt.View);
        }
        story ? FreeStorySite() : FreeSite();
        ++walks;
      }
    }
  }
  // Guards against a run that passes because nearly all walks were skipped.
  EXPECT_GE(walks, 32);
}

}  // namespace
