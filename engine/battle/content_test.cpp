// The demo data's battles: every battle and action record of the road
// loads with its pictures, a battle of the road is won by attacking on every
// step and lost by doing nothing.
#include "engine/battle/battle.h"
#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/scene/scene_fixture.h"
#include "platform/inputscript.h"

namespace {

// A battle added here also needs its case in ViewOf, or it silently gets the view of battle 18.
const int16_t kBattles[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18};
// The view of each battle's site (the site sources' battle events).
int16_t ViewOf(int16_t battle) {
  switch (battle) {
    case 4: return 68;
    case 5: return 69;
    case 6: return 70;
    case 7: return 7;
    case 8: return 71;
    case 9: return 72;
    case 10: return 73;
    case 11: return 74;
    case 12: return 75;
    case 13: return 76;
    case 14: return 77;
    case 17: return 78;
    default: return 82;
  }
}

// Runs on copies of the real game files in the test's own folder, so nothing is written to the
// game folder. The hero's values here are part of the balance the tests check: changing them can
// turn a win into a loss.
class BattleContentTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const std::string game = GAME_DIR;
    for (const char* f : {"MIREL.DAM", "ZOV.PIC", "SITE.PIC"}) {
      const std::string bytes = ReadFileBytes(game + "/" + f);
      // A skip leaves SetUp at once, but TearDown still runs, with later files unopened; that is
      // why SqnFile is tested there before it is closed.
      if (bytes.empty()) GTEST_SKIP() << "the game folder has no " << f << " yet";
      WriteFileBytes(dir_.File(f), bytes);
    }
    ASSERT_EQ(OpenDamFile(), -1);
    for (int16_t s = 0; s < kDamSections; ++s) ASSERT_EQ(ReadDamHead(s), -1);
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
    ASSERT_GE(PicFiles.zov, 0);
    ASSERT_GE(PicFiles.site, 0);
    SqnFile = DosCreate("MIREL.SQN");
    InitDissolveOrder();
    SetTransp(255);
    CurStg = StgState{};
    CurStg.MaxHp = CurStg.Hp = 100;
    CurStg.HeroDef = 10;
    CurStg.ActAlt = 1;
    CurStg.ActAtk = 9;
    CurStg.ActGuard = 17;
    // A fixed seed makes the rolled round starts, and so the outcome of each battle, repeatable.
    SRand(5);
  }
  void TearDown() override {
    // Comes first, so a battle left standing by a failed assertion is freed while its files are
    // still open.
    EndBattle();
    InputResetForTest();
    if (SqnFile >= 0) DosClose(SqnFile);
    SqnFile = -1;
    CloseDamFile();
    ClosePic(PicFiles.zov, &PicFiles.zovHead);
    ClosePic(PicFiles.site, &PicFiles.siteHead);
    PicFiles = PicFilesRec{};
    SceneTest::TearDown();
  }
};

TEST_F(BattleContentTest, EveryBattleAndActionOfTheRoadLoadsWithItsPictures) {
  for (int16_t b : kBattles) {
    BattleNo = b;
    BattleView = ViewOf(b);
    BattleAct = CurStg.ActAtk;
    ASSERT_EQ(BeginBattleStd(), -1) << "battle " << b;
    EXPECT_NE(BattleHead.PoseFrames[0].Ref.img, nullptr) << b;
    // One pixel a point from x 187: 115 points end at x 301.
    EXPECT_LE(BattleHead.EnemyMaxHp, 115) << "the bar fits the frame";
    EndBattle();
  }
  for (int16_t a : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21}) {
    ActRec act = {};
    ASSERT_EQ(LoadActRec(a, &act), -1) << "action " << a;
    EXPECT_EQ(LoadSprList(act.Frames, act.NFrame), -1) << a;
    // The images go first, since the frame list that refers to them lies in the block FreeActRec
    // frees.
    FreeSprList(act.Frames, act.NFrame);
    FreeActRec(&act);
  }
}

TEST_F(BattleContentTest, AttackingWinsAndDoingNothingLoses) {
  for (int16_t b : kBattles) {
    for (bool attack : {true, false}) {
      // The previous run may have left the hero at 0.
      CurStg.Hp = 100;
      BattleNo = b;
      BattleView = ViewOf(b);
      // Battle 7 is fought with action 1, the others with action 9.
      BattleAct = b == 7 ? CurStg.ActAlt : CurStg.ActAtk;
      ASSERT_EQ(BeginBattleStd(), -1);
      std::string script, err;
      const uint64_t now = ClockNowUs() / 1000;
      // Presses enter every 40 ms for two minutes, 3000 times; the losing run gets an empty
      // script.
      if (attack)
        for (uint64_t t = now; t < now + 120000; t += 40) script += std::to_string(t) + " key enter\n";
      ASSERT_TRUE(InputScriptSetText(script, &err)) << err;
      RunBattle();
      // RunBattle's return value is not used: WinFlag and the hero's points tell the outcome.
      if (attack) {
        EXPECT_EQ(WinFlag, -1) << "battle " << b << " is won by attacking";
        EXPECT_GT(CurStg.Hp, 0) << "battle " << b;
      } else {
        EXPECT_EQ(WinFlag, 0) << "battle " << b << " is lost by doing nothing";
        EXPECT_EQ(CurStg.Hp, 0) << "battle " << b;
      }
      EndBattle();
    }
  }
}

}  // namespace
