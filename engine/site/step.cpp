#include "engine/site/step.h"

#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"

int16_t StepFrameNo = 0;
AniFrame* StepFramePtr = nullptr;

namespace {

// The event a drawer notes: none (it clears PendingEvt), or EvtA / EvtB of a
// neighbour of CurCell.
enum class Note { kNone, kLeft, kUpLeft, kDownLeft, kRight, kUpRight, kDownRight };

// One drawer's geometry, relative to (16 HeroX, 16 HeroY) on the screen:
// the window, the composition origin on page B, the sprite, which frame
// offsets apply, the foreground cells (columns c0..c1 x rows r0..r1 relative
// to the hero's cell; c0 > c1 for none) and the event noted.
struct DrawerShape {
  int16_t wx, wy, w, h;
  int16_t bx, by;
  int16_t sx, sy;
  bool useDx, useDy;
  int16_t c0, c1, r0, r1;
  Note note;
  bool clip;
};

// Sprite and window are placed independently: here the sprite starts 4 pixels left of the window
// (-28 against -24), so its first 4 columns are drawn on page B but not copied to the display.
constexpr DrawerShape kLeft{-24, -32, 37, 35, 32, 0, -28, -30, false, false, -1, 0, -1, 0, Note::kLeft, false};
constexpr DrawerShape kLeftBare{-24, -32, 37, 35, 32, 0, -28, -30, false, false, 1, 0, 0, 0, Note::kLeft, false};
constexpr DrawerShape kLeftOne{-24, -32, 37, 35, 32, 0, -28, -30, false, false, 0, 0, -1, 0, Note::kLeft, false};
constexpr DrawerShape kLeftClip{-24, -32, 37, 35, 32, 0, -28, -30, false, false, -1, 0, -1, 0, Note::kLeft, true};
constexpr DrawerShape kUpLeft{-24, -46, 37, 49, 32, 2, -28, -30, false, true, -1, 0, -2, 0, Note::kUpLeft, false};
constexpr DrawerShape kDownLeft{-24, -32, 32, 50, 32, 0, -28, -30, false, true, -1, 0, -1, 1, Note::kDownLeft, false};
constexpr DrawerShape kRight{-13, -32, 37, 35, 27, 0, -4, -30, false, false, 0, 1, -1, 0, Note::kRight, false};
constexpr DrawerShape kRightBare{-13, -32, 37, 35, 27, 0, -4, -30, false, false, 1, 0, 0, 0, Note::kRight, false};
constexpr DrawerShape kRightOne{-13, -32, 37, 35, 27, 0, -4, -30, false, false, 1, 1, -1, 0, Note::kRight, false};
constexpr DrawerShape kUpRight{-13, -46, 37, 49, 27, 2, -4, -30, false, true, 0, 1, -2, 0, Note::kUpRight, false};
constexpr DrawerShape kDownRight{-8, -32, 32, 50, 32, 0, -4, -30, false, true, 0, 1, -1, 1, Note::kDownRight, false};
constexpr DrawerShape kLeftOfs{-24, -30, 37, 32, 32, 2, -28, -30, true, false, -1, 0, -1, 0, Note::kNone, false};
constexpr DrawerShape kRightOfs{-13, -30, 37, 32, 27, 2, -4, -30, true, false, 0, 1, -1, 0, Note::kNone, false};
constexpr DrawerShape kUp{-13, -46, 37, 48, 27, 2, -4, -30, true, true, 0, 1, -2, 0, Note::kNone, false};
constexpr DrawerShape kDown{-8, -30, 32, 48, 32, 2, -4, -30, true, true, 0, 1, -1, 1, Note::kNone, false};

// The neighbour of CurCell in grid order, or null outside the grid.
SiteCell* Neighbour(int16_t dc, int16_t dr) {
  if (!CurCell) return nullptr;
  const int32_t idx = CurCell - SiteGrid;
  if (idx < 0 || idx >= kGridCells) return nullptr;
  // Column and row are split before the offsets are added, so that a step left from column 0 gives
  // column -1, which CellInside refuses, instead of the last cell of the row above.
  const int32_t c = idx % kGridCols + dc, r = idx / kGridCols + dr;
  return CellInside(c, r) ? &SiteGrid[kGridCols * r + c] : nullptr;
}

EvtRec* NotedEvt(Note note) {
  const SiteCell* n = nullptr;
  switch (note) {
    case Note::kNone: return nullptr;
    case Note::kLeft: n = Neighbour(-1, 0); break;
    case Note::kUpLeft: n = Neighbour(-1, -1); break;
    case Note::kDownLeft: n = Neighbour(-1, 1); break;
    case Note::kRight: n = Neighbour(1, 0); break;
    case Note::kUpRight: n = Neighbour(1, -1); break;
    case Note::kDownRight: n = Neighbour(1, 1); break;
  }
  if (!n) return nullptr;
  // Depends on the order of Note: the leftward values come before the rightward ones, so those up
  // to kDownLeft read EvtA. StepNote makes the same comparison.
  return note <= Note::kDownLeft ? n->EvtA : n->EvtB;
}

// The window on the screen and the composition origin on page B, after the
// left-edge cut of the clipping drawer.
void Window(const DrawerShape& d, int16_t hx, int16_t hy, int16_t* x, int16_t* y, int16_t* w, int16_t* h, int16_t* bx) {
  *x = static_cast<int16_t>(16 * hx + d.wx);
  *y = static_cast<int16_t>(16 * hy + d.wy);
  *w = d.w;
  *h = d.h;
  *bx = d.bx;
  if (d.clip && *x < 0) {
    const int16_t cut = static_cast<int16_t>(-*x);
    *x = 0;
    *w = static_cast<int16_t>(d.w - cut);
    *bx = static_cast<int16_t>(d.bx + cut);
  }
}

// When the picture is refused here, Draw still counts the frame and notes the event, so a step
// takes the same number of calls whether or not it can be seen.
void Compose(const DrawerShape& d, const AniFrame& frame) {
  const int16_t hx = CurStg.HeroX, hy = CurStg.HeroY;
  int16_t x, y, w, h, bx;
  Window(d, hx, hy, &x, &y, &w, &h, &bx);
  // A window that starts left of or above the screen is not shown.
  if (!AniReady() || x < 0 || y < 0 || w <= 0 || h <= 0 || x >= 320 || y >= 200) return;
  const int16_t by = d.by;
  // Page B point (bx + a, by + b) shows screen point (x + a, y + b).
  const int16_t ox = static_cast<int16_t>(bx - x), oy = static_cast<int16_t>(by - y);
  SetVScr(&PageA);
  SetDrawVScr(1);
  GetImg(x, y, w, h, ImgBuf);
  SetVScr(&PageB);
  PutImg(bx, by, ImgBuf);
  if (frame.Spr) {
    const int16_t sx = static_cast<int16_t>(16 * hx + d.sx + (d.useDx ? frame.Dx : 0));
    const int16_t sy = static_cast<int16_t>(16 * hy + d.sy + (d.useDy ? frame.Dy : 0));
    // For kLeft and the hero at (10, 5), x = 136 and bx = 32 give ox = -104, so the sprite's
    // screen column 132 lands on page B column 28.
    PutTileT(static_cast<int16_t>(sx + ox), static_cast<int16_t>(sy + oy), frame.Spr);
  }
  if (OverlayMap && d.c0 <= d.c1) {
    // Foreground tiles are 16 x 16 and go on after the sprite so that they cover it. The size must
    // return to 32 x 32, which the next sprite is drawn with.
    SetTileSize(16, 16);
    for (int16_t r = d.r0; r <= d.r1; ++r)
      for (int16_t c = d.c0; c <= d.c1; ++c) {
        const int32_t cc = hx + c, rr = hy + r;
        if (!CellInside(cc, rr)) continue;
        const uint8_t* tile = OverlayMap[kGridCols * rr + cc];
        if (!tile) continue;
        PutTileT(static_cast<int16_t>(16 * cc - 8 + ox), static_cast<int16_t>(16 * rr - 14 + oy), tile);
      }
    SetTileSize(32, 32);
  }
  SetDrawVScr(0);
  VScrToScrXY(x, y, w, h, bx, by);
  SceneFrameShown();
}

int16_t Draw(const DrawerShape& d, AniFrame* frames, int16_t count) {
  // An animation of no frames has no frame to draw (its pointer may lie at
  // the end of the frame block); the call is otherwise its last frame's:
  // the event noted, the frame time waited, 0.
  const bool none = !frames || count <= 0;
  if (StepFrameNo == 0 || none) StepFramePtr = frames;
  if (!none) Compose(d, *StepFramePtr);
  if (d.note == Note::kNone) {
    PendingEvt = nullptr;
  } else if (WalkState != kWalkStopping) {
    PendingEvt = NotedEvt(d.note);
  }
  if (!none) ++StepFramePtr;
  ++StepFrameNo;
  int16_t result = 1;
  if (none || StepFrameNo >= count) {
    StepFrameNo = 0;
    result = 0;
  }
  WaitFrame();
  return result;
}

const struct {
  StepDrawer fn;
  const DrawerShape* shape;
} kDrawers[] = {
    {StepAniLeft, &kLeft},           {StepAniLeftBare, &kLeftBare},
    {StepAniLeftOne, &kLeftOne},     {StepAniLeftClip, &kLeftClip},
    {StepAniUpLeft, &kUpLeft},       {StepAniDownLeft, &kDownLeft},
    {StepAniRight, &kRight},         {StepAniRightBare, &kRightBare},
    {StepAniRightOne, &kRightOne},   {StepAniUpRight, &kUpRight},
    {StepAniDownRight, &kDownRight}, {StepAniLeftOfs, &kLeftOfs},
    {StepAniRightOfs, &kRightOfs},   {StepAniUp, &kUp},
    {StepAniDown, &kDown},
};

}  // namespace

