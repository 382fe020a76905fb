// A site as a chapter script plays it: LoadSite builds everything the site
// needs (work pages, tile banks, grid, events, hero animations, overlay map,
// background, key list), RunSite walks the hero through it, FreeSite gives it
// all back. Also the overlay map of foreground tiles, the attachment of
// active events to cells, the scenery drawn onto the background, and the
// removal of an event once met.
#pragma once
#include <cstdint>

#include "engine/site/evt.h"
#include "engine/site/grd.h"

// The cell's FRG0.PIC overlay tile in grid order, or null; 231 entries, one
// allocation owned by the loaded site.
extern const uint8_t** OverlayMap;
// The cell the hero stands on (moved by the step automata).
extern SiteCell* CurCell;
// The event the walk has just met, or null.
extern EvtRec* PendingEvt;

// The site menu of the battle programs: made from menu record 0 with its
// pictures by LoadSite (-1, or 0), deleted with its record by FreeSite.
int16_t LoadSiteMenu();
void FreeSiteMenu();

// Loads site Site of the game state with key list kbd (battle programs).
// -1, or 0 at the first step that fails, what was allocated before staying.
int16_t LoadSite(int16_t kbd);
// The same for the story programs, without the swap key and the site menu.
int16_t LoadStorySite(int16_t kbd);
void FreeSite();
void FreeStorySite();
// Tests: the state of the site module (the loaded site, its events and key
// list, the open record files' headers, the walk's words) as a program finds
// it at its start, with what it holds freed; no file is touched.
void ResetSiteForTest();

// Fills OverlayMap: -1, or 0 when a tile id is not in the FRG0.PIC bank.
int16_t MakeOverlay();
// The event a cell reference stands for when it is one of the site's events
// and active, else null.
EvtRec* ResolveEvt(int16_t ref);
void ResolveCellEvts();
// The 3 x 3 block of overlay tiles of a frame (its cells outside the grid
// left out) on the current target, at the frame's block place.
void DrawOverlayBlock(const EvtFrame& f);
// Draws a scenery event onto page A.
void DrawDecor(const EvtRec* evt);
// Draws every active scenery event and the bar at 0,180 onto page A.
void DrawSiteDecor();
// Clears the event's flag and detaches it from the hero's cell only.
void DropEvt(EvtRec* evt);
