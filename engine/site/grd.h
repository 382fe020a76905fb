// The records that feed a site and its walk: MIREL.GRD (one record per site:
// the 21 x 11 cell grid and the entry points), the hero's animation table of
// section 1 of MIREL.DAM, and MIREL.KBD (the recorded key lists that drive
// the walk instead of live input).
#pragma once
#include "platform/keywords.h"
#include <cstdint>

#include "engine/data/keyed.h"

enum : int16_t {
  kGridCols = 21,
  kGridRows = 11,
  kGridCells = kGridCols * kGridRows,
  kCellBytes = 8,
  kGridBytes = kGridCells * kCellBytes,  // 1848
  kSiteHeadBytes = 16,
  kEntryBytes = 10,
  kAniCount = 27,  // animations 0 to 26
  kAniEntryBytes = 4,
  kAniFrameBytes = 10,
  kKbdEntryBytes = 6,
};
enum : uint16_t { kGrdHeadOfs = 11, kGrdHeadSize = 14, kKbdHeadOfs = 27, kKbdHeadSize = 10 };

// The walk keys and the word a list gives once it is exhausted (kKeyEsc)
// are BIOS keyboard words of platform/keywords.h.

// Cell (c, r) of the grid is entry 21 r + c; on the screen it covers the
// 16 x 16 square whose top-left corner is (16 c - 8, 16 r - 14).
inline int16_t CellIndex(int16_t c, int16_t r) { return static_cast<int16_t>(kGridCols * r + c); }
inline bool CellInside(int32_t c, int32_t r) { return c >= 0 && c < kGridCols && r >= 0 && r < kGridRows; }

struct EvtRec;

// One cell as read (move-code word, the two event references, the
// foreground tile id) and the event pointers the references resolve to once
// the site's events are loaded (null: none or not active).
struct SiteCell {
  uint16_t MovCode;  // Left bits 0-3, Right 4-7, Up 8-11, Down 12-15
  int16_t RefA;      // event met by a leftward move toward this cell, -1 none
  int16_t RefB;      // event met by a rightward move toward this cell
  int16_t Tile;      // FRG0.PIC overlay tile, below 0 none
  EvtRec* EvtA;
  EvtRec* EvtB;
};

struct SiteEntry {
  int16_t X, Y;   // column and row
  uint16_t Move;  // the facing: becomes LastMove
  uint16_t Unread[2];
};

// The loaded site's index entry.
struct SiteHeadRec {
  uint32_t SiteOfs;
  uint16_t EntryCount;
  SiteEntry* EntryList;  // owned by the loaded site
  int16_t FirstEvt;      // first event's record number in MIREL.EGM
  int16_t EvtCount;      // 0 or less: none
  uint8_t StepPeriod;
  uint16_t SitePic;  // SITE.PIC picture, drawn when above 0
};

// One frame of a hero animation: the MOV0.PIC sprite (32 x 32 tile) and the
// offsets some drawers apply.
struct AniFrame {
  const uint8_t* Spr;
  int16_t Dx, Dy;
  int16_t Id;
};

struct AniEntry {
  int16_t Count;
  AniFrame* Frames;  // the animation's first frame in the frame block
};

// The open files (-1 while closed) with their headers.
extern int16_t GrdFile;
extern FileHead FileHeadGrd;
extern int16_t KbdFile;
extern FileHead FileHeadKbd;

// The loaded site.
extern SiteHeadRec SiteHead;
extern SiteCell SiteGrid[kGridCells];
extern AniEntry AniTab[kAniCount];
extern AniFrame* AniFrames;  // the frame block
extern uint16_t AniFrameCount;
extern uint16_t* KeyList;
extern uint16_t KeyCount;
extern uint16_t KeyPos;

// Site n into SiteHead, SiteGrid and a new entry list (the grid and the
// list are two keyed transfers). -1, or 0 when n is not 0 <= n < Nelm, a
// piece cannot be read whole, the site has no entry point, an entry point
// lies outside the grid, or the list cannot be allocated. A list loaded
// before is freed first.
int16_t LoadGrd(int16_t n);
// Section 1 of MIREL.DAM into AniTab and a new frame block (two transfers),
// every frame's sprite looked up in the MOV0.PIC bank, which must be loaded.
// -1, or 0 when the header names more than 27 animations or no frames, an
// animation's offset is not a whole frame or its frames do not lie inside
// the block, a piece cannot be read, or a sprite id is not in the bank. The
// block stays allocated on failure (FreeSite frees it).
int16_t LoadAniTab();
// Key list n, KeyPos 0. -1, or 0 with an empty list when n is not
// 0 <= n < Nelm, the entry or list cannot be read or allocated.
int16_t LoadKbd(int16_t n);
// The next key of the loaded list; 0x011B once it is exhausted.
uint16_t GetKbdKey();

// The frees the site's free steps use (each leaves its pointer null).
void FreeKeyList();
void FreeAniFrames();
void FreeEntryList();
