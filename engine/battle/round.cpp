// The battle's rounds: input, the composed view, damage both ways, the
// enemy's fall, the pause menu; the hit flash, the defeat fade and the
// retry menu.
#include "engine/battle/battle.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/music.h"
#include "gfxlib/text.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t kKeyIns = 0x5200, kKeyKp0 = 0x5230;
constexpr int16_t kPinX = 308, kPinY = 164;
constexpr int16_t kReleasePolls = 50;

bool MouseMode() { return CurStg.MouseOn != 0; }

// Both ranges shrink to one point, so the pointer stays put however the mouse moves. Unpin has to
// undo this before a menu or another scene uses the pointer.
void Pin() {
  SetMouseXRange(kPinX, kPinX);
  SetMouseYRange(kPinY, kPinY);
  SetMousePos(kPinX, kPinY);
}

void Unpin() {
  SetMouseXRange(0, 319);
  SetMouseYRange(0, 199);
}

// A frame on page B, relative to the view block at (112, 0).
bool DrawFrame(const SeqFrame* list, int16_t k) {
  // A missing list or picture is no error: nothing is drawn and the false result tells
  // BattleRound's overlay that this step has none.
  if (!list || !list[k].Ref.img) return false;
  PutImgT(static_cast<int16_t>(kComposeX + list[k].x), list[k].y, list[k].Ref.img);
  return true;
}

// Page A keeps the bare background and is never drawn on by a step. Copying it over page B wipes
// the previous step's frames, and drawing stays directed at page B for the frames that follow.
void ViewToPageB() {
  SetVScr(&PageA);
  SetDrawVScr(1);
  GetImg(kViewX, kViewY, kViewW, kViewH, ImgBuf);
  SetVScr(&PageB);
  PutImg(kComposeX, 0, ImgBuf);
}

void PageBToScreen() {
  SetVScr(&PageB);
  SetDrawVScr(0);
  VScrToScrXY(kViewX, kViewY, kViewW, kViewH, kComposeX, 0);
  SceneFrameShown();
}

// The step's input: the attack or guard it starts, the pause it asks for.
void ReadInput() {
  bool attack = false, guard = false;
  // Once the enemy is beaten no new strike, guard or pause can start; keys typed during the fall
  // are dropped.
  if (WinFlag) {
    BiosFlushKeys();
    return;
  }
  if (MouseMode()) {
    // A waiting key takes precedence over the buttons, which are then not looked at until the next
    // step.
    if (BiosKeyWaiting()) {
      if (BiosReadKey() == kKeyEsc) {
        PauseReq = -1;
        BiosFlushKeys();
      }
    } else {
      int16_t x, y;
      const uint16_t b = GetMouse(&x, &y) & kMouseButtons;
      if (b) {
        // Waits for the button to come up so that one click counts once, but for at most 50 polls,
        // so a held button cannot stall the round.
        for (int16_t k = 0; k < kReleasePolls && (GetMouse(&x, &y) & b); ++k) {
        }
        // The masked buttons must match exactly: left and right pressed together start neither
        // move.
        guard = b == kMouseLeft;
        attack = b == kMouseRight;
      }
    }
  } else if (BiosKeyWaiting()) {
    const uint16_t key = BiosReadKey();
    BiosFlushKeys();
    if (key == kKeyEsc) PauseReq = -1;
    attack = key == kKeyEnter;
    guard = key == kKeyIns || key == kKeyKp0;
  }
  // An attack needs an attack record loaded for this battle.
  if (attack && CurStg.ActAtk > 0 && AtkLoaded && AtkFrameNo < 0) AtkFrameNo = 0;
  // A guard already running is not restarted; it has to play to its last frame before the next one
  // can begin.
  if (guard && GuardFrameNo < 0 && GuardAct.NFrame > 0) GuardFrameNo = 0;
}

void AdvanceAttack() {
  if (++AtkFrameNo >= AtkAct.NFrame) AtkFrameNo = -1;
}

void ShowFall() {
  DrawFrame(BattleHead.FallFrames, FallIdx);
  // FallIdx stops on the last frame. With NFall 3, the first two calls move it to 1 and 2, and the
  // third clears FallPending, which makes BattleRound return 0. The counters outlive the round, so
  // a long fall carries on into the next one.
  if (++FallNo >= BattleHead.NFall)
    FallPending = 0;
  else
    ++FallIdx;
}

