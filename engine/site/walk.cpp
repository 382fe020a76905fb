#include "engine/site/walk.h"

#include <cstdio>

#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/scene/tick.h"
#include "engine/site/site.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/palette.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

int16_t WalkState = kWalkStanding;
int16_t StepDone = 0;
uint16_t CurMove = 0;
int16_t StepCounter = 0;
WalkKind SiteWalkKind = WalkKind::kBattle;

namespace {

// The window closed or Ctrl+C at the terminal: the walk ends as a quit, so
// a list that never reaches an event or exit does not keep the program.
bool QuitAsked() { return Machine().quitRequested.load() != 0; }

int16_t RunWalkLoop(bool story) {
  QuitFlag = 0;
  uint16_t key = 0;
  for (;;) {
    if (SceneTick() >= CycleMark) CyclePal();
    if (StepDone == 1) {
      key = GetKbdKey();
      BiosFlushKeys();
      StepDone = 0;
      WalkState = WalkState == kWalkStanding ? kWalkFirstStep : kWalkWalking;
      ++StepCounter;
      if (StepCounter > SiteHead.StepPeriod) StepCounter = 0;
    }
    BiosFlushKeys();
    const int16_t r = WalkTick(key);
    if (QuitAsked()) {
      QuitFlag = -1;
      return 0;
    }
    if (r != 0) {
      // A list that ran out leaves the hero where he is for good, whatever
      // the walk state (standing, or walking on after the last step of a
      // move): every tick from then on fetches a key without a move and
      // draws nothing. The loop then waits for input like any other wait
      // for the player (asleep to the next tick in the window, whose close
      // ends it; headless, the virtual clock moves and the guard for input
      // that cannot come ends it) instead of spinning on the processor.
      if (StepDone == 1 && CurMove == 0 && KeyPos >= KeyCount) BiosKeyWaiting();
      continue;
    }
    if (PendingEvt) {
      if (!story || PendingEvt->Type != kEvtStop || StepCounter == 0) return 0;
      PendingEvt = nullptr;  // passed by
    }
    if (CurStg.LeftFlag || QuitFlag) return 0;
  }
}

}  // namespace

// For the word 0x90F0 the right key gives 0x00F0, the down key 0x9000 and the left key 0, which
// WalkTick takes as no move.
uint16_t MoveCodeOf(uint16_t movCode, uint16_t key) {
  switch (key) {
    case kKeyUp: return movCode & 0x0F00;
    case kKeyLeft: return movCode & 0x000F;
    case kKeyRight: return movCode & 0x00F0;
    case kKeyDown: return movCode & 0xF000;
    default: return 0;
  }
}

int16_t WalkTick(uint16_t key) {
  if (WalkState == kWalkStopping) {
    StopStep();
    return 0;
  }
  // The second half keeps CurMove, because the first half may have moved the hero to a cell with a
  // different code word.
  if (WalkState != kWalkSecondHalf) {
    CurMove = CurCell ? MoveCodeOf(CurCell->MovCode, key) : 0;
    if (CurMove == 0) {
      if (WalkState == kWalkFirstStep) WalkState = kWalkStanding;
      StepDone = 1;
      return 1;
    }
  }
  const int16_t r = WalkState == kWalkFirstStep ? StartStep(CurMove) : ContStep(CurMove);
  if (r == 0) return 0;
  if (StepDone == 1) {
    // Recorded only when a step completes, so an exit or a stop, which return above, leaves the
    // earlier LastMove in place.
    CurStg.LastMove = static_cast<int16_t>(CurMove);
    return PendingEvt ? 0 : 1;
  }
  return 1;
}

int16_t WalkLoop() { return RunWalkLoop(false); }
int16_t WalkLoopStep0() { return RunWalkLoop(true); }

int16_t WalkSite() {
  ScrOnOff(0);
  SetPal(MainPal, 256, 0);
  if (AniReady()) {
    SetVScr(&PageA);
    SetDrawVScr(0);
    VScrToScrXY(0, 0, 320, 200, 0, 0);
  }
  ScrOnOff(1);
  SceneFrameShown();
  CurStg.LeftFlag = 0;
  PendingEvt = nullptr;
  StepDone = 0;
  WalkState = kWalkStopping;
  LoadedFlag = 0;
  CurCell = &SiteGrid[CellIndex(CurStg.HeroX, CurStg.HeroY)];
  FrameMark = SceneTick() + 128;
  for (;;) {
    if (SiteWalkKind == WalkKind::kStory) {
      WalkLoopStep0();
    } else {
      WalkLoop();
    }
    if (EvtRec* evt = PendingEvt) {
      switch (evt->Type) {
        case kEvtStop:
        case kEvtStopOnce:
          PlayEvtAni(evt);
          BattleNo = evt->Battle;
          BattleView = evt->View;
          FallPending = -1;
          return 0;
        case kEvtItems:
          PlayEvtItems(evt);
          PendingEvt = nullptr;
          break;
        case kEvtOnce:
          PlayEvtAni(evt);
          DropEvt(evt);
          PendingEvt = nullptr;
          break;
        default: break;
      }
    }
    if (CurStg.LeftFlag || QuitFlag || LoadedFlag) return 0;
  }
}

int16_t RunSite() {
  const int16_t counter = SiteHead.StepPeriod == 0 ? 0 : Random(SiteHead.StepPeriod);
  return RunSiteFrom(counter);
}

int16_t RunSiteFrom(int16_t counter) {
  SetTileSize(static_cast<int16_t>(TileBanks.movBank.head.w), static_cast<int16_t>(TileBanks.movBank.head.h));
  if (CurStg.LeftFlag != 0) {
    if (CurStg.EntryIdx < 0 || CurStg.EntryIdx >= SiteHead.EntryCount || !SiteHead.EntryList) {
      fprintf(stderr, "site %d: entry point %d, but the site has %u\n", CurStg.Site, CurStg.EntryIdx,
              static_cast<unsigned>(SiteHead.EntryCount));
      return 0;
    }
    const SiteEntry& e = SiteHead.EntryList[CurStg.EntryIdx];
    CurStg.HeroX = e.X;
    CurStg.HeroY = e.Y;
    CurStg.LastMove = static_cast<int16_t>(e.Move);
  }
  if (!CellInside(CurStg.HeroX, CurStg.HeroY)) {
    fprintf(stderr, "site %d: the hero's cell %d,%d is outside the grid\n", CurStg.Site, CurStg.HeroX, CurStg.HeroY);
    return 0;
  }
  StepCounter = counter;
  SetMousePos(160, 100);
  WaitTick64();
  CycleMark = SceneTick() + 256;
  FrameMark = SceneTick() + 128;
  for (;;) {
    WalkSite();
    if (QuitFlag) return -1;
    if (PendingEvt) {
      if (PendingEvt->Type == kEvtStopOnce) DropEvt(PendingEvt);
      return -1;
    }
    if (CurStg.LeftFlag) return -1;
  }
}
