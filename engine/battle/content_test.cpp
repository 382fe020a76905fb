// The demo data's battles: every battle and action record of the road
// loads with its pictures, a battle of the road is won by attacking on every
// step and lost by doing nothing.
#include <algorithm>
#include <cstdio>

#include "engine/battle/battle.h"
#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "platform/clock.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "tests/support/fixtures/scene_fixture.h"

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

// The road's battles as the road comes to them: the hero's hit points,
// defence, strike and guard there (the hub heals him before each) and the
// program's set-up.
enum Setup { kBattle1, kStd, kKey, kHoldOut };
struct RoadBattle {
  int16_t battle;
  const char* where;
  Setup setup;
  int16_t story, maxHp, heroDef, act, guardAct;
  uint64_t minIdleMs;  // the least an idle hero lives there
};
const RoadBattle kRoad[] = {
    {4, "17/3 the hill wolf", kBattle1, 3, 35, 10, 9, 17, 10000},
    {5, "25/9 the gate guard", kBattle1, 9, 40, 5, 10, 17, 5000},
    {6, "38/11 the river spirit", kStd, 11, 60, 5, 11, 18, 5000},
    {7, "34/13 the bandits at the ford", kBattle1, 13, 60, 5, 3, 18, 5000},
    {8, "46/14 the temple warden", kKey, 14, 60, 18, 11, 19, 5000},
    {9, "55/19 the masked swordsman", kStd, 19, 80, 20, 12, 19, 5000},
    {10, "57/20 the tiger of the pass", kHoldOut, 20, 80, 20, 12, 19, 0},
    {11, "60/21 the sorcerer's puppet", kStd, 21, 80, 20, 12, 19, 5000},
    {12, "83/23 the fortress captain", kStd, 23, 80, 20, 12, 19, 5000},
    {13, "91/26 the twin blades, first", kStd, 26, 100, 20, 14, 21, 5000},
    {14, "92/27 the twin blades, second", kStd, 27, 100, 20, 14, 21, 5000},
    {17, "108/31 the dragon's shadow", kStd, 31, 100, 20, 14, 21, 5000},
    {18, "110/34 the last guardian", kStd, 34, 100, 20, 14, 21, 5000},
};

// The hero as the road brings him to r, the battle set up as its program
// does (battle1 at its Story, battle6 with the temple key).
int16_t BeginAsOnTheRoad(const RoadBattle& r) {
  CurStg.Story = r.story;
  CurStg.GameMode = 0;
  CurStg.MaxHp = CurStg.Hp = r.maxHp;
  CurStg.HeroDef = r.heroDef;
  CurStg.ActAtk = CurStg.ActAlt = r.act;
  CurStg.ActGuard = r.guardAct;
  KeyItemFlag = r.setup == kKey ? -1 : 0;
  WinFlag = RoundLimitFlag = 0;
  BattleNo = r.battle;
  BattleView = ViewOf(r.battle);
  BattleAct = r.act;
  return r.setup == kBattle1 ? BeginBattle() : r.setup == kKey ? BeginBattleKey() : BeginBattleStd();
}

// Enter every `gap` ms from 250 ms on (none when gap is 0).
std::string Strikes(uint64_t gap) {
  std::string script;
  const uint64_t t0 = ClockNowUs() / 1000;
  if (gap)
    for (uint64_t t = t0 + 250; t < t0 + 300000; t += gap) script += std::to_string(t) + " key enter\n";
  return script;
}

// A battle that would never end (a hero the enemy cannot hurt) is ended
// after five minutes of clock time, as a closed window ends it.
uint64_t DeadlineUs = 0;
void EndPastTheDeadline() {
  if (ClockNowUs() > DeadlineUs) Machine().quitRequested.store(1);
}