// The hit flash or the defeat fade: one plotted pixel of colour 23 for
// every pixel of the view in the chosen dissolve classes.
void Plot(int16_t step, bool paced) {
  SetDrawVScr(0);
  SetCol(23);
  for (int16_t e = 0; e < kDissolveClasses; e = static_cast<int16_t>(e + step)) {
    // DissolveOrder[e] is the first pixel of class e, counted row by row through the view; the
    // class goes on every kDissolveClasses pixels. A step of 1 therefore covers the whole view, a
    // step of 8 one class in eight.
    for (int32_t q = DissolveOrder[e]; q < kViewW * kViewH; q += kDissolveClasses)
      PutPix(static_cast<int16_t>(kViewX + q % kViewW), static_cast<int16_t>(kViewY + q / kViewW));
    if (paced && e % 32 == 0) {
      SceneFrameShown();
      WaitTick64();
    }
  }
  SetCol(96);
  SceneFrameShown();
}

// The pause after a round in which Esc was pressed: 1 to go on, 0 when
// the battle is over or something could not be loaded again.
int16_t Pause() {
  // Moves in progress are cancelled, so the fight resumes with neither a strike nor a guard
  // running.
  AtkFrameNo = -1;
  GuardFrameNo = -1;
  if (MouseMode()) HideCur();
  ViewToPageB();
  DrawFrame(BattleHead.PoseFrames, 0);
  PageBToScreen();
  Unpin();
  if (MouseMode()) ShowCur();
  // The pose must be drawn before this point, because its pictures go here. LoadEnemyFrames has to
  // bring them back before another step is drawn.
  FreeEnemyFrames();
  AbortFlag = LoadedFlag = QuitFlag = 0;
  if (!LoadMenuPics(MenuObj)) return 0;
  RunMenu(MenuObj);
  FreeMenuPics(MenuObj);
  // Leaving the game, loading a state or giving up in the menu ends the battle; RunBattle's caller
  // can tell which from the flags.
  if (QuitFlag || LoadedFlag || AbortFlag) return 0;
  if (MusStat(nullptr) == 0 && CurStg.MusicOn == -1) PlayMus(static_cast<uint16_t>(CurSong), 0);
  if (!LoadEnemyFrames()) return 0;
  // Every step takes its background from page A, so the site picture has to be there again before
  // the round loop goes on.
  if (!ShowPic(PicFiles.site, &PicFiles.siteHead, &PageA, 1, kViewX, kViewY, BattleView)) return 0;
  SetDrawVScr(0);
  Bar(83, 130, 155, 49, 15);
  PauseReq = 0;
  Pin();
  if (MouseMode()) ShowCur();
  return 1;
}

}  // namespace

