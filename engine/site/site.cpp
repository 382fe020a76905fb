/*
 * Builds a site in a fixed order and releases it again, with nonzero (-1) as success and 0 as
 * failure throughout. Loading fills the shared SiteGrid, SiteHead and EvtTable, turns the cells'
 * event references into pointers, maps each cell to its foreground tile, and then paints the
 * background and scenery on page A. The battle and story loaders share this base and differ only
 * in the swap key and the menu.
 */
#include "engine/site/site.h"

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/pages.h"
#include "engine/site/step.h"
#include "engine/site/walk.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "platform/dos.h"

const uint8_t** OverlayMap = nullptr;
SiteCell* CurCell = nullptr;
EvtRec* PendingEvt = nullptr;

namespace {

void DrawOn(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}

int16_t Refused(int16_t handle) {
  DosNoteRefused(handle);
  return 0;
}

// The steps the battle and story programs share, up to the scenery.
int16_t LoadSiteBase() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  if (!LoadTileBank(TileBanks.frg, &TileBanks.frgBank)) return 0;
  if (!LoadTileBank(TileBanks.mov, &TileBanks.movBank)) return 0;
  // A record refused is noted against its file, for the program's report.
  if (!LoadGrd(CurStg.Site)) return Refused(GrdFile);
  // Needs the grid record first: ResolveEvt tests references against SiteHead's event range and
  // the table loaded here.
  if (!LoadSiteEvts()) return Refused(EgmFile);
  ResolveCellEvts();
  if (!LoadAniTab()) return Refused(DamFile);
  OverlayMap = static_cast<const uint8_t**>(FarAlloc(sizeof(uint8_t*) * kGridCells));
  if (!OverlayMap) return 0;
  // Must precede DrawSiteDecor, which lays these tiles back over the scenery pictures.
  if (!MakeOverlay()) return Refused(TileBanks.frg);
  if (!ShowPic(PicFiles.site, &PicFiles.siteHead, &PageA, 0, 8, 2, static_cast<int16_t>(SiteHead.SitePic))) return 0;
  DrawSiteDecor();
  return -1;
}

void FreeSiteBase() {
  FarFree(OverlayMap);
  OverlayMap = nullptr;
  FreeAniFrames();
  FreeSiteEvts();
  FreeEntryList();
  FreeTileBank(&TileBanks.movBank);
  FreeTileBank(&TileBanks.frgBank);
  FreeAni();
  // The grid outlives the site, so its cells would otherwise keep pointers to freed events.
  for (SiteCell& c : SiteGrid) c.EvtA = c.EvtB = nullptr;
  CurCell = nullptr;
  PendingEvt = nullptr;
}

bool DecorFlagSet(const EvtRec* evt) { return FlagIsSet(evt->FlagNo); }

}  // namespace

int16_t LoadSite(int16_t kbd) {
  if (!LoadSiteBase()) return 0;
  MakeSwapKey(SwapKey, kSwapKeyLen);
  if (!LoadSiteMenu()) return 0;
  LoadKbd(kbd);
  return -1;
}

int16_t LoadStorySite(int16_t kbd) {
  if (!LoadSiteBase()) return 0;
  LoadKbd(kbd);
  return -1;
}

void FreeSite() {
  FreeKeyList();
  FreeSiteMenu();
  FreeSiteBase();
}

void FreeStorySite() {
  FreeKeyList();
  FreeSiteBase();
}

int16_t MakeOverlay() {
  if (!OverlayMap) return 0;
  for (int16_t i = 0; i < kGridCells; ++i) {
    OverlayMap[i] = nullptr;
    // A negative tile id means the cell has no foreground, so its entry stays null and is skipped
    // when drawing.
    if (SiteGrid[i].Tile < 0) continue;
    OverlayMap[i] = FindTile(&TileBanks.frgBank, SiteGrid[i].Tile);
    if (!OverlayMap[i]) return 0;
  }
  return -1;
}

