// Site events (MIREL.EGM): what the hero meets on a site. A record holds the
// event's flag, type, battle and view numbers and three lists: animation
// frames, text boxes and the items it gives. This module loads a site's
// events into EvtTable and shows them: a text box, a picture animation over
// the site, and a tile animation that hands over items.
#pragma once
#include <cstdint>

#include "engine/data/keyed.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"

enum : uint16_t { kEgmHeadOfs = 13, kEgmHeadSize = 10, kEgmEntrySize = 6 };
enum : int16_t {
  kEvtHeadBytes = 20,
  kEvtFrameBytes = 26,
  kTextBoxBytes = 10,
  kPartyItemBytes = 18,
};

enum : int16_t { kEvtStop = 0, kEvtStopOnce = 1, kEvtItems = 2, kEvtDecor = 3, kEvtOnce = 4 };

// One animation frame. The picture is a ZOV.PIC image for types 0, 1 and 3
// (Ref, loaded as a sprite list of this stride) and an FRG0.PIC tile for
// type 2 (Tile); type-4 events load no pictures, so both stay null.
struct EvtFrame {
  SprRef Ref;
  const uint8_t* Tile;
  int16_t SprX, SprY;      // sprite on the composing page
  int16_t X, Y, W, H;      // screen rectangle redrawn (scenery: the image's place)
  int16_t Col, Row;        // top-left cell of the 3 x 3 overlay block
  int16_t BlockX, BlockY;  // where that block is drawn
};

struct TextBox {
  int16_t X, Y;
  int16_t Cols, Rows;
  const char* Text;  // inside the record, NUL-terminated; null: none
};

// An event as loaded: the record's head, its lists (null when the offset is
// 0), and the record's bytes the texts point into. One allocation.
struct EvtRec {
  int16_t FlagNo;
  int16_t Type;
  int16_t Battle;
  int16_t View;
  int16_t FrameCount;
  EvtFrame* Frames;
  int16_t BoxCount;
  TextBox* Boxes;
  int16_t ItemCount;
  PartyItem* Items;
  uint16_t Size;
  uint8_t* Raw;
};

extern int16_t EgmFile;
extern FileHead FileHeadEgm;

// The loaded site's events: SiteHead.EvtCount pointers (entry i record
// FirstEvt + i, null when that record does not exist), or null.
extern EvtRec** EvtTable;

// Record n. ok := -1 and the record, or null when its index entry has size
// 0 (no record); ok := 0 and null when n is not 0 <= n < Nelm, a piece
// cannot be read or allocated, or the record is damaged: shorter than its
// head, a negative count, a list or text that does not lie inside it.
EvtRec* LoadEvtRec(int16_t n, int16_t* ok);
void FreeEvtRec(EvtRec* evt);
// The FRG0.PIC tiles of n frames (-1), or 0 when an id is not in the bank.
int16_t FindEvtTiles(EvtFrame* frames, int16_t n);
// Builds EvtTable for the site in SiteHead and loads the pictures of each
// event by its type. -1, or 0 on the first failure (what was loaded stays
// until FreeSiteEvts).
int16_t LoadSiteEvts();
// Frees EvtTable, its records and their pictures.
void FreeSiteEvts();

// Copies at most n bytes of src, stopping at its NUL, and ends dst with a
// NUL (dst holds n + 1 bytes).
void StrNCopy(char* dst, const char* src, int16_t n);
// Shows a text box over the site for two units a byte of its text, then puts
// the screen under it back. Its size is cut to the screen and the line
// buffer.
void ShowTextBox(const TextBox* box);
// The first text box, then the frames as pictures over the site.
void PlayEvtAni(const EvtRec* evt);
// The frames as tiles; on the first, the items once while the flag is set.
void PlayEvtItems(const EvtRec* evt);

// The flag byte of an event of types 1, 2 and 4 (a flag of the current
// location), or null when the flag is not one of the current location's.
uint8_t* EvtLocFlag(const EvtRec* evt);