int16_t BattleRound() {
  BattleHeadRec& h = BattleHead;
  // RoundIdx walks through ten starting steps and wraps from 9 to 0. It is shared state that is
  // not reset here, so a new battle goes on in the pattern where the last one stopped.
  const int16_t first = RoundStart[RoundIdx].Step;
  RoundIdx = static_cast<int16_t>(RoundIdx >= 9 ? 0 : RoundIdx + 1);
  bool overShown = false;
  for (int16_t i = first; i < h.NStep; ++i) {
    if (Machine().quitRequested.load()) {
      QuitFlag = -1;
      return 0;
    }
    const BattleStep& step = h.Steps[i];
    ReadInput();
    ViewToPageB();
    // Taken before anything is drawn, since the branches below may advance AtkFrameNo or end the
    // strike in this same step.
    const bool atkRuns = AtkFrameNo >= 0;
    const int16_t atkValue = atkRuns ? AtkAct.Values[AtkFrameNo] : 0;
    bool showAtk = false;
    auto overlay = [&]() {
      if (DrawFrame(h.OverFrames, i)) overShown = true;
    };
    auto fallen = [&]() {
      ShowFall();
      if (overShown) DrawFrame(h.OverFrames, i);
    };
    // Only an attack frame with a positive value can touch the enemy, and the step's type decides
    // how. Frames of value 0 take the other branch, where the enemy keeps his pose and the strike
    // is simply shown.
    if (atkRuns && atkValue > 0 && !WinFlag) {
      switch (step.Type) {
        case 0:
          DrawFrame(h.HitFrames, i);
          overlay();
          // The hit frame stands in for the hero's attack frame here. showAtk stays false, so the
          // strike has to be advanced by hand.
          AdvanceAttack();
          break;
        case 1: {
          // Example: value 12 against EnemyDef 3 and step.Def 2 gives 7 points. If EnemyHp is 5,
          // the next cap lowers that to 5, so the bar is never drawn below its start.
          int32_t dmg = static_cast<int32_t>(atkValue) - h.EnemyDef - step.Def;
          if (dmg <= 0) {
            DrawFrame(h.PoseFrames, i);
            overlay();
          } else {
            if (dmg > h.EnemyHp) dmg = h.EnemyHp < 0 ? 0 : h.EnemyHp;
            // The bars live on the screen, not in the composed view, so drawing goes there while
            // points are taken off one column at a time, then back to page B.
            SetDrawVScr(0);
            for (int32_t k = 0; k < dmg; ++k) {
              --h.EnemyHp;
              if (HpBarPics[2].img) PutImg(static_cast<int16_t>(kEnemyBarX + h.EnemyHp), kBarY, HpBarPics[2].img);
            }
            SetVScr(&PageB);
            SetDrawVScr(1);
            if (h.EnemyHp > 0) {
              DrawFrame(h.HitFrames, i);
              overlay();
            } else {
              WinFlag = -1;
              // Such a battle stops on the winning blow, with no fall shown.
              if (h.EndAtOnce == 1) {
                SetDrawVScr(0);
                return 0;
              }
              fallen();
            }
          }
          showAtk = true;
          break;
        }
        case 2:
          DrawFrame(h.PoseFrames, i);
          overlay();
          showAtk = true;
          break;
        default: break;
      }
    } else {
      if (WinFlag) {
        fallen();
      } else {
        DrawFrame(h.PoseFrames, i);
        overlay();
      }
      showAtk = atkRuns;
    }
    if (showAtk && AtkFrameNo >= 0) {
      DrawFrame(AtkAct.Frames, AtkFrameNo);
      AdvanceAttack();
    }
    if (GuardFrameNo >= 0) {
      DrawFrame(GuardAct.Frames, GuardFrameNo);
      if (++GuardFrameNo >= GuardAct.NFrame) GuardFrameNo = -1;
    }
    PageBToScreen();
    Delay64(2);
    // The enemy's attack, in every step: the guard in effect is the value
    // of the guard frame to be shown next.
    const int16_t guard = GuardFrameNo >= 0 ? GuardAct.Values[GuardFrameNo] : 0;
    // This follows the guard's advance, so a guard whose last frame was just shown no longer
    // protects. Example: Atk 30, HeroDef 10 and a guard value of 15 cost 5 points; a guard value
    // of 20 or more costs none.
    int32_t dmg = static_cast<int32_t>(step.Atk) - CurStg.HeroDef - guard;
    if (dmg > 0) {
      if (dmg > CurStg.Hp) dmg = CurStg.Hp < 0 ? 0 : CurStg.Hp;
      SetDrawVScr(0);
      for (int32_t k = 0; k < dmg; ++k) {
        --CurStg.Hp;
        if (HpBarPics[2].img) PutImg(static_cast<int16_t>(kHeroBarX + CurStg.Hp), kBarY, HpBarPics[2].img);
      }
      // The finished view is saved before the flash plots over it; DissolveInFast then restores it
      // from ImgBuf. Nothing may use the buffer in between.
      GetImg(kViewX, kViewY, kViewW, kViewH, ImgBuf);
      if (CurStg.Hp <= 0) {
        FadeView();
        Delay64(3);
        return 0;
      }
      FadeViewFast();
      Delay64(2);
      DissolveInFast(kViewX, kViewY, ImgBuf);
      SceneFrameShown();
    }
    if (step.Text) {
      SetDrawVScr(0);
      SetCol(96);
      PutStrXY(kStepTextX, kStepTextY, step.Text);
      SceneFrameShown();
      Delay64(2);
    }
    if (FallPending == 0) return 0;
  }
  // Esc only takes effect here, after the round's last step; a battle that ends earlier never
  // opens the menu.
  if (!PauseReq) return 1;
  return Pause();
}

