// The demo data's menus and battles: the whole draw of the pause menu and of
// the item menu with a full page, and one step of battle 7 (input, the
// composed view, the enemy's attack with its flash), on the virtual clock
// (the waits cost polls only).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/battle/battle.h"
#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "tests/support/testsupport.h"

namespace {

struct Game {
  TempDir dir;
  bool ok = false;
  Game() {
    ResetMachineForTest();
    ClockSetVirtual(true);
    InputSetIdleLimitMs(0);
    for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "SITE.PIC", "ZOV.PIC", "MIREL.DAM"})
      WriteFileBytes(dir.File(f), ReadFileBytes(std::string(GAME_DIR) + "/" + f));
    ok = LoadVgaDrv(19) && InitGraph(19) == 19 && LoadMusDrv(1) == 1;
    PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    ok = ok && PicFiles.site >= 0 && PicFiles.zov >= 0 && OpenDamFile();
    for (int16_t k = 0; ok && k < kDamSections; ++k) ok = ReadDamHead(k) != 0;
    ok = ok && LoadPicPal(PicFiles.site, &PicFiles.siteHead);
    SqnFile = DosCreate("MIREL.SQN");
    SetTransp(255);
    InitDissolveOrder();
    CurStg = StgState{};
    CurStg.MaxHp = CurStg.Hp = 100;
    CurStg.HeroDef = 10;
    CurStg.ActAlt = CurStg.ActAtk = 1;
    CurStg.ActGuard = 0;
    for (int i = 0; i < 9; ++i) CurStg.PartyItem[i] = {235, {}, 251, {}, 1, 5, 0};
    ItemCount(CurStg) = 9;
  }
};

Game& TheGame() {
  static Game g;
  return g;
}

void BM_DrawMenu(benchmark::State& state) {
  Game& g = TheGame();
  if (!g.ok || !InitAni(320, 200, 320, 200)) {
    state.SkipWithError("no game data");
    return;
  }
  CurStg.MenuCursor[10] = {0, 0, 9};
  MenuRec* m = LoadMenu(static_cast<int16_t>(state.range(0)));
  if (!m || !LoadMenuPics(m)) {
    state.SkipWithError("the menu does not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(DrawMenu(m));
  DeleteMenu(m, 3);
  FreeAni();
}
BENCHMARK(BM_DrawMenu)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// One step a round: every round starts at the last step.
void BM_BattleStep(benchmark::State& state) {
  Game& g = TheGame();
  BattleNo = 7;
  BattleView = 7;
  BattleAct = 1;
  if (!g.ok || !BeginBattleStd()) {
    state.SkipWithError("battle 7 does not set up");
    return;
  }
  CurStg.HeroDef = static_cast<int16_t>(state.range(0));  // 10: the enemy hurts (flash); 99: it cannot
  for (auto _ : state) {
    for (RoundStartRec& r : RoundStart) r.Step = 3;
    CurStg.Hp = 100;
    BattleHead.EnemyHp = BattleHead.EnemyMaxHp;
    benchmark::DoNotOptimize(BattleRound());
  }
  EndBattle();
}
BENCHMARK(BM_BattleStep)->Arg(10)->Arg(99)->Unit(benchmark::kMicrosecond);

}  // namespace
