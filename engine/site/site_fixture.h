// Test set-up of the site module: the scene fixture's game folder (display
// and music drivers, fonts, mode 19, the virtual clock) plus site files made
// by our writers, and a hero animation table in memory whose every
// animation is told apart by its frames.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/data/dam.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/scene_fixture.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/sitefiles.h"
#include "engine/site/step.h"
#include "engine/site/walk.h"
#include "gfxlib/image.h"
#include "platform/keyboard.h"
#include "tests/support/writers.h"

class SiteTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    CurStg = StgState{};
    CurLocFlags = LocFlags{};
    ResetWalkForTest();
  }
  void TearDown() override {
    FreeKeyList();
    FreeSiteEvts();
    FreeEntryList();
    FarFree(OverlayMap);
    OverlayMap = nullptr;
    FreeAniFrames();  // also the animations a test made in memory
    CloseFiles();
    SceneTest::TearDown();
  }
  static void ResetWalkForTest() {
    for (SiteCell& c : SiteGrid) c = SiteCell{0, -1, -1, -1, nullptr, nullptr};
    SiteHead = SiteHeadRec{};
    WalkState = kWalkStanding;
    StepDone = 0;
    StepCounter = 0;
    CurCell = nullptr;
    PendingEvt = nullptr;
    QuitFlag = LoadedFlag = 0;
    SiteWalkKind = WalkKind::kBattle;
  }
  // A whole game folder for a site: the records, a DAM with only its
  // animation table, SITE.PIC (picture 0 the frame, then site pictures),
  // ZOV.PIC, and the two tile banks (tile id k of colour 40 + k).
  struct GameDesc {
    GrdFileDesc grd;
    EgmFileDesc egm;
    KbdFileDesc kbd;
    DamFileDesc dam;
    std::vector<RleImage> site, zov;
    std::vector<int16_t> frgIds, movIds;
  };
  static RleImage Solid(uint16_t w, uint16_t h, uint8_t c) {
    RleImage img;
    img.w = w;
    img.h = h;
    img.pix.assign(static_cast<size_t>(w) * h, c);
    return img;
  }
  // 27 animations of one frame each over sprite ids 0..26 (a + 1 frames
  // for the first `longer`).
  static void HeroTable(DamFileDesc* dam) {
    dam->Anis.clear();
    dam->Frames.clear();
    for (int a = 0; a < kAniCount; ++a) {
      dam->Anis.push_back(DamAniEntry{1, static_cast<uint16_t>(10 * a)});
      dam->Frames.push_back(DamAniFrame{0, 0, 0, static_cast<int16_t>(a)});
    }
  }
  static GameDesc DefaultGame() {
    GameDesc g;
    HeroTable(&g.dam);
    g.site = {Solid(320, 200, 30), Solid(304, 160, 31), Solid(304, 160, 32)};
    g.zov = {Solid(8, 8, 50), Solid(20, 10, 51)};
    for (int16_t k = 0; k < 8; ++k) g.frgIds.push_back(k);
    for (int16_t k = 0; k < kAniCount; ++k) g.movIds.push_back(k);
    return g;
  }
  void WriteGame(const GameDesc& g) {
    CloseFiles();
    std::string err;
    ASSERT_TRUE(WriteGrdFile(dir_.File("MIREL.GRD"), g.grd, &err)) << err;
    ASSERT_TRUE(WriteEgmFile(dir_.File("MIREL.EGM"), g.egm, &err)) << err;
    ASSERT_TRUE(WriteKbdFile(dir_.File("MIREL.KBD"), g.kbd, &err)) << err;
    ASSERT_TRUE(WriteDamFile(dir_.File("MIREL.DAM"), g.dam, &err)) << err;
    for (auto [name, imgs] : {std::pair{"SITE.PIC", &g.site}, std::pair{"ZOV.PIC", &g.zov}}) {
      PicFileDesc desc;
      desc.key = {0x31, 0x41, 0x59};
      for (int i = 0; i < 768; ++i) desc.palette.push_back(static_cast<uint8_t>(i % 64));
      for (const RleImage& r : *imgs) desc.images.push_back(PicEntry{r, "", -1, -1});
      ASSERT_TRUE(WritePicFile(dir_.File(name), desc));
    }
    for (auto [name, ids, size] : {std::tuple{"FRG0.PIC", &g.frgIds, 16}, std::tuple{"MOV0.PIC", &g.movIds, 32}}) {
      PicBankDesc bank;
      bank.w = bank.h = static_cast<uint16_t>(size);
      bank.ids = *ids;
      for (size_t k = 0; k < ids->size(); ++k) {
        std::string t(static_cast<size_t>(size) * size, static_cast<char>(40 + k));
        // A transparent border, so sprites and tiles show what lies under them.
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x)
            if (x < 2 || y < 2 || x >= size - 2 || y >= size - 2) t[static_cast<size_t>(y * size + x)] = static_cast<char>(255);
        bank.tiles.push_back(t);
      }
      ASSERT_TRUE(WriteTileBank(dir_.File(name), bank));
    }
    ASSERT_EQ(OpenSiteFiles(false), -1);
  }
  void CloseFiles() { CloseSiteFiles(); }
  void OpenGrd(const GrdFileDesc& desc) {
    std::string err;
    ASSERT_TRUE(WriteGrdFile(dir_.File("MIREL.GRD"), desc, &err)) << err;
    GrdFile = OpenDatFile("MIREL.GRD", &FileHeadGrd, kGrdHeadOfs, kGrdHeadSize);
    ASSERT_GE(GrdFile, 0);
  }
  void OpenKbd(const KbdFileDesc& desc) {
    std::string err;
    ASSERT_TRUE(WriteKbdFile(dir_.File("MIREL.KBD"), desc, &err)) << err;
    KbdFile = OpenDatFile("MIREL.KBD", &FileHeadKbd, kKbdHeadOfs, kKbdHeadSize);
    ASSERT_GE(KbdFile, 0);
  }
  void OpenEgm(const EgmFileDesc& desc) {
    std::string err;
    ASSERT_TRUE(WriteEgmFile(dir_.File("MIREL.EGM"), desc, &err)) << err;
    EgmFile = OpenDatFile("MIREL.EGM", &FileHeadEgm, kEgmHeadOfs, kEgmHeadSize);
    ASSERT_GE(EgmFile, 0);
  }
  static std::string Rec(const EgmEvent& e) {
    std::string r;
    EXPECT_TRUE(MakeEgmRec(e, &r));
    return r;
  }

  // Hero animations in memory: animation a has a + 1 frames (at most 3),
  // each a 32 x 32 sprite of colour 100 + a with a transparent border, so
  // every frame shows which animation drew it.
  void MakeAnimations(int maxFrames = 3) {
    sprites_.assign(kAniCount, std::vector<uint8_t>(32 * 32, 255));
    frames_.assign(kAniCount, {});
    for (int a = 0; a < kAniCount; ++a) {
      for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) sprites_[a][y * 32 + x] = static_cast<uint8_t>(100 + a);
      const int n = a % maxFrames + 1;
      for (int k = 0; k < n; ++k)
        frames_[a].push_back(AniFrame{sprites_[a].data(), static_cast<int16_t>(k), static_cast<int16_t>(-k),
                                      static_cast<int16_t>(a)});
      AniTab[a] = AniEntry{static_cast<int16_t>(n), frames_[a].data()};
    }
  }
  // The animation a frame pointer belongs to, -1 none.
  int AnimationOf(const AniFrame* f) const {
    for (int a = 0; a < kAniCount; ++a)
      if (!frames_[a].empty() && f >= frames_[a].data() && f < frames_[a].data() + frames_[a].size()) return a;
    return -1;
  }
  // Places the hero for the automata.
  static void PlaceHero(int16_t x, int16_t y) {
    CurStg.HeroX = x;
    CurStg.HeroY = y;
    CurCell = &SiteGrid[CellIndex(x, y)];
  }
  std::vector<std::vector<uint8_t>> sprites_;
  std::vector<std::vector<AniFrame>> frames_;
};
