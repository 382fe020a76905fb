// Test set-up of the battle: the menu fixture plus SITE.PIC (the frame,
// picture 1, and a view, picture 7), the bar points and enemy frames in
// ZOV.PIC, and the first battle of the road: battle 7 with the attack
// record 1 and the guard record 0, the pause menu 1 and the retry menu 12.
#pragma once
#include "engine/battle/battle.h"
#include "engine/menu/menu_fixture.h"
#include "engine/scene/pages.h"
#include "tests/support/writers.h"

// ZOV ids of the fixture's frames.
enum : int16_t { kPose = 30, kOver = 31, kHit = 32, kFall = 33, kAtkPic = 34, kGuardPic = 35 };

class BattleTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    InitDissolveOrder();
    SetTransp(255);
    SRand(77);
    OpenZov(40, {{26, {1, 4}}, {27, {1, 4}}, {28, {1, 4}}, {kPose, {40, 60}}, {kOver, {20, 10}}, {kHit, {40, 60}},
                 {kFall, {40, 30}}, {kAtkPic, {30, 30}}, {kGuardPic, {30, 30}}});
    PicFileDesc site;
    site.key = {0x11, 0x72};
    site.palette.assign(768, 0);
    for (int k = 0; k < 8; ++k) {
      PicEntry e;
      e.img.w = k == 1 ? 320 : k == 7 ? 208 : 4;
      e.img.h = k == 1 ? 200 : k == 7 ? 120 : 4;
      e.img.pix.assign(static_cast<size_t>(e.img.w) * e.img.h, static_cast<uint8_t>(k == 1 ? 40 : 50 + k));
      site.images.push_back(e);
    }
    ASSERT_TRUE(WritePicFile("SITE.PIC", site));
    PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
    ASSERT_GE(PicFiles.site, 0);
    SqnFile = DosCreate("MIREL.SQN");
    ASSERT_GE(SqnFile, 0);
    battle = FirstBattle();
    attack.Frames = {{kAtkPic, 90, 40}};
    attack.Values = {10};
    guard.Frames = {{kGuardPic, 10, 60}, {kGuardPic, 12, 60}};
    guard.Values = {0, 5};
    CurStg.ActAlt = CurStg.ActAtk = 1;
    CurStg.ActGuard = 0;
    CurStg.MaxHp = 40;
    CurStg.Hp = 30;
    BattleNo = 7;
    BattleView = 7;
    BattleAct = 1;
    RoundIdx = 0;
    WinFlag = RoundLimitFlag = 0;
  }
  void TearDown() override {
    EndBattle();
    ClosePic(PicFiles.site, &PicFiles.siteHead);
    MenuTest::TearDown();
  }
  static BattleRecDesc FirstBattle() {
    BattleRecDesc b;
    b.EndAtOnce = 1;
    b.EnemyMaxHp = b.EnemyHp = 40;
    b.EnemyDef = 2;
    b.Steps.assign(4, BattleStepDesc{1, 0, 3, ""});
    b.Pose.assign(4, SeqFrameDesc{kPose, 80, 30});
    return b;
  }
  static MenuRecDesc PauseMenu() {
    MenuRecDesc d;
    d.Kind = kMenuPause;
    d.X = 90;
    d.Y = 60;
    d.Bg = 1;
    d.Items = {Button(100, 70, 40, 12, 1, CmdAbort, 2, 3, 4), Button(100, 90, 40, 12, 1, CmdBack, 5, 6, 7)};
    d.Grp2First = 0;
    d.NGrp2 = 2;
    return d;
  }
  static MenuRecDesc RetryMenu() {
    MenuRecDesc d = PauseMenu();
    d.Kind = kMenuRetry;
    d.Items[0].Cmd = CmdRetry;
    d.Items[1].Cmd = CmdAbort;
    return d;
  }
  // MIREL.DAM of the fixture's records (changed by the test first).
  void WriteData(const MenuRecDesc& retry = RetryMenu()) {
    DamFileDesc dam;
    std::string err;
    ASSERT_TRUE(MakeBattleRec(battle, &dam.Battles.Records[7].Pieces, &err)) << err;
    ASSERT_TRUE(MakeActRec(attack, &dam.Acts.Records[1].Pieces, &err)) << err;
    ASSERT_TRUE(MakeActRec(guard, &dam.Acts.Records[0].Pieces, &err)) << err;
    dam.Menus.Records[1].Pieces = {Rec(PauseMenu())};
    dam.Menus.Records[12].Pieces = {Rec(retry)};
    OpenDamDesc(dam);
  }
  // Key events every `gap` ms from now on for `ms` milliseconds (a key is
  // read once a step; the rest are flushed).
  static std::string Keys(const char* key, uint64_t fromMs, uint64_t ms, uint64_t gap = 40) {
    std::string text;
    for (uint64_t t = fromMs; t < fromMs + ms; t += gap) text += std::to_string(t) + " key " + key + "\n";
    return text;
  }
  static uint64_t NowMs() { return ClockNowUs() / 1000; }
  void Play(const std::string& script) {
    std::string err;
    ASSERT_TRUE(InputScriptSetText(script, &err)) << err;
  }
  BattleRecDesc battle;
  ActRecDesc attack, guard;
};
