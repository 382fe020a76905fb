// The hero's step frames: fifteen drawers, each drawing one frame of a hero
// animation per call. A drawer restores a small window of the site
// background around the hero on page B, draws the hero's sprite and over it
// the foreground tiles of the cells it covers, copies the window to the
// display, notes the event the move leads to, and waits for the next frame
// time. They differ in the window, where the sprite stands, which offsets
// of the frame apply, which foreground cells are redrawn, whether the window
// is cut at the screen's left edge, and which event is noted.
#pragma once
#include <cstdint>

#include "engine/site/grd.h"

// The position inside the animation being played, shared by the drawers:
// StepFrameNo 0 means the next call starts an animation.
extern int16_t StepFrameNo;
extern AniFrame* StepFramePtr;

// Each draws the next frame of the animation (frames, count): 1 while frames
// remain, 0 when this call drew the last (an animation of no frames draws
// nothing and gives 0 at once).
typedef int16_t (*StepDrawer)(AniFrame* frames, int16_t count);

int16_t StepAniLeft(AniFrame* frames, int16_t count);
int16_t StepAniLeftBare(AniFrame* frames, int16_t count);
int16_t StepAniLeftOne(AniFrame* frames, int16_t count);
int16_t StepAniLeftClip(AniFrame* frames, int16_t count);
int16_t StepAniUpLeft(AniFrame* frames, int16_t count);
int16_t StepAniDownLeft(AniFrame* frames, int16_t count);
int16_t StepAniRight(AniFrame* frames, int16_t count);
int16_t StepAniRightBare(AniFrame* frames, int16_t count);
int16_t StepAniRightOne(AniFrame* frames, int16_t count);
int16_t StepAniUpRight(AniFrame* frames, int16_t count);
int16_t StepAniDownRight(AniFrame* frames, int16_t count);
int16_t StepAniLeftOfs(AniFrame* frames, int16_t count);
int16_t StepAniRightOfs(AniFrame* frames, int16_t count);
int16_t StepAniUp(AniFrame* frames, int16_t count);
int16_t StepAniDown(AniFrame* frames, int16_t count);

// The neighbour of the hero's cell whose event a drawer notes (EvtA when
// *evtA, else EvtB); false for the drawers that note none.
bool StepNote(StepDrawer drawer, int16_t* dc, int16_t* dr, bool* evtA);

// Where a drawer's window lies on the screen for the hero at (hx, hy): for
// tools that show what a step redraws. False for an unknown drawer.
bool StepWindow(StepDrawer drawer, int16_t hx, int16_t hy, int16_t* x, int16_t* y, int16_t* w, int16_t* h);
