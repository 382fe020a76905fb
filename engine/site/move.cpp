// The move codes and the three step automata.
#include "engine/data/stg.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"

namespace {

// What happens once an animation has ended. kWalk goes on to the walking phase, kMove shifts the
// hero by the part's cells, kStop goes to the stopping phase and kExit leaves the site. kExitNow
// leaves without playing anything, and kNone means that the code has no entry for that phase.
enum class Out : uint8_t { kNone, kWalk, kMove, kStop, kExit, kExitNow };

// One animation and the columns and rows the hero moves when it ends. The shift is applied once,
// after the last frame, and only in kMove entries.
struct Part {
  StepDrawer drawer;
  int16_t ani;
  int16_t dx, dy;
};

// One code's entries: the first step (drawer, animation, outcome), the walk
// (one part, or two halves), and the stop animation of LastMove.
struct MoveEntry {
  // One nonzero hex digit, at the place it has in a cell's MovCode. The place tells the key, so
  // the same digit is a different move for each: 0x0005 belongs to Left, 0x0050 to Right.
  uint16_t code;
  StepDrawer startDrawer;
  int16_t startAni;
  Out start;
  Part first;
  // The order of the halves matters: 0x0300 goes left and then up-left, 0x0500 up-left and then
  // left. Both total (-2, -1), but they cross different cells.
  Part second;  // drawer null: a one-part move
  Out cont;
  // Looked up through LastMove when the hero halts, not through the code of the cell he is on.
  StepDrawer stopDrawer;
  int16_t stopAni;
};

// The null drawer marks the part as absent; animation -1 makes Play count it as ended.
constexpr Part kNoPart{nullptr, -1, 0, 0};

// One cell left or right along the row. 0x0001 uses L for both halves and crosses two cells,
// 0x0002 uses it once.
#define L(dr, a) \
  Part { dr, a, -1, 0 }
#define R(dr, a) \
  Part { dr, a, 1, 0 }

// clang-format off
const MoveEntry kMoves[] = {
    // Left key
    {0x0001, StepAniLeftBare, 0, Out::kWalk, L(StepAniLeftBare, 1), L(StepAniLeftBare, 1), Out::kMove, StepAniLeftBare, 2},
    {0x0002, StepAniLeftBare, 0, Out::kWalk, L(StepAniLeftBare, 1), kNoPart, Out::kMove, StepAniLeftBare, 2},
    {0x0003, StepAniLeftOne, 0, Out::kWalk, L(StepAniLeftOne, 1), kNoPart, Out::kMove, StepAniLeftBare, 2},
    {0x0004, StepAniLeftOne, 0, Out::kWalk, L(StepAniLeftOne, 1), kNoPart, Out::kMove, StepAniLeftBare, 2},
    {0x0005, StepAniLeft, 0, Out::kStop, Part{StepAniLeft, 0, 0, 0}, kNoPart, Out::kStop, StepAniLeftClip, 2},
    {0x0009, nullptr, -1, Out::kNone, L(StepAniLeftOfs, 10), kNoPart, Out::kMove, nullptr, -1},
    {0x000A, nullptr, -1, Out::kNone, L(StepAniLeftOfs, 11), kNoPart, Out::kMove, nullptr, -1},
    {0x000B, nullptr, -1, Out::kNone, L(StepAniLeftOfs, 12), kNoPart, Out::kMove, nullptr, -1},
    {0x000C, StepAniLeftClip, 0, Out::kExit, Part{StepAniLeftClip, 0, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    {0x000F, StepAniLeft, 0, Out::kWalk, L(StepAniLeft, 1), kNoPart, Out::kMove, StepAniLeftClip, 2},
    // Right key
    {0x0010, StepAniRightBare, 5, Out::kWalk, R(StepAniRightBare, 6), R(StepAniRightBare, 6), Out::kMove, StepAniRightBare, 7},
    {0x0020, StepAniRightBare, 5, Out::kWalk, R(StepAniRightBare, 6), kNoPart, Out::kMove, StepAniRightBare, 7},
    {0x0030, StepAniRightOne, 5, Out::kWalk, R(StepAniRightOne, 6), kNoPart, Out::kMove, StepAniRight, 7},
    {0x0040, StepAniRightOne, 5, Out::kWalk, R(StepAniRightOne, 6), kNoPart, Out::kMove, StepAniRightBare, 7},
    {0x0050, StepAniRight, 5, Out::kStop, Part{StepAniRight, 5, 0, 0}, kNoPart, Out::kStop, StepAniRight, 7},
    {0x0060, StepAniRightBare, 5, Out::kStop, Part{StepAniRightBare, 5, 0, 0}, kNoPart, Out::kStop, StepAniRightBare, 7},
    {0x0090, nullptr, -1, Out::kNone, R(StepAniRightOfs, 15), kNoPart, Out::kMove, nullptr, -1},
    {0x00A0, nullptr, -1, Out::kNone, R(StepAniRightOfs, 16), kNoPart, Out::kMove, nullptr, -1},
    {0x00B0, nullptr, -1, Out::kNone, R(StepAniRightOfs, 17), kNoPart, Out::kMove, nullptr, -1},
    {0x00C0, StepAniRight, 5, Out::kExit, Part{StepAniRight, 5, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    {0x00F0, StepAniRight, 5, Out::kWalk, R(StepAniRight, 6), kNoPart, Out::kMove, StepAniRight, 7},
    // Up key
    {0x0100, StepAniLeft, 0, Out::kWalk, Part{StepAniUpLeft, 3, -1, -1}, kNoPart, Out::kMove, StepAniLeftClip, 2},
    {0x0200, StepAniRight, 5, Out::kWalk, Part{StepAniUpRight, 8, 1, -1}, kNoPart, Out::kMove, StepAniRight, 7},
    {0x0300, StepAniLeft, 0, Out::kWalk, L(StepAniLeft, 1), Part{StepAniUpLeft, 3, -1, -1}, Out::kMove, StepAniLeftClip, 2},
    {0x0400, StepAniRight, 5, Out::kWalk, R(StepAniRight, 6), Part{StepAniUpRight, 8, 1, -1}, Out::kMove, StepAniRight, 7},
    {0x0500, StepAniLeft, 0, Out::kWalk, Part{StepAniUpLeft, 3, -1, -1}, L(StepAniLeft, 1), Out::kMove, StepAniLeftClip, 2},
    {0x0600, StepAniRight, 5, Out::kWalk, Part{StepAniUpRight, 8, 1, -1}, R(StepAniRight, 6), Out::kMove, StepAniRight, 7},
    {0x0900, nullptr, -1, Out::kNone, Part{StepAniUp, 20, 0, -1}, kNoPart, Out::kMove, StepAniUp, 21},
    {0x0A00, nullptr, -1, Out::kExitNow, kNoPart, kNoPart, Out::kExitNow, nullptr, -1},
    {0x0C00, StepAniRightOfs, 22, Out::kExit, Part{StepAniRightOfs, 22, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    {0x0D00, nullptr, -1, Out::kNone, Part{StepAniLeftClip, 0, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    {0x0E00, nullptr, -1, Out::kNone, Part{StepAniRight, 5, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    // Down key
    {0x1000, StepAniLeft, 0, Out::kWalk, Part{StepAniDownLeft, 4, -1, 1}, kNoPart, Out::kMove, StepAniLeftClip, 2},
    {0x2000, StepAniRight, 5, Out::kWalk, Part{StepAniDownRight, 9, 1, 1}, kNoPart, Out::kMove, StepAniRight, 7},
    {0x3000, StepAniLeft, 0, Out::kWalk, Part{StepAniDownLeft, 4, -1, 1}, L(StepAniLeft, 1), Out::kMove, StepAniLeftClip, 2},
    {0x4000, StepAniRight, 5, Out::kWalk, Part{StepAniDownRight, 9, 1, 1}, R(StepAniRight, 6), Out::kMove, StepAniRight, 7},
    {0x5000, StepAniLeft, 0, Out::kWalk, L(StepAniLeft, 1), Part{StepAniDownLeft, 4, -1, 1}, Out::kMove, StepAniLeftClip, 2},
    {0x6000, StepAniRight, 5, Out::kWalk, R(StepAniRight, 6), Part{StepAniDownRight, 9, 1, 1}, Out::kMove, StepAniRight, 7},
    {0x9000, nullptr, -1, Out::kNone, Part{StepAniDown, 23, 0, 1}, kNoPart, Out::kMove, StepAniUp, 21},
    {0xA000, nullptr, -1, Out::kNone, Part{StepAniDown, 24, 0, 1}, kNoPart, Out::kMove, nullptr, -1},
    {0xB000, nullptr, -1, Out::kNone, kNoPart, kNoPart, Out::kNone, StepAniDown, 26},
    {0xC000, nullptr, -1, Out::kExitNow, kNoPart, kNoPart, Out::kExitNow, nullptr, -1},
    {0xD000, StepAniLeftClip, 0, Out::kExit, Part{StepAniLeftClip, 0, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
    {0xE000, nullptr, -1, Out::kNone, Part{StepAniRight, 5, 0, 0}, kNoPart, Out::kExit, nullptr, -1},
};
// clang-format on

#undef L
#undef R

// Null for a code not in the table, 0 included. Each caller has its own answer to that: start
// walking, complete the step, stand, or report false.
const MoveEntry* Find(uint16_t code) {
  for (const MoveEntry& m : kMoves)
    if (m.code == code) return &m;
  return nullptr;
}

// Nonzero while the animation is still running, 0 once it has ended. An index outside the table
// counts as ended without calling the drawer, which covers the null drawers, all paired with -1.
int16_t Play(StepDrawer drawer, int16_t ani) {
  if (ani < 0 || ani >= kAniCount) return 0;
  return drawer(AniTab[ani].Frames, AniTab[ani].Count);
}

// Moves the hero and CurCell by (dx, dy); a move that would leave the grid
// is no move.
void MoveHero(int16_t dx, int16_t dy) {
  const int32_t x = CurStg.HeroX + dx, y = CurStg.HeroY + dy;
  // Column and row are checked apart because the index alone would wrap: from (0, 5), entry 105, a
  // step left gives 104, which is (20, 4) at the far end of the row above.
  if (!CurCell || !CellInside(x, y)) return;
  // Relative to CurCell: up-left from (5, 4), entry 89, gives 89 - 1 - 21 = 67, which is (4, 3).
  // HeroX, HeroY and CurCell change together or not at all, since later moves rely on their
  // agreeing.
  const int32_t idx = (CurCell - SiteGrid) + dx + kGridCols * dy;
  if (idx < 0 || idx >= kGridCells) return;
  CurStg.HeroX = static_cast<int16_t>(x);
  CurStg.HeroY = static_cast<int16_t>(y);
  CurCell = &SiteGrid[idx];
}

// The outcome of an ended animation that is not a cell move.
int16_t EndOutcome(Out out) {
  switch (out) {
    case Out::kWalk: WalkState = kWalkWalking; return 1;
    case Out::kStop: WalkState = kWalkStopping; return 0;
    case Out::kExit:
    case Out::kExitNow: CurStg.LeftFlag = -1; return 0;
    default: return 1;
  }
}

}  // namespace

// Plays one call's worth of the first step and is called again until the animation ends; 0 comes
// back only for a stop or an exit.
int16_t StartStep(uint16_t code) {
  const MoveEntry* m = Find(code);
  // No first step: walking begins at once and nothing is drawn in this call. With 0x0900 the next
  // phase plays animation 20 and moves the hero up one row; an unknown code is completed there
  // without moving.
  if (!m || m->start == Out::kNone) return EndOutcome(Out::kWalk);
  if (m->start == Out::kExitNow) return EndOutcome(Out::kExitNow);
  if (Play(m->startDrawer, m->startAni)) return 1;
  return EndOutcome(m->start);
}

// Advances the walking phase by one call. Between calls only WalkState tells which half of a
// two-part move is running, so the same code must be passed until StepDone is set.
int16_t ContStep(uint16_t code) {
  const MoveEntry* m = Find(code);
  // A code without a walking entry moves nothing and completes the step.
  if (!m || m->cont == Out::kNone) {
    StepDone = 1;
    return 1;
  }
  if (m->cont == Out::kExitNow) return EndOutcome(Out::kExitNow);
  // Stop and exit entries play their first part in place, and StepDone is not set here. 0x0005
  // plays animation 0, then sets kWalkStopping and returns 0.
  if (m->cont != Out::kMove) {
    if (Play(m->first.drawer, m->first.ani)) return 1;
    return EndOutcome(m->cont);
  }
  if (!m->second.drawer) {
    if (Play(m->first.drawer, m->first.ani)) return 1;
    // The hero changes cell only after the animation, so CurCell is the cell he is leaving while
    // it plays. StepDone is set even when the grid's edge refused the move.
    MoveHero(m->first.dx, m->first.dy);
    StepDone = 1;
    return 1;
  }
  if (WalkState != kWalkSecondHalf) {
    if (Play(m->first.drawer, m->first.ani)) return 1;
    // MoveHero reports nothing, so a refused move shows only in an unchanged CurCell. This works
    // because the first half of every two-part entry shifts the hero by at least a column.
    const SiteCell* before = CurCell;
    MoveHero(m->first.dx, m->first.dy);
    if (CurCell == before) {
      // The first half could not move: the step ends here.
      WalkState = kWalkWalking;
      StepDone = 1;
      return 1;
    }
    WalkState = kWalkSecondHalf;
    return 1;
  }
  if (Play(m->second.drawer, m->second.ani)) return 1;
  // A refused second half still completes the step: 0x0001 from column 1 reaches column 0 and the
  // hero stays there. Unhindered, 0x0300 from (5, 4) passes (4, 4) and ends on (3, 3).
  MoveHero(m->second.dx, m->second.dy);
  WalkState = kWalkWalking;
  StepDone = 1;
  return 1;
}

// Called until the animation ends, then the hero stands. With LastMove 0x00F0 animation 7 plays
// first; 0x0009 has no stop animation, so he stands on the first call.
void StopStep() {
  const MoveEntry* m = Find(static_cast<uint16_t>(CurStg.LastMove));
  if (m && m->stopDrawer && Play(m->stopDrawer, m->stopAni)) return;
  StepDone = 1;
  WalkState = kWalkStanding;
}

// Describes a code's entry without playing it or touching the walk's state. For an unknown code
// *info is left unwritten.
bool LookUpMove(uint16_t code, MoveInfo* info) {
  const MoveEntry* m = Find(code);
  if (!m) return false;
  MoveInfo i{};
  i.hasStart = m->start != Out::kNone;
  i.startExit = m->start == Out::kExit || m->start == Out::kExitNow;
  i.startStop = m->start == Out::kStop;
  i.hasCont = m->cont != Out::kNone;
  i.contExit = m->cont == Out::kExit || m->cont == Out::kExitNow;
  i.contStop = m->cont == Out::kStop;
  i.twoPart = m->second.drawer != nullptr;
  // Shifts are reported only where ContStep would apply them.
  if (m->cont == Out::kMove) {
    i.dx1 = m->first.dx;
    i.dy1 = m->first.dy;
    i.dx2 = i.twoPart ? m->second.dx : 0;
    i.dy2 = i.twoPart ? m->second.dy : 0;
  }
  i.hasStop = m->stopDrawer != nullptr;
  i.startAni = m->start == Out::kExitNow ? -1 : m->startAni;
  // An absent part shows as animation -1 with a null drawer, as in 0xB000, which has only a stop
  // animation.
  i.contAni1 = m->first.ani;
  i.contAni2 = m->second.ani;
  i.stopAni = m->stopAni;
  i.startDrawer = m->startDrawer;
  i.contDrawer1 = m->first.drawer;
  i.contDrawer2 = m->second.drawer;
  i.stopDrawer = m->stopDrawer;
  *info = i;
  return true;
}
