// Loading a site from files made by our writers, its events on the screen,
// and whole walks.
#include <cstring>
#include <unistd.h>

#include "engine/data/party.h"
#include "platform/inputscript.h"
#include "tests/support/fixtures/site_fixture.h"

namespace {

int g_shown = 0;
std::vector<uint8_t> g_first;
uint64_t g_hash = 0;
// Frame hook that keeps the first screen shown and folds every screen into one running hash. As
// each byte is mixed in by xor and then multiplied, the order of pixels and frames counts as well
// as their values.
void Capture() {
  if (g_shown++ == 0) g_first.assign(VgaMem(), VgaMem() + 64000);
  for (int i = 0; i < 64000; ++i) g_hash = (g_hash ^ VgaMem()[i]) * 1099511628211ull;
}

// Tests change game_ first and then call Load, which writes the whole folder from it and loads
// site 0 as a story program would. Changes made to game_ after Load have no effect on the loaded
// site.
class SiteLoadTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    game_ = DefaultGame();
    g_shown = 0;
    g_first.clear();
    // The hash expected in the walk test depends on this starting value.
    g_hash = 1469598103934665603ull;
  }
  void TearDown() override {
    // Gives back the tile banks, animation frames and work pages, which the base fixture does not
    // release itself. It has to run before the base closes down.
    FreeStorySite();
    SiteTest::TearDown();
  }
  // Site 0: picture 1, a path along row 5 from (3,5) to (7,5) (R15), entry
  // (3,5) facing right, events from record 0.
  GrdSite& Site() {
    // Creates site 0 on first use. The reference stays tied to game_, so callers can go on
    // changing the site until Load.
    GrdSite& s = game_.grd.Sites[0];
    // Columns 3 to 6 get a way to the right, while 7 gets none and so ends the path.
    for (int c = 3; c <= 6; ++c) s.Cells[CellIndex(static_cast<int16_t>(c), 5)].Mov = 0x00F0;
    s.Entries = {GrdEntry{3, 5, 0x00F0, {0, 0}}};
    s.SitePic = 1;
    return s;
  }
  void Event(uint16_t n, const EgmEvent& e) { game_.egm.Records[n] = Rec(e); }
  int16_t Load(int16_t kbd = 0) {
    WriteGame(game_);
    // A failed ASSERT in WriteGame leaves only that function, so without this test the load would
    // go on with a half-written folder.
    if (HasFatalFailure()) return 0;
    return LoadStorySite(kbd);
  }
  GameDesc game_;
};

TEST_F(SiteLoadTest, PageAHoldsTheFrameTheSitePictureTheScenery) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 2;
  EgmEvent decor;
  decor.FlagNo = 3;
  decor.Type = kEvtDecor;
  decor.Frames = {EgmFrame{1, 0, 0, 100, 50, 20, 10, 0, 0, 0, 0}};
  Event(0, decor);
  EgmEvent hidden = decor;
  hidden.FlagNo = 4;
  hidden.Frames[0].Pic = 0;
  hidden.Frames[0].X = 200;
  Event(1, hidden);
  s.Cells[CellIndex(10, 6)].Tile = 2;
  CurStg.GlobalFlags[3] = 1;
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(PageAt(PageA, 4, 1), 30);  // frame
  EXPECT_EQ(PageAt(PageA, 8, 2), 31);  // the site picture from 8,2
  EXPECT_EQ(PageAt(PageA, 311, 161), 31);
  EXPECT_EQ(PageAt(PageA, 105, 55), 51);  // scenery whose flag is set
  EXPECT_EQ(PageAt(PageA, 202, 52), 31);  // and not the one whose flag is clear
  EXPECT_EQ(PageAt(PageA, 0, 180), 15);   // the bar
  EXPECT_EQ(PageAt(PageA, 159, 199), 15);
  EXPECT_EQ(PageAt(PageA, 160, 199), 30);
  EXPECT_NE(OverlayMap[CellIndex(10, 6)], nullptr);
  EXPECT_EQ(OverlayMap[CellIndex(10, 5)], nullptr);
}

TEST_F(SiteLoadTest, ASiteWithoutEventsHasNoBar) {
  Site();
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(EvtTable, nullptr);
  // With no event table DrawSiteDecor returns before the bar, so the frame's own colour is left.
  EXPECT_EQ(PageAt(PageA, 0, 180), 30);
}