EvtRec* ResolveEvt(int16_t ref) {
  if (ref == -1 || !EvtTable) return nullptr;
  // Turns a file-wide reference into a table index: with FirstEvt 5 and EvtCount 1, reference 5
  // gives 0, while 6 gives 1 and is rejected.
  const int32_t i = static_cast<int32_t>(ref) - SiteHead.FirstEvt;
  if (i < 0 || i >= SiteHead.EvtCount) return nullptr;
  EvtRec* evt = EvtTable[i];
  if (!evt) return nullptr;
  if (evt->FlagNo < 10) return FlagIsSet(evt->FlagNo) ? evt : nullptr;
  // From flag 10 up, an item event is attached even when its flag is clear; other types still need
  // theirs set.
  return evt->Type == kEvtItems || FlagIsSet(evt->FlagNo) ? evt : nullptr;
}

void ResolveCellEvts() {
  for (SiteCell& c : SiteGrid) {
    c.EvtA = ResolveEvt(c.RefA);
    c.EvtB = ResolveEvt(c.RefB);
  }
}

// Expects the caller to have set a 16 x 16 tile size, matching the 16-pixel steps between cells.
void DrawOverlayBlock(const EvtFrame& f) {
  if (!OverlayMap) return;
  for (int16_t k = 0; k < 3; ++k)
    for (int16_t j = 0; j < 3; ++j) {
      const int32_t c = f.Col + j, r = f.Row + k;
      if (!CellInside(c, r)) continue;
      const uint8_t* tile = OverlayMap[CellIndex(static_cast<int16_t>(c), static_cast<int16_t>(r))];
      if (tile) PutTileT(static_cast<int16_t>(f.BlockX + 16 * j), static_cast<int16_t>(f.BlockY + 16 * k), tile);
    }
}

void DrawDecor(const EvtRec* evt) {
  if (!evt || !evt->Frames) return;
  SetTileSize(16, 16);
  DrawOn(&PageA);
  for (int16_t k = 0; k < evt->FrameCount; ++k) {
    const EvtFrame& f = evt->Frames[k];
    if (f.Ref.img) PutImgT(f.X, f.Y, f.Ref.img);
    // Runs after each picture, so foreground tiles cover the scenery; a frame without a picture
    // still gets its block redrawn.
    DrawOverlayBlock(f);
  }
  SetDrawVScr(0);
  SetTileSize(32, 32);
}

void DrawSiteDecor() {
  if (!EvtTable) return;
  for (int16_t i = 0; i < SiteHead.EvtCount; ++i) {
    const EvtRec* evt = EvtTable[i];
    if (evt && evt->Type == kEvtDecor && DecorFlagSet(evt)) DrawDecor(evt);
  }
  DrawOn(&PageA);
  // Covers x 0 to 159 and y 180 to 199 in colour 15, and is skipped when the site has no event
  // table.
  Bar(0, 180, 160, 20, 15);
  SetDrawVScr(0);
}

void DropEvt(EvtRec* evt) {
  if (!evt) return;
  // The flag is cleared even when there is no current cell; the record itself stays in EvtTable.
  if (uint8_t* flag = EvtLocFlag(evt)) *flag = 0;
  if (!CurCell) return;
  if (CurCell->EvtA == evt) CurCell->EvtA = nullptr;
  if (CurCell->EvtB == evt) CurCell->EvtB = nullptr;
}

void ResetSiteForTest() {
  FreeSiteMenu();
  FreeKeyList();
  FarFree(OverlayMap);
  OverlayMap = nullptr;
  FreeAniFrames();
  FreeSiteEvts();
  FreeEntryList();
  SiteHead = SiteHeadRec{};
  for (SiteCell& c : SiteGrid) c = SiteCell{};
  for (FileHead* h : {&FileHeadGrd, &FileHeadEgm, &FileHeadKbd}) {
    // Overwriting the header only after FreeCod keeps its allocation reachable until it is freed.
    FreeCod(h);
    *h = FileHead{};
  }
  GrdFile = EgmFile = KbdFile = -1;
  CurCell = nullptr;
  PendingEvt = nullptr;
  StepFrameNo = 0;
  StepFramePtr = nullptr;
  WalkState = kWalkStanding;
  StepDone = 0;
  CurMove = 0;
  StepCounter = 0;
  SiteWalkKind = WalkKind::kBattle;
}
