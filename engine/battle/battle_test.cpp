#include "engine/battle/battle.h"

#include <unistd.h>

#include "platform/le.h"
#include "tests/support/fixtures/battle_fixture.h"

namespace {

TEST_F(BattleTest, RecordsAreReadInTwoPiecesAndRelocated) {
  battle.EndAtOnce = 0;
  battle.Over.assign(4, SeqFrameDesc{kOver, 1, 2});
  battle.Fall = {{kFall, 5, 6}, {kFall, 7, 8}};
  // A byte above 0x7F must come through unchanged. Steps whose text is "" get offset 0 and load as
  // a null Text.
  battle.Steps[2].Text = "\xA7\x41 ok";
  WriteData();
  ASSERT_EQ(LoadBattleRec(7), -1);
  EXPECT_EQ(BattleHead.NStep, 4);
  EXPECT_EQ(BattleHead.EnemyDef, 2);
  ASSERT_NE(BattleHead.PoseFrames, nullptr);
  EXPECT_EQ(BattleHead.PoseFrames[3].Ref.id, kPose);
  EXPECT_EQ(BattleHead.OverFrames[1].y, 2);
  EXPECT_EQ(BattleHead.HitFrames, nullptr) << "offset 0 stays none";
  EXPECT_EQ(BattleHead.FallFrames[1].x, 7);
  EXPECT_EQ(BattleHead.Steps[1].Atk, 3);
  EXPECT_STREQ(BattleHead.Steps[2].Text, "\xA7\x41 ok");
  EXPECT_EQ(BattleHead.Steps[0].Text, nullptr);
  // HitFrames is null and adds nothing, so 4 pose, 4 overlay and 2 fall frames make 10.
  InitBattle();
  EXPECT_EQ(FrameCount, 4 + 4 + 2) << "pose and overlay lists and the falls";
  FreeBattleRec();
  ActRec a = {};
  ASSERT_EQ(LoadActRec(0, &a), -1);
  EXPECT_EQ(a.NFrame, 2);
  EXPECT_EQ(a.Values[1], 5);
  EXPECT_EQ(a.Frames[1].x, 12);
  FreeActRec(&a);
  // Numbers outside the section and records that were never written both give 0, and neither kind
  // may leave a block allocated.
  for (int16_t n : {-1, 2, 300}) EXPECT_EQ(LoadActRec(n, &a), 0) << n;
  for (int16_t n : {-1, 8, 0}) EXPECT_EQ(LoadBattleRec(n), 0) << n;
  EXPECT_EQ(FarLiveCount(), baseAllocs_);
}

TEST_F(BattleTest, DamagedRecordsAreRefused) {
  std::vector<std::string> good;
  std::string err;
  BattleRecDesc b = FirstBattle();
  b.Steps[1].Text = "hi";
  ASSERT_TRUE(MakeBattleRec(b, &good, &err));
  // Patches one word of the 24-byte head in a copy of the good record, so each case has a single
  // defect.
  auto head = [&](uint16_t at, uint16_t v) {
    std::vector<std::string> p = good;
    PutLe16(reinterpret_cast<uint8_t*>(p[0].data()) + at, v);
    return p;
  };
  // Offsets count from the start of the record but the second piece begins at 24, hence the
  // subtraction.
  auto rest = [&](uint16_t at, uint16_t v) {
    std::vector<std::string> p = good;
    PutLe16(reinterpret_cast<uint8_t*>(p[1].data()) + at - 24, v);
    return p;
  };
  // The text offset of step 1 is at 38: past the head, past step 0, then past the three words
  // Type, Def and Atk.
  const uint16_t text = 24 + 8 * 1 + 6;
  // The overlay case starts inside the record: four 10-byte frames from 66 end at 106, while head,
  // steps, pose list and "hi" with its NUL fill 99. EndAtOnce 0 fails because NFall is 0 too.
  // Cutting the last byte removes the NUL of "hi".
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  } cases[] = {
      {"no step", head(10, 0)},
      {"negative steps", head(10, 0xFFFF)},
      {"steps past the end", head(10, 200)},
      {"no pose list", head(14, 0)},
      {"pose list in the head", head(14, 20)},
      {"pose list past the end", head(14, 0xFFF0)},
      {"overlay list past the end", head(16, static_cast<uint16_t>(24 + 8 * 4 + 10))},
      {"fall list without EndAtOnce", head(2, 0)},
      {"negative falls", head(20, 0xFFFF)},
      {"falls with no list", head(20, 2)},
      {"text in the head", rest(text, 4)},
      {"text past the end", rest(text, 0x7000)},
      {"text without its end", {good[0], good[1].substr(0, good[1].size() - 1)}},
      {"head only", {good[0]}},
  };
  // A refusal must also free whatever was allocated before the damage was found, so the count is
  // checked after each case.
  for (const Case& c : cases) {
    DamFileDesc dam;
    dam.Battles.Records[7].Pieces = c.pieces;
    OpenDamDesc(dam);
    EXPECT_EQ(LoadBattleRec(7), 0) << c.what;
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << c.what;
  }
  std::vector<std::string> act;
  // Two frames and two values fill 8 + 20 + 4 = 32 bytes; a count of 3 would need 38, and a value
  // list at 40 starts beyond the end.
  ASSERT_TRUE(MakeActRec({{{1, 0, 0}, {2, 0, 0}}, {3, 4}}, &act, &err));
  auto actWord = [&](uint16_t at, uint16_t v) {
    std::vector<std::string> p = act;
    PutLe16(reinterpret_cast<uint8_t*>(p[0].data()) + at, v);
    return p;
  };
  struct ActCase {
    const char* what;
    std::vector<std::string> pieces;
  } acts[] = {
      {"no frame", actWord(0, 0)},
      {"negative frames", actWord(0, 0xFFFE)},
      {"more frames than stored", actWord(0, 3)},
      {"frames word 0", actWord(2, 0)},
      {"no values", actWord(4, 0)},
      {"values past the end", actWord(4, 40)},
      {"values in the head", actWord(4, 2)},
  };
  for (const ActCase& c : acts) {
    DamFileDesc dam;
    dam.Acts.Records[1].Pieces = c.pieces;
    OpenDamDesc(dam);
    ActRec a = {};
    EXPECT_EQ(LoadActRec(1, &a), 0) << c.what;
    EXPECT_EQ(FarLiveCount(), baseAllocs_) << c.what;
  }
  // Any non-zero frames word means the frames at offset 8.
  DamFileDesc dam;
  dam.Acts.Records[1].Pieces = actWord(2, 0x1234);
  OpenDamDesc(dam);
  ActRec a = {};
  ASSERT_EQ(LoadActRec(1, &a), -1);
  EXPECT_EQ(a.Frames[1].Ref.id, 2);
  FreeActRec(&a);
}