TEST_F(SiteLoadTest, OnlyActiveEventsAreAttached) {
  struct Case {
    const char* what;
    int16_t flag;
    int16_t type;
    bool set;
    bool attached;
  };
  // Location 34: its flags are 690 .. 709.
  const Case cases[] = {
      {"location flag set", 690, kEvtStop, true, true},
      {"location flag clear", 691, kEvtStopOnce, false, false},
      {"type 2 with a clear location flag", 692, kEvtItems, false, true},
      {"type 2 with a clear global flag", 2, kEvtItems, false, false},
      {"type 2 with a set global flag", 2, kEvtItems, true, true},
      {"global flag set", 1, kEvtOnce, true, true},
      {"a flag of another location", 10, kEvtStop, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeStorySite();
    CurStg = StgState{};
    CurLocFlags = LocFlags{};
    CurStg.Location = 34;
    GrdSite& s = Site();
    s.FirstEvt = 5;
    s.EvtCount = 1;
    s.Cells[CellIndex(7, 5)].EvtB = 5;
    s.Cells[CellIndex(2, 5)].EvtA = 5;
    s.Cells[CellIndex(9, 9)].EvtA = 6;  // not one of the site's events
    EgmEvent e;
    e.FlagNo = c.flag;
    e.Type = c.type;
    Event(5, e);
    if (c.set) {
      if (uint8_t* f = FlagPtr(c.flag)) *f = 1;
    }
    ASSERT_EQ(Load(), -1);
    EXPECT_EQ(SiteGrid[CellIndex(7, 5)].EvtB != nullptr, c.attached);
    EXPECT_EQ(SiteGrid[CellIndex(2, 5)].EvtA != nullptr, c.attached);
    EXPECT_EQ(SiteGrid[CellIndex(9, 9)].EvtA, nullptr);
  }
}

TEST_F(SiteLoadTest, SiteLoadsThatFail) {
  struct Case {
    const char* what;
    void (*damage)(GameDesc&);
  };
  const Case cases[] = {
      {"no entry point", [](GameDesc& g) { g.grd.Sites[0].Entries.clear(); }},
      {"28 animations",
       [](GameDesc& g) {
         g.dam.Anis.push_back(DamAniEntry{1, 0});
       }},
      {"an animation past the frames",
       [](GameDesc& g) {
         g.dam.Anis[3] = DamAniEntry{2, 260};
       }},
      {"an offset inside a frame", [](GameDesc& g) { g.dam.Anis[3].ByteOfs = 5; }},
      {"a sprite not in MOV0.PIC", [](GameDesc& g) { g.dam.Frames[4].Sprite = 99; }},
      {"an overlay tile not in FRG0.PIC", [](GameDesc& g) { g.grd.Sites[0].Cells[40].Tile = 30; }},
      {"an event picture not in ZOV.PIC",
       [](GameDesc& g) {
         EgmEvent e;
         e.Type = kEvtStop;
         e.Frames = {EgmFrame{9}};
         std::string r;
         MakeEgmRec(e, &r);
         g.egm.Records[0] = r;
         g.grd.Sites[0].EvtCount = 1;
       }},
      {"an event tile not in FRG0.PIC",
       [](GameDesc& g) {
         EgmEvent e;
         e.Type = kEvtItems;
         e.Frames = {EgmFrame{20}};
         std::string r;
         MakeEgmRec(e, &r);
         g.egm.Records[0] = r;
         g.grd.Sites[0].EvtCount = 1;
       }},
      {"an event record past the file", [](GameDesc& g) { g.grd.Sites[0].EvtCount = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeStorySite();
    game_ = DefaultGame();
    Site();
    c.damage(game_);
    EXPECT_EQ(Load(), 0);
  }
  // An animation of no frames at offset 0 loads.
  FreeStorySite();
  game_ = DefaultGame();
  Site();
  game_.dam.Anis[2] = DamAniEntry{0, 0};
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(AniTab[2].Count, 0);
  EXPECT_EQ(AniTab[2].Frames, AniFrames);
  EXPECT_EQ(AniTab[5].Frames, AniFrames + 5);
  EXPECT_EQ(AniTab[5].Frames->Spr, FindTile(&TileBanks.movBank, 5));
}

TEST_F(SiteLoadTest, ATextBoxShowsItsRowsForTwoUnitsAByte) {
  Site();
  ASSERT_EQ(Load(), -1);
  SceneFrameHook = Capture;
  FillScreen(0);
  TextBox box{40, 60, 8, 3, "ABCDEFGHIJ"};
  const uint32_t t0 = NowTicks();
  ShowTextBox(&box);
  EXPECT_GE(NowTicks() - t0, 20u * 64u);
  ASSERT_EQ(g_first.size(), 64000u);
  auto at = [](int x, int y) { return g_first[y * 320 + x]; };
  // Row 0 holds 8 bytes (64 pixels of solid glyphs), row 1 two, row 2 none;
  // the box is 128 x 48 of page A's background elsewhere.
  EXPECT_EQ(at(40, 61), 96);
  EXPECT_EQ(at(103, 61), 96);
  EXPECT_EQ(at(104, 61), 31);
  EXPECT_EQ(at(55, 77), 96);
  EXPECT_EQ(at(56, 77), 31);
  EXPECT_EQ(at(40, 93), 31);
  EXPECT_EQ(at(167, 100), 31);
  EXPECT_EQ(at(168, 100), 0);
  EXPECT_EQ(at(40, 108), 0);
  // Afterwards page A's block is back in its place.
  EXPECT_EQ(ScreenAt(40, 61), 31);
  EXPECT_EQ(ScreenAt(168, 100), 0);
  // A box wider than the screen is cut to it; its rows still start every
  // `cols` bytes: 45-byte rows of a 50-byte text leave 5 bytes for row 1.
  g_shown = 0;
  const std::string fifty(50, 'A');
  TextBox wide{0, 100, 45, 2, fifty.c_str()};
  const uint32_t t1 = NowTicks();
  ShowTextBox(&wide);
  EXPECT_GE(NowTicks() - t1, 100u * 64u);
  ASSERT_EQ(g_first.size(), 64000u);
  EXPECT_EQ(at(0, 101), 96);
  EXPECT_EQ(at(319, 101), 96) << "row 0 runs to the screen's edge";
  EXPECT_EQ(at(39, 117), 96);
  EXPECT_EQ(at(40, 117), 31) << "row 1 holds bytes 45 to 49";
  // A box wholly off the screen shows nothing and still takes its time.
  g_shown = 0;
  TextBox off{330, 10, 4, 1, "ABCD"};
  const uint32_t t2 = NowTicks();
  ShowTextBox(&off);
  EXPECT_GE(NowTicks() - t2, 8u * 64u);
  EXPECT_EQ(g_shown, 0);
}

TEST_F(SiteLoadTest, ItemsAreGivenOnceWhileTheFlagIsSet) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 1;
  CurStg.Location = 34;
  // Flag 692 is the third of location 34, whose flags start at 690.
  CurLocFlags.Flag[2] = 1;
  EgmEvent e;
  e.FlagNo = 692;
  e.Type = kEvtItems;
  e.Frames = {EgmFrame{1, 0, 0, 100, 60, 16, 16}, EgmFrame{2, 0, 0, 100, 60, 16, 16}};
  e.Items = {EgmItem{235, 251}, EgmItem{237, 253}};
  Event(0, e);
  ASSERT_EQ(Load(), -1);
  ASSERT_NE(EvtTable[0], nullptr);
  PlayEvtItems(EvtTable[0]);
  EXPECT_EQ(ItemCount(CurStg), 2);
  EXPECT_EQ(CurStg.PartyItem[1].Pic, 237);
  EXPECT_EQ(CurLocFlags.Flag[2], 0);
  // The record is still in the table and an item event stays attached with its flag clear, so
  // PlayEvtItems itself has to see that the items are gone.
  PlayEvtItems(EvtTable[0]);
  EXPECT_EQ(ItemCount(CurStg), 2);
}

// A walk's frames hashed: the same data walks the same way every run.
class SiteWalkTest : public SiteLoadTest {};

TEST_F(SiteWalkTest, TheHeroWalksToTheBattleEvent) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 1;
  s.Cells[CellIndex(7, 5)].EvtB = 0;
  s.Cells[CellIndex(6, 4)].Tile = 3;
  EgmEvent e;
  e.FlagNo = 690;
  e.Type = kEvtStop;
  e.Battle = 7;
  e.View = 7;
  Event(0, e);
  // Four steps to the right take the hero from column 3 to the event in column 7. Loading list 4
  // also shows that the number passed to Load is used.
  game_.kbd.Lists[4] = {kKeyRight, kKeyRight, kKeyRight, kKeyRight};
  CurStg.Location = 34;
  CurStg.Site = 0;
  CurLocFlags.Flag[0] = 1;
  // LeftFlag is 0, so the walk starts from this saved place and not from an entry point.
  CurStg.HeroX = 3;
  CurStg.HeroY = 5;
  CurStg.LastMove = 0x00F0;
  ASSERT_EQ(Load(4), -1);
  SceneFrameHook = Capture;
  EXPECT_EQ(RunSite(), -1);
  ASSERT_NE(PendingEvt, nullptr);
  EXPECT_EQ(PendingEvt, EvtTable[0]);
  EXPECT_EQ(BattleNo, 7);
  EXPECT_EQ(BattleView, 7);
  EXPECT_EQ(FallPending, -1);
  EXPECT_EQ(CurStg.HeroX, 7);
  EXPECT_EQ(CurStg.LeftFlag, 0);
  EXPECT_EQ(CurStg.LastMove, 0x00F0);
  // All four keys were taken and none beyond them.
  EXPECT_EQ(KeyPos, 4);
  // The site shown, the stop pose, then 5 and 6, 6, 6, 6: one frame each.
  EXPECT_EQ(g_shown, 1 + 1 + 5);
  // Changes with any pixel of any frame. On a mismatch the new value is printed in hex, ready to
  // be compared or, after an intended change to the drawing, put here.
  EXPECT_EQ(g_hash, 0xf95ea33eb28d5ac3ull) << std::hex << g_hash;
  // A type-0 event stays.
  EXPECT_EQ(CurLocFlags.Flag[0], 1);
}

TEST_F(SiteWalkTest, EventsMetOnTheWayAndAnExit) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 3;
  s.Cells[CellIndex(7, 5)].Mov = 0x00C0;  // exit to the right
  s.Cells[CellIndex(4, 5)].EvtB = 0;      // items
  s.Cells[CellIndex(5, 5)].EvtB = 1;      // a once-only scene
  s.Cells[CellIndex(6, 5)].EvtB = 2;      // a stop passed by in a story walk
  s.StepPeriod = 5;
  CurStg.Location = 34;
  for (int f = 0; f < 3; ++f) CurLocFlags.Flag[f] = 1;
  EgmEvent items;
  items.FlagNo = 690;
  items.Type = kEvtItems;
  items.Frames = {EgmFrame{1, 0, 0, 100, 60, 16, 16}};
  items.Items = {EgmItem{811, 256}};
  Event(0, items);
  EgmEvent once;
  once.FlagNo = 691;
  once.Type = kEvtOnce;
  once.Frames = {EgmFrame{0, 0, 0, 90, 60, 32, 32}};
  once.Boxes = {EgmBox{8, 150, 10, 1, true, "hello"}};
  Event(1, once);
  EgmEvent stop;
  stop.FlagNo = 692;
  stop.Type = kEvtStop;
  Event(2, stop);
  game_.kbd.Lists[0] = {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight};
  CurStg.LeftFlag = -1;
  CurStg.EntryIdx = 0;
  ASSERT_EQ(Load(0), -1);
  SiteWalkKind = WalkKind::kStory;
  // Every start value but the one that makes the counter 0 at the stop.
  SRand(7);
  EXPECT_EQ(RunSite(), -1);
  if (PendingEvt) {
    // The counter was 0 when the stop was met.
    EXPECT_EQ(PendingEvt->Type, kEvtStop);
    EXPECT_EQ(StepCounter, 0);
  } else {
    EXPECT_EQ(CurStg.LeftFlag, -1);
    EXPECT_EQ(CurStg.HeroX, 7);
  }
  EXPECT_EQ(ItemCount(CurStg), 1);
  EXPECT_EQ(CurStg.PartyItem[0].Pic, 811);
  EXPECT_EQ(CurLocFlags.Flag[0], 0);
  EXPECT_EQ(CurLocFlags.Flag[1], 0);  // dropped
  EXPECT_EQ(SiteGrid[CellIndex(5, 5)].EvtB, nullptr);
  EXPECT_EQ(CurLocFlags.Flag[2], 1);
}