int16_t StepAniLeft(AniFrame* f, int16_t n) { return Draw(kLeft, f, n); }
int16_t StepAniLeftBare(AniFrame* f, int16_t n) { return Draw(kLeftBare, f, n); }
int16_t StepAniLeftOne(AniFrame* f, int16_t n) { return Draw(kLeftOne, f, n); }
int16_t StepAniLeftClip(AniFrame* f, int16_t n) { return Draw(kLeftClip, f, n); }
int16_t StepAniUpLeft(AniFrame* f, int16_t n) { return Draw(kUpLeft, f, n); }
int16_t StepAniDownLeft(AniFrame* f, int16_t n) { return Draw(kDownLeft, f, n); }
int16_t StepAniRight(AniFrame* f, int16_t n) { return Draw(kRight, f, n); }
int16_t StepAniRightBare(AniFrame* f, int16_t n) { return Draw(kRightBare, f, n); }
int16_t StepAniRightOne(AniFrame* f, int16_t n) { return Draw(kRightOne, f, n); }
int16_t StepAniUpRight(AniFrame* f, int16_t n) { return Draw(kUpRight, f, n); }
int16_t StepAniDownRight(AniFrame* f, int16_t n) { return Draw(kDownRight, f, n); }
int16_t StepAniLeftOfs(AniFrame* f, int16_t n) { return Draw(kLeftOfs, f, n); }
int16_t StepAniRightOfs(AniFrame* f, int16_t n) { return Draw(kRightOfs, f, n); }
int16_t StepAniUp(AniFrame* f, int16_t n) { return Draw(kUp, f, n); }
int16_t StepAniDown(AniFrame* f, int16_t n) { return Draw(kDown, f, n); }