class RoadBattleTest : public BattleContentTest {
 protected:
  void SetUp() override {
    BattleContentTest::SetUp();
    ClockAddWaitHook(EndPastTheDeadline);
  }
  void TearDown() override {
    ClockRemoveWaitHook(EndPastTheDeadline);
    Machine().quitRequested.store(0);
    BattleContentTest::TearDown();
  }
  // Plays the battle set up with the script; its clock time in ms.
  uint64_t Fight(const RoadBattle& r, const std::string& script) {
    std::string err;
    EXPECT_TRUE(InputScriptSetText(script, &err)) << err;
    const uint64_t t0 = ClockNowUs();
    DeadlineUs = t0 + 300000000ull;
    Machine().quitRequested.store(0);
    if (r.setup == kHoldOut)
      RunBattle3();
    else
      RunBattle();
    EXPECT_EQ(QuitFlag, 0) << "the battle ended by itself";
    return (ClockNowUs() - t0) / 1000;
  }
};

// Each battle of the road, the hero as the road brings him there, won by
// attacking on every step and lost by doing nothing (RunBattle for all:
// in battle9 too, where the round limit would end it first).
TEST_F(RoadBattleTest, AttackingWinsAndDoingNothingLoses) {
  for (const RoadBattle& r : kRoad) {
    for (bool attack : {true, false}) {
      SCOPED_TRACE(testing::Message() << "battle " << r.battle << " (" << r.where << ")");
      ASSERT_EQ(BeginAsOnTheRoad(r), -1);
      std::string err;
      EXPECT_TRUE(InputScriptSetText(Strikes(attack ? 40 : 0), &err)) << err;
      DeadlineUs = ClockNowUs() + 300000000ull;
      RunBattle();
      if (attack) {
        EXPECT_EQ(WinFlag, -1) << "won by attacking";
        EXPECT_GT(CurStg.Hp, 0);
      } else {
        EXPECT_EQ(WinFlag, 0) << "lost by doing nothing";
        EXPECT_EQ(CurStg.Hp, 0);
      }
      EndBattle();
    }
  }
}

// Per battle and pattern seed, on the virtual clock: the hero idle until he
// falls, and Enter about twice a second (a key every 500 ms, and every 400
// and 600 ms). A newcomer's curve: the first battle leaves an idle hero at
// least 10 s, every other at least 5 s, and striking twice a second wins
// each on the first try; at the market street (battle9) only holding out
// three rounds wins, so there the striker must not fell the tiger and the
// idle hero must live through them. The figures are printed.
TEST_F(RoadBattleTest, TheRoadsBattlesAreACurveANewcomerWins) {
  printf("battle  idle: shortest loss (ms)   strikes every 500 ms: longest win (ms), least hp left\n");
  for (const RoadBattle& r : kRoad) {
    uint64_t idleMin = ~0ull, winMax = 0;
    int16_t hpMin = 32767;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      for (uint64_t gap : {0, 500, 400, 600}) {
        const bool strike = gap != 0;
        SCOPED_TRACE(testing::Message() << "battle " << r.battle << " (" << r.where << "), seed " << seed
                                        << (strike ? ", a strike every " + std::to_string(gap) + " ms" : ", idle"));
        SRand(seed);
        RoundIdx = 0;
        ASSERT_EQ(BeginAsOnTheRoad(r), -1);
        const uint64_t ms = Fight(r, Strikes(gap));
        if (r.setup == kHoldOut) {
          EXPECT_EQ(RoundLimitFlag, -1) << "three rounds held out";
          EXPECT_EQ(WinFlag, 0) << "the tiger still stands";
          EXPECT_GT(CurStg.Hp, 0);
          if (!strike) idleMin = std::min(idleMin, ms);
        } else if (strike) {
          EXPECT_EQ(WinFlag, -1) << "won by striking twice a second";
          EXPECT_GT(CurStg.Hp, 0);
        } else {
          EXPECT_EQ(WinFlag, 0);
          EXPECT_EQ(CurStg.Hp, 0) << "an idle hero falls";
          EXPECT_GE(ms, r.minIdleMs) << "an idle hero lives that long";
          idleMin = std::min(idleMin, ms);
        }
        if (gap == 500) {
          winMax = std::max(winMax, ms);
          hpMin = std::min(hpMin, CurStg.Hp);
        }
        EndBattle();
      }
    }
    printf("%6d  %8llu                   %8llu   %4d   %s\n", r.battle, static_cast<unsigned long long>(idleMin),
           static_cast<unsigned long long>(winMax), hpMin, r.where);
  }
}

}  // namespace