// A key list cut short (the site's list ends two cells before the battle)
// while the hero walks, with a scenery event noted on the last cell: the
// site run waits for input like every wait, and headless the guard ends it.
TEST_F(SiteWalkTest, AKeyListThatEndsOnTheWayWaitsAndTheGuardEndsIt) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 2;
  s.Cells[CellIndex(5, 5)].EvtB = 0;  // scenery, noted and kept
  s.Cells[CellIndex(7, 5)].EvtB = 1;  // the battle the list no longer reaches
  EgmEvent decor;
  decor.FlagNo = 690;
  decor.Type = kEvtDecor;
  Event(0, decor);
  EgmEvent stop;
  stop.FlagNo = 691;
  stop.Type = kEvtStop;
  Event(1, stop);
  game_.kbd.Lists[4] = {kKeyRight, kKeyRight};
  CurStg.Location = 34;
  CurLocFlags.Flag[0] = CurLocFlags.Flag[1] = 1;
  CurStg.HeroX = 3;
  CurStg.HeroY = 5;
  CurStg.LastMove = 0x00F0;
  ASSERT_EQ(Load(4), -1);
  for (WalkKind kind : {WalkKind::kBattle, WalkKind::kStory}) {
    SiteWalkKind = kind;
    InputSetIdleLimitMs(1000);
    EXPECT_EXIT(
        {
          alarm(60);  // a walk that spins ends by the signal, not the guard
          RunSite();
          fprintf(stderr, "the walk ended\n");
          exit(0);
        },
        ::testing::ExitedWithCode(kInputGiveUpExit), "ran out after 2 keys.*No input to come");
    InputSetIdleLimitMs(600000);
  }
}