// Applies the left-edge cut but not Compose's visibility test, so x and y can come back negative
// for a window that would not be drawn.
bool StepWindow(StepDrawer drawer, int16_t hx, int16_t hy, int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
  for (const auto& d : kDrawers) {
    if (d.fn != drawer) continue;
    int16_t bx;
    Window(*d.shape, hx, hy, x, y, w, h, &bx);
    return true;
  }
  return false;
}

// The offsets must agree with those NotedEvt passes to Neighbour. On false the outputs are left
// untouched.
bool StepNote(StepDrawer drawer, int16_t* dc, int16_t* dr, bool* evtA) {
  for (const auto& d : kDrawers) {
    if (d.fn != drawer) continue;
    // clang-format off
    switch (d.shape->note) {
      case Note::kNone: return false;
      case Note::kLeft: *dc = -1; *dr = 0; break;
      case Note::kUpLeft: *dc = -1; *dr = -1; break;
      case Note::kDownLeft: *dc = -1; *dr = 1; break;
      case Note::kRight: *dc = 1; *dr = 0; break;
      case Note::kUpRight: *dc = 1; *dr = -1; break;
      case Note::kDownRight: *dc = 1; *dr = 1; break;
    }
    // clang-format on
    *evtA = d.shape->note <= Note::kDownLeft;
    return true;
  }
  return false;
}