TEST_F(BattleTest, RollPatternsFollowsTheSeedAndShortBattlesStillPlay) {
  WriteData();
  ASSERT_EQ(LoadBattleRec(7), -1);
  SRand(4321);
  int16_t want[10];
  for (int16_t& w : want) w = Random(4);
  SRand(4321);
  RollPatterns();
  for (int k = 0; k < 10; ++k) EXPECT_EQ(RoundStart[k].Step, want[k]) << k;
  // Two steps: a seed whose ten rolls all land on 2 or 3 is clamped.
  BattleHead.NStep = 2;
  uint32_t seed = 1;
  // About one seed in 1024 gives ten rolls of 2 or 3, so the search has no upper bound but ends
  // quickly. A single roll below NStep would leave the set unclamped.
  for (;; ++seed) {
    SRand(seed);
    bool all = true;
    for (int k = 0; k < 10 && all; ++k) all = Random(4) >= 2;
    if (all) break;
  }
  // The search has used up the generator's rolls, so the seed is set again to make RollPatterns
  // draw the same ten.
  SRand(seed);
  RollPatterns();
  for (const RoundStartRec& r : RoundStart) EXPECT_EQ(r.Step, 1);
  BattleHead.NStep = 4;
  FreeBattleRec();
}

// EndBattle leaves no pointer to what it freed, whether the set-up went
// through, stopped at a picture that cannot load, or had no attack record.
TEST_F(BattleTest, EndBattleLeavesNoPointerToWhatItFreed) {
  struct Case {
    const char* what;
    int16_t actAtk, poseId;
    int16_t result;
  } cases[] = {
      {"a whole set-up", 1, kPose, -1},
      {"no attack record", 0, kPose, -1},
      {"an enemy frame that cannot load", 1, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurStg.ActAtk = c.actAtk;
    battle.Pose.assign(4, SeqFrameDesc{kPose, 80, 30});
    battle.Pose[2].Id = c.poseId;
    WriteData();
    const int live = FarLiveCount();
    ASSERT_EQ(BeginBattleStd(), c.result);
    EndBattle();
    EXPECT_EQ(FarLiveCount(), live);
    const BattleHeadRec& h = BattleHead;
    for (const void* p : {static_cast<const void*>(h.Steps), static_cast<const void*>(h.PoseFrames),
                          static_cast<const void*>(h.OverFrames), static_cast<const void*>(h.HitFrames),
                          static_cast<const void*>(h.FallFrames), static_cast<const void*>(h.Block)})
      EXPECT_EQ(p, nullptr);
    for (const ActRec* a : {&AtkAct, &GuardAct}) {
      EXPECT_EQ(a->Frames, nullptr);
      EXPECT_EQ(a->Values, nullptr);
      EXPECT_EQ(a->Block, nullptr);
    }
    for (const SprRef& r : HpBarPics) EXPECT_EQ(r.img, nullptr);
    EXPECT_EQ(MenuObj, nullptr);
    EXPECT_EQ(MenuBarsHook, nullptr);
    EXPECT_FALSE(AniReady());
    EXPECT_EQ(ImgBuf, nullptr);
  }
}

TEST_F(BattleTest, BarsAndTheSetUpVariants) {
  battle.EnemyDef = 7;
  battle.Steps[3].Atk = 9;
  WriteData();
  // Battle1 lowers EnemyDef from 7 to 3 only with story 9 and mode 0. Battle6 needs the key item
  // for that, and in mode 1 the item also cuts the last step's attack from 9 to 4. The standard
  // set-up changes neither.
  struct Case {
    int which;  // 0 battle1, 1 standard, 2 battle6
    int16_t story, mode, key;
    int16_t def, lastAtk;
  } cases[] = {
      {0, 9, 0, 0, 3, 9}, {0, 9, 1, 0, 7, 9}, {0, 8, 0, 0, 7, 9}, {1, 9, 0, 0, 7, 9},
      {2, 0, 0, 1, 3, 9}, {2, 0, 1, 1, 3, 4}, {2, 0, 1, 0, 7, 9},
  };
  for (const Case& c : cases) {
    CurStg.Story = c.story;
    CurStg.GameMode = c.mode;
    KeyItemFlag = c.key;
    CurStg.PowerGauge = 12;
    // Counted before each set-up, because the open data files already hold blocks of their own.
    const int live = FarLiveCount();
    int16_t r = c.which == 0 ? BeginBattle() : c.which == 1 ? BeginBattleStd() : BeginBattleKey();
    ASSERT_EQ(r, -1);
    EXPECT_EQ(BattleHead.EnemyDef, c.def) << c.which << " story " << c.story << " mode " << c.mode;
    EXPECT_EQ(BattleHead.Steps[3].Atk, c.lastAtk);
    EXPECT_TRUE(AtkLoaded);
    ASSERT_NE(MenuObj, nullptr);
    EndBattle();
    EXPECT_EQ(CurStg.PowerGauge, 0);
    EXPECT_EQ(FarLiveCount(), live) << "the battle gives back all it took";
  }
  KeyItemFlag = 0;
  // The bars: one pixel a point, empty points after the full ones.
  ASSERT_EQ(BeginBattleStd(), -1);
  struct Bar {
    int16_t hp, maxHp;
    int full, empty;
  } bars[] = {{0, 40, 0, 40}, {30, 40, 30, 10}, {45, 40, 45, 0}};
  // With 30 of 40 points, x 24 to 53 are full and 54 to 63 empty. Points above the maximum are
  // still drawn, and the empty part then stops at none instead of going negative.
  for (const Bar& b : bars) {
    // A filler colour keeps pixels of the previous bar from being counted.
    memset(PageA.buf, 3, static_cast<size_t>(PageA.pitch) * PageA.h);
    CurStg.Hp = b.hp;
    CurStg.MaxHp = b.maxHp;
    DrawHpBars();
    int full = 0, empty = 0;
    for (int x = 24; x < 24 + 60; ++x) {
      full += PageAt(PageA, x, 188) == ZovColour(27);
      empty += PageAt(PageA, x, 188) == ZovColour(26);
    }
    EXPECT_EQ(full, b.full) << b.hp;
    EXPECT_EQ(empty, b.empty) << b.hp;
    EXPECT_EQ(PageAt(PageA, 187 + 39, 188), ZovColour(28)) << "the enemy's bar";
  }
  EndBattle();
  // Without an attack action no attack record is loaded.
  CurStg.ActAtk = 0;
  ASSERT_EQ(BeginBattleStd(), -1);
  EXPECT_FALSE(AtkLoaded);
  EndBattle();
}

// Needs WriteData first. Fight leaves the battle standing so that a test can inspect it; a test
// that fights again calls EndBattle in between, and TearDown ends the last one.
class BattleRunTest : public BattleTest {
 protected:
  // Sets the battle up and plays it to its end.
  int16_t Fight(const std::string& script) {
    EXPECT_EQ(BeginBattleStd(), -1);
    Play(script);
    return RunBattle();
  }
};

// Each hit takes 10 - 2 = 8 points, so the fifth brings 40 to 0. The enemy answers only the first
// four with 3 each: 30 - 12 = 18. All steps are alike, so the rolled starts do not matter.
TEST_F(BattleRunTest, AttackingOnEveryStepWinsOnTheFifthWithEighteenLeft) {
  WriteData();
  EXPECT_EQ(Fight(Keys("enter", NowMs(), 8000)), 0);
  EXPECT_EQ(WinFlag, -1);
  EXPECT_EQ(BattleHead.EnemyHp, 0);
  EXPECT_EQ(CurStg.Hp, 18);
  EXPECT_EQ(ScreenAt(187, 188), ZovColour(26)) << "the enemy's bar is empty";
}

// The retries lower the reserve from 30 to 20, 10 and 0, and the hero restarts with what is left.
// Starting from 20, seven hits of 3 would reach -1, so the loss must stop at 0.
TEST_F(BattleRunTest, DoingNothingLosesAndTheRetryCostsAQuarterEachTime) {
  WriteData();
  HpReserve = 30;
  HpQuarter = 10;
  const int16_t firstRound = RoundIdx;
  std::vector<int16_t> hps;
  for (int tries = 0; tries < 4; ++tries) {
    EXPECT_EQ(Fight(""), 0);
    EXPECT_EQ(CurStg.Hp, 0);
    EXPECT_EQ(WinFlag, 0);
    EndBattle();
    // A reserve equal to the quarter still pays for a retry; the fourth loss finds 0 and ends the
    // loop.
    if (HpReserve < HpQuarter) break;
    // The retry menu ignores Esc; Enter on its first button retries.
    Play(std::to_string(NowMs() + 50) + " key esc\n" + std::to_string(NowMs() + 100) + " key enter\n");
    ASSERT_EQ(AskRetry(), -1);
    EXPECT_EQ(RetryFlag, -1);
    hps.push_back(CurStg.Hp);
  }
  EXPECT_EQ(hps, (std::vector<int16_t>{20, 10, 0}));
  EXPECT_NE(RoundIdx, firstRound) << "the round cycle goes on from battle to battle";
  // Giving up in the retry menu.
  CurStg.Hp = 5;
  // Right moves to the second button, whose command is CmdAbort; giving up leaves the hit points
  // alone.
  Play(std::to_string(NowMs() + 50) + " key right\n" + std::to_string(NowMs() + 100) + " key enter\n");
  ASSERT_EQ(AskRetryClr(), -1);
  EXPECT_EQ(RetryFlag, 0);
  EXPECT_EQ(AbortFlag, -1);
  EXPECT_EQ(CurStg.Hp, 5);
}

// The retry menu ignores Esc in the mouse loop and the button loop, so a
// record whose items that loop can reach hold no command that leaves it
// would hold the program for ever: AskRetry refuses it and returns 0, as
// for a menu that cannot be loaded. A list layout by keyboard is left by
// Esc, so it is run whatever its items.
TEST_F(BattleRunTest, ARetryMenuItsLoopCannotLeaveIsRefused) {
  struct Case {
    const char* what;
    int16_t mouse, layout;
    std::vector<int16_t> cmds;  // of the two buttons
    bool reachable;             // the buttons in group 2 (else in no group)
    const char* keys;           // what leaves an accepted menu
    int16_t result;
  } cases[] = {
      {"keyboard, retry and give up", 0, 0, {CmdRetry, CmdAbort}, true, "enter", -1},
      {"keyboard, the music buttons only", 0, 0, {CmdMusicOn, CmdMusicOff}, true, "", 0},
      {"keyboard, page buttons only", 0, 0, {CmdPageUp, CmdMark}, true, "", 0},
      {"keyboard, back", 0, 0, {CmdMark, CmdBack}, true, "right enter", -1},
      {"keyboard list, no leaving button: Esc", 0, 1, {CmdMark, CmdPageDown}, true, "esc", -1},
      {"mouse, music off", -1, 0, {CmdMark, CmdMusicOff}, true, "click", -1},
      {"mouse, page buttons only", -1, 0, {CmdPageUp, CmdPageDown}, true, "", 0},
      {"mouse, the buttons in no group", -1, 0, {CmdRetry, CmdAbort}, false, "", 0},
  };
  for (const Case& c : cases) {
    MenuRecDesc d = RetryMenu();
    d.Layout = c.layout;
    for (size_t k = 0; k < 2; ++k) d.Items[k].Cmd = c.cmds[k];
    if (!c.reachable) d.NGrp2 = 0;
    if (c.layout != 0) {
      d.NGrp1 = 0;
      d.Grp1First = -1;
    }
    WriteData(d);
    CurStg.MouseOn = c.mouse;
    RetryFlag = AbortFlag = 0;
    const std::string keys = c.keys;
    std::string script;
    const uint64_t t = NowMs();
    if (keys == "click") {
      // The second button (mode 1): the first click lights it, the second acts.
      for (int k = 0; k < 2; ++k)
        script += std::to_string(t + 50 + 100 * k) + " mouse 110 95 left\n" + std::to_string(t + 90 + 100 * k) +
                  " mouse 110 95 none\n";
    } else {
      uint64_t at = t + 50;
      for (size_t p = 0; p < keys.size();) {
        const size_t e = keys.find(' ', p);
        script += std::to_string(at += 50) + " key " + keys.substr(p, e - p) + "\n";
        p = e == std::string::npos ? keys.size() : e + 1;
      }
    }
    Play(script);
    EXPECT_EQ(AskRetry(), c.result) << c.what;
    EXPECT_EQ(MenuObj, nullptr) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(InputScriptPending(), 0) << c.what;
      FreeAni();
    }
  }
}