namespace {

// The battle screen shown with the enemy's first pose, the pace set, the
// mouse pinned so only its buttons count.
void OpenView() {
  SetDrawVScr(0);
  // The screen is off while the page is copied and the pose laid on it, so the view appears
  // complete.
  ScrOnOff(0);
  SetVScr(&PageA);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  const SeqFrame* pose = BattleHead.PoseFrames;
  if (pose && pose[0].Ref.img)
    PutImgT(static_cast<int16_t>(kViewX + pose[0].x), static_cast<int16_t>(kViewY + pose[0].y), pose[0].Ref.img);
  ScrOnOff(1);
  SceneFrameShown();
  PaceMark = GetTick() + 64;
  PauseReq = 0;
  if (MouseMode()) {
    Pin();
    ShowCur();
  }
}

void CloseView() {
  if (MouseMode()) {
    HideCur();
    Unpin();
  }
}

}  // namespace

int16_t RunBattle() {
  OpenView();
  int16_t r;
  while ((r = BattleRound()) == 1) {
  }
  CloseView();
  return r;
}

int16_t RunBattle3() {
  OpenView();
  int16_t r = 1;
  for (int rounds = 0; rounds < 3; ++rounds) {
    r = BattleRound();
    if (r != 1) break;
    // Set only when the third round also returns 1. A battle decided in any of the three rounds
    // leaves the flag alone.
    if (rounds == 2) RoundLimitFlag = -1;
  }
  CloseView();
  return r;
}

void FadeViewFast() { Plot(8, false); }
void FadeView() { Plot(1, true); }

namespace {

// The retry menu must let the loop that runs it leave.
bool CanLeave(const MenuRec* m) {
  // Retry refuses to run a menu without a working way out, as RunMenu would then hold the player.
  // An item counts only if its command acts in the current input column.
  if (!m || m->NItem <= 0) return false;
  MenuColumn col = CurStg.MouseOn ? kColMouse : m->Layout == 0 ? kColKey0 : kColList;
  if (col == kColList) return true;  // Esc leaves a list menu
  for (int16_t k = 0; k < m->NItem; ++k) {
    const MenuItem& it = m->Items[k];
    if (col == kColMouse) {
      // With the mouse, only items in the two groups or on the first page can be clicked, so
      // others are no way out.
      const bool reachable = (m->Grp1 && &it >= m->Grp1 && &it < m->Grp1 + m->NGrp1) ||
                             (m->Grp2 && &it >= m->Grp2 && &it < m->Grp2 + m->NGrp2) ||
                             (m->Pages && m->Pages[0].Items && &it >= m->Pages[0].Items &&
                              &it < m->Pages[0].Items + m->Pages[0].NItem);
      if (!reachable) continue;
    }
    switch (it.Cmd) {
      case CmdRetry:
      case CmdAbort:
      case CmdBack:
      case CmdMusicOn:
      case CmdMusicOff:
        if (MenuCmdActs(it.Cmd, col)) return true;
        break;
      default: break;
    }
  }
  return false;
}

int16_t Retry(bool clear) {
  // Keys still queued from the fight must not pick a menu item.
  BiosFlushKeys();
  if (!InitAni(320, 200, 320, 200)) return 0;
  MenuObj = NewMenu(kMenuHeadSize, 12);
  if (!MenuObj || !CanLeave(MenuObj) || !LoadMenuPics(MenuObj)) {
    DeleteMenu(MenuObj, 3);
    MenuObj = nullptr;
    return 0;
  }
  if (clear) AbortFlag = LoadedFlag = QuitFlag = 0;
  RunMenu(MenuObj);
  DeleteMenu(MenuObj, 3);
  MenuObj = nullptr;
  FreeAni();
  if (RetryFlag) {
    // Each retry starts with less: with HpReserve 100 and HpQuarter 25 the hero returns with 75,
    // the next time with 50.
    HpReserve = static_cast<int16_t>(HpReserve - HpQuarter);
    CurStg.Hp = HpReserve;
  }
  return -1;
}

}  // namespace

int16_t AskRetry() { return Retry(false); }
int16_t AskRetryClr() { return Retry(true); }
