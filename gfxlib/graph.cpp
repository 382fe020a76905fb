/*
 * Switches graphics modes through a loaded display driver and keeps track of the active page.
 * InitGraph finds the driver in VgaDrvList, which LoadVgaDrv must have filled, and points
 * VgaDrvTab into its image; the other driver calls here go through that table. GfxTarget holds the
 * current mode, which decides whether the page calls do anything.
 */
#include "gfxlib/graph.h"

#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/image.h"
#include "gfxlib/libfile.h"
#include "gfxlib/mouse.h"
#include "gfxlib/palette.h"
#include "gfxlib/text.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "platform/vgadrv.h"

GfxModeRec GfxMode;

namespace {
bool PagesOff() { return GfxTarget.drvInfo.mode == 19 || GfxTarget.drvInfo.mode == 46; }
}  // namespace

int16_t InitGraph(int16_t mode) {
  const uint8_t cur = GfxTarget.drvInfo.mode;
  // A repeat of the current mode keeps the table as it is. The test for 0 stops a request for mode
  // 0 before the first switch from passing as a repeat.
  if (cur == 0 || cur != mode) {
    int found = -1;
    for (int i = 0; i < VgaDrvList.count && i < 4; ++i)
      if (VgaDrvList.mode[i] == mode && VgaDrvList.block[i]) {
        found = i;
        break;
      }
    if (found < 0) return 0;
    BuildDrvTab(VgaDrvTab, kVgaDrvEntries, VgaDrvList.image[found]);
  }
  if (VdCall(VdInit, {mode}) == 0) return 0;
  GfxTarget.drawVirt = 0;
  RefreshScrInfo();
  InitCols();
  InitMouse();
  // The driver has already switched by now, so a font failure returns 0 with the graphics mode
  // still set.
  if (!FontsLoaded() && !LoadFonts()) return 0;
  return GfxTarget.drvInfo.mode;
}

void SetTextMode(int16_t mode) {
  if ((mode >= 0 && mode <= 3) || mode == 7) VgaBiosSetMode(static_cast<uint8_t>(mode));
}

void ExitGraph() { VdCall(VdExit, {0}); }

// The count and mode numbers stay in VgaDrvList; InitGraph skips a slot whose block is null.
void CloseGraph(int16_t text) {
  for (int i = 0; i < 4; ++i) {
    FarFree(VgaDrvList.block[i]);
    // Forgotten once freed, so nothing can free or select it again.
    VgaDrvList.block[i] = nullptr;
  }
  FreeFonts();
  if (text) SetTextMode(3);
}

void SetPage(int16_t page) {
  if (PagesOff()) return;
  HideCur();
  VdCall(VdSetPage, {page});
  RefreshScrInfo();
  SetMouseXRange(0, static_cast<int16_t>(GetScrW() - 2));
  SetMouseYRange(0, static_cast<int16_t>(GetScrH() - 2));
}

void SetActPage(int16_t page) {
  if (PagesOff()) return;
  int16_t r = static_cast<int16_t>(VdCall(VdSetActPage, {page}));
  GfxMode.actPage = static_cast<uint8_t>(r < 0 ? 0 : r);
}

uint8_t GetActPage() { return GfxMode.actPage; }

void FlipPage() {
  if (PagesOff()) return;
  int16_t r = static_cast<int16_t>(VdCall(VdFlipPage));
  // A negative answer leaves all page state unchanged, whereas SetActPage falls back to page 0.
  if (r < 0) return;
  GfxMode.actPage = static_cast<uint8_t>(r);
  GfxTarget.drawVirt = static_cast<uint8_t>(r ^ 1);
  RefreshScrInfo();
}

void ResetGfxForTest() {
  ResetTextForTest();
  ResetCursorForTest();
  ResetDriversForTest();
  ResetDrawForTest();
  ResetImageForTest();
  ResetPaletteForTest();
  ResetLibFileForTest();
  VgaDrvReset();
  VgaDrvPlanarForTest(false);
  GfxMode = {};
}