TEST_F(BattleRunTest, ThePauseMenuResumesOrGivesUp) {
  WriteData();
  // Equal to the enemy's attack of 3, so the hero outlasts the seconds spent waiting for the menu.
  CurStg.HeroDef = 3;  // the enemy cannot hurt
  const uint64_t t = NowMs();
  // Esc early; the menu opens after the round, Esc there resumes; then win.
  EXPECT_EQ(Fight(std::to_string(t + 20) + " key esc\n" + std::to_string(t + 4000) + " key esc\n" +
                  Keys("enter", t + 4300, 8000)),
            0);
  EXPECT_EQ(WinFlag, -1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(CurStg.Hp, 30);
  EXPECT_NE(BattleHead.PoseFrames[0].Ref.img, nullptr) << "the enemy frames are back";
  EXPECT_EQ(MenuObj->Bg.img, nullptr) << "the menu's pictures are freed again";
  EndBattle();
  // Enter takes the first button, CmdAbort, and right then enter the second, CmdBack. They end the
  // battle through different flags, with no win recorded. The late keys leave time for the round
  // to finish and the menu to open.
  struct Case {
    const char* keys;
    int16_t abort, quit;
  } cases[] = {{"enter", -1, 0}, {"right", 0, -1}};
  for (const Case& c : cases) {
    const uint64_t s = NowMs();
    std::string script = std::to_string(s + 20) + " key esc\n";
    if (std::string(c.keys) == "right") script += std::to_string(s + 3000) + " key right\n";
    script += std::to_string(s + 3100) + " key enter\n";
    EXPECT_EQ(Fight(script), 0);
    EXPECT_EQ(AbortFlag, c.abort) << c.keys;
    EXPECT_EQ(QuitFlag, c.quit) << c.keys;
    EXPECT_EQ(WinFlag, 0);
    EXPECT_GT(BattleHead.EnemyHp, 0);
    EndBattle();
  }
}

// While frame k is shown, value k + 1 protects, and the last frame has no successor, so it
// protects nothing. With {0, 2} a pair of steps costs 1 + 3, and eight steps cost 16. Holding the
// key starts a new guard only once the last has run out.
TEST_F(BattleRunTest, TheGuardInEffectIsTheNextFramesValue) {
  // Guard pressed on every step of two rounds of four steps against an
  // attack of 3.
  struct Case {
    std::vector<int16_t> values;
    int16_t hp;
  } cases[] = {
      {{5}, 30 - 8 * 3},        // a one-frame guard never protects
      {{0, 5}, 30 - 4 * 3},     // frame 0 shown, 5 in effect; then none
      {{5, 5, 5}, 30 - 2 * 3},  // two steps guarded, the third not
      {{0, 2}, 30 - 4 * 4},     // 1 point, then 3
  };
  for (const Case& c : cases) {
    guard.Frames.assign(c.values.size(), SeqFrameDesc{kGuardPic, 10, 60});
    guard.Values = c.values;
    CurStg.ActAtk = 0;  // no attack: the enemy stands
    CurStg.Hp = 30;
    WriteData();
    ASSERT_EQ(BeginBattleStd(), -1);
    // Fills all ten starts, so both rounds run four steps whichever entry RoundIdx points at.
    for (RoundStartRec& r : RoundStart) r.Step = 0;
    Play(Keys("ins", NowMs(), 60000, 30));
    EXPECT_EQ(BattleRound(), 1);
    EXPECT_EQ(BattleRound(), 1);
    EXPECT_EQ(CurStg.Hp, c.hp) << c.values.size() << " frames, first " << c.values[0];
    EndBattle();
  }
}

// In mouse mode the step reads the buttons once: a click let go long before
// that read still strikes (right) or guards (left).
TEST_F(BattleRunTest, ClicksShorterThanAStepStrikeAndGuard) {
  struct Case {
    const char* button;
    int16_t actAtk;
    bool won;
    int16_t hp;
  } cases[] = {
      {"right", 1, true, 30 - 5 * 3},  // a strike on every step, the fifth wins
      {"left", 0, false, 30 - 4 * 3},  // as Ins on every step: every other step guarded
      {"left+right", 1, false, 0},     // both buttons do nothing
  };
  for (const Case& c : cases) {
    CurStg.MouseOn = -1;
    CurStg.ActAtk = c.actAtk;
    CurStg.Hp = 30;
    WriteData();
    ASSERT_EQ(BeginBattleStd(), -1);
    for (RoundStartRec& r : RoundStart) r.Step = 0;
    std::string script;
    for (uint64_t t = NowMs() + 20; t < NowMs() + 60000; t += 50)
      script += std::to_string(t) + " mouse 0 0 " + c.button + "\n" + std::to_string(t + 5) + " mouse 0 0 none\n";
    Play(script);
    if (c.actAtk) {
      RunBattle();
    } else {
      EXPECT_EQ(BattleRound(), 1);
      EXPECT_EQ(BattleRound(), 1);
    }
    EXPECT_EQ(WinFlag == -1, c.won) << c.button;
    EXPECT_EQ(CurStg.Hp, c.hp) << c.button;
    EndBattle();
  }
}

// AtkLoaded, settled at set-up, must decide whether an attack can start. Going by the current
// ActAtk would play frames of a record this battle never loaded.
TEST_F(BattleRunTest, AnAttackNeedsARecordLoadedForThisBattle) {
  CurStg.ActAtk = 0;
  WriteData();
  ASSERT_EQ(BeginBattleStd(), -1);
  CurStg.ActAtk = 1;  // raised later, as the ally menu can
  Play(Keys("enter", NowMs() + 20, 2000));
  EXPECT_EQ(BattleRound(), 1);
  EXPECT_EQ(BattleHead.EnemyHp, 40);
  EXPECT_EQ(AtkFrameNo, -1);
}

// A damaged battle that no one can win or lose (steps whose type never lets
// the attack wound, enemy attacks of 0): the rounds go on, every step a
// wait, and headless the guard for input that cannot come ends the program
// once the script's strikes are spent, keyboard and mouse alike.
TEST_F(BattleRunTest, ABattleThatCannotEndWaitsAndTheGuardEndsIt) {
  battle.Steps.assign(4, BattleStepDesc{0, 0, 0, ""});
  WriteData();
  for (int16_t mouse : {0, -1}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    CurStg.MouseOn = mouse;
    ASSERT_EQ(BeginBattleStd(), -1);
    std::string script;
    for (uint64_t t = NowMs() + 20; t < NowMs() + 3000; t += 200)
      script += std::to_string(t) + " key enter\n" + std::to_string(t + 100) + " mouse 0 0 right\n" +
                std::to_string(t + 150) + " mouse 0 0 none\n";
    Play(script);
    InputSetIdleLimitMs(1000);
    EXPECT_EXIT(
        {
          alarm(60);  // rounds that spin end by the signal, not the guard
          RunBattle();
          fprintf(stderr, "the battle ended\n");
          exit(0);
        },
        ::testing::ExitedWithCode(kInputGiveUpExit), "No input to come");
    InputSetIdleLimitMs(600000);
    EndBattle();
  }
}

}  // namespace
