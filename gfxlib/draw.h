// The drawing target (display or selected virtual screen), its size, the
// display's on/off state and the text cursor; colour, pixels, lines and bars.
// Every operation clips by the same rule: a point is inside when
// 0 <= x < Width and 0 <= y < Height (x, y signed, compared without sign),
// and a block is cut where it passes the far edge.
#pragma once
#include <cstdint>

#include "platform/drvif.h"

// The library's record of the drawing target.
struct GfxTargetRec {
  VScr* vscr;        // the last VScr given to SetVScr
  uint8_t drawVirt;  // draw-to-virtual state (entry 12's result)
  DrvInfo drvInfo;   // refreshed by entry 4
  ScrInfo scrInfo;
  int16_t textX, textY;  // the text cursor
};
extern GfxTargetRec GfxTarget;

// True when the current mode has 4 bits a pixel (a planar mode).
inline bool GfxPlanar() { return GfxTarget.drvInfo.bpp == 4; }
// Part of the clipping rule: x, y inside the current target.
bool GfxInside(int16_t x, int16_t y);

// Selects a virtual screen (entry 1). The result is a word for the previous
// selection: handed back to SetVScr it selects that again.
uint16_t SetVScr(VScr* rec);
uint16_t SetVScr(uint16_t prev);
void SetDrawVScr(int16_t flag);
uint8_t GetDrawVScr();
uint16_t GetScrW();
uint16_t GetScrH();
void ScrOnOff(int16_t flag);
// Entry 4 into the library's DrvInfo and ScrInfo.
void RefreshScrInfo();

void ClearScr(int16_t value);
void SetCol(int16_t c);
int16_t GetCol();
void PutPix(int16_t x, int16_t y);
int16_t GetPix(int16_t x, int16_t y);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void HLineMode(int16_t x, int16_t y, int16_t len, int16_t mode);
void VLineMode(int16_t x, int16_t y, int16_t len, int16_t mode);
void HLine2Col(int16_t x, int16_t y, int16_t len, int16_t c2);
void VLine2Col(int16_t x, int16_t y, int16_t len, int16_t c2);
void DrawRect(int16_t x, int16_t y, int16_t w, int16_t h);
void Bar(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c);
void Bar2Col(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c2);
void BarMode(int16_t x, int16_t y, int16_t w, int16_t h, int16_t mode);

// Raster mode of a line or bar as the driver takes it, or -1 to drop the call.
int16_t RasterMode(int16_t mode);

void ResetDrawForTest();