// FreeStorySite (and FreeSite through the same steps) leaves no pointer to
// what it freed: a walk stopped inside a three-frame animation, the site
// freed and loaded again, and the next drawer call starts the new table's
// animation at its first frame instead of going on inside the freed one.
TEST_F(SiteLoadTest, AFreedSiteLeavesNoPointerToWhatItFreed) {
  GrdSite& s = Site();
  s.FirstEvt = 0;
  s.EvtCount = 1;
  s.Cells[CellIndex(5, 5)].EvtB = 0;
  EgmEvent decor;
  decor.FlagNo = 690;
  decor.Type = kEvtDecor;
  decor.Frames = {EgmFrame{0, 0, 0, 90, 60, 32, 32}};
  Event(0, decor);
  game_.dam.Anis[6] = DamAniEntry{3, static_cast<uint16_t>(10 * game_.dam.Frames.size())};
  for (int16_t k = 0; k < 3; ++k) game_.dam.Frames.push_back(DamAniFrame{0, 0, 0, 6});
  game_.kbd.Lists[0] = {kKeyRight};
  CurStg.Location = 34;
  CurLocFlags.Flag[0] = 1;
  CurStg.HeroX = 4;
  CurStg.HeroY = 5;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Load(0), -1);
    ASSERT_EQ(AniTab[6].Count, 3);
    CurCell = &SiteGrid[CellIndex(4, 5)];
    SetTileSize(32, 32);
    const int before = g_shown;
    SceneFrameHook = Capture;
    EXPECT_EQ(StepAniRight(AniTab[6].Frames, AniTab[6].Count), 1);
    EXPECT_EQ(g_shown, before + 1);
    EXPECT_EQ(StepFramePtr, AniTab[6].Frames + 1) << "the first frame of this load's table";
    EXPECT_EQ(StepFrameNo, 1);
    PendingEvt = EvtTable[0];
    FreeStorySite();
    EXPECT_EQ(StepFrameNo, 0);
    EXPECT_EQ(StepFramePtr, nullptr);
    for (const AniEntry& e : AniTab) EXPECT_EQ(e.Frames, nullptr);
    EXPECT_EQ(AniFrames, nullptr);
    EXPECT_EQ(EvtTable, nullptr);
    EXPECT_EQ(PendingEvt, nullptr);
    EXPECT_EQ(CurCell, nullptr);
    EXPECT_EQ(OverlayMap, nullptr);
    EXPECT_EQ(KeyList, nullptr);
    EXPECT_EQ(SiteHead.EntryList, nullptr);
    for (const SiteCell& c : SiteGrid) EXPECT_TRUE(!c.EvtA && !c.EvtB);
    EXPECT_EQ(TileBanks.movBank.pixels, nullptr);
    EXPECT_EQ(TileBanks.frgBank.pixels, nullptr);
    EXPECT_FALSE(AniReady());
  }
}

TEST_F(SiteWalkTest, ABadStartIsRefused) {
  Site();
  ASSERT_EQ(Load(), -1);
  CurStg.LeftFlag = -1;
  // The site has a single entry, so index 1 is the first that does not exist.
  CurStg.EntryIdx = 1;
  EXPECT_EQ(RunSite(), 0);
  CurStg.LeftFlag = 0;
  // With LeftFlag 0 the saved place is used, and column 21 is one past the grid.
  CurStg.HeroX = 21;
  EXPECT_EQ(RunSite(), 0);
}

}  // namespace
