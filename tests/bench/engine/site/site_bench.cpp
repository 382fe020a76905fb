// A site of the demo data (the bandits' ford, site 34 with key list 4):
// its whole load (LoadSite and FreeSite), one frame of a step drawer, and a
// whole step of the walk, on the virtual clock (the waits cost polls only).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/sitefiles.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "tests/support/testsupport.h"

namespace {

struct Game {
  TempDir dir;
  bool ok = false;
  Game() {
    ResetMachineForTest();
    ClockSetVirtual(true);
    for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "SITE.PIC", "ZOV.PIC", "MOV0.PIC",
                          "FRG0.PIC", "MIREL.GRD", "MIREL.EGM", "MIREL.KBD", "MIREL.DAM"})
      WriteFileBytes(dir.File(f), ReadFileBytes(std::string(GAME_DIR) + "/" + f));
    ok = LoadVgaDrv(19) && InitGraph(19) == 19 && LoadMusDrv(1) == 1;
    SetVScr(&PageB);
    ok = ok && OpenSiteFiles(true);
    InitPalCycle();
    CurStg = StgState{};
    CurStg.Site = 34;
    CurStg.Location = 34;
    CurLocFlags.Flag[0] = 1;
  }
};

// Set up once for every benchmark run: the drivers and files stay open.
Game& TheGame() {
  static Game g;
  return g;
}

void BM_LoadSite(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok) {
    state.SkipWithError("the game folder is not built");
    return;
  }
  for (auto _ : state) {
    if (!LoadSite(4)) {
      state.SkipWithError("site 34 does not load");
      break;
    }
    FreeSite();
  }
}
BENCHMARK(BM_LoadSite)->Unit(benchmark::kMicrosecond);

void BM_StepFrame(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok || !LoadSite(4)) {
    state.SkipWithError("site 34 does not load");
    return;
  }
  CurStg.HeroX = 4;
  CurStg.HeroY = 5;
  CurCell = &SiteGrid[CellIndex(4, 5)];
  SetTileSize(32, 32);
  WalkState = kWalkWalking;
  for (auto _ : state) StepAniRight(AniTab[6].Frames, AniTab[6].Count);
  FreeSite();
}
BENCHMARK(BM_StepFrame)->Unit(benchmark::kMicrosecond);

// One whole step along the ford (animation 6 and the cell move), the hero
// put back after each.
void BM_WalkStep(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok || !LoadSite(4)) {
    state.SkipWithError("site 34 does not load");
    return;
  }
  SetTileSize(32, 32);
  for (auto _ : state) {
    CurStg.HeroX = 3;
    CurStg.HeroY = 5;
    CurCell = &SiteGrid[CellIndex(3, 5)];
    WalkState = kWalkWalking;
    StepDone = 0;
    while (StepDone == 0) WalkTick(kKeyRight);
  }
  FreeSite();
}
BENCHMARK(BM_WalkStep)->Unit(benchmark::kMicrosecond);

}  // namespace
