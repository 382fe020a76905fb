// The palette, fades between palettes, colour matching, and the box colour
// schemes with the framed, raised and sunken boxes drawn in them.
// Palettes are 3 bytes a colour (red, green, blue), each 0 to 255.
#pragma once
#include <cstdint>

struct Rect {
  int16_t x, y, w, h;
};

// The box colour schemes: 6 schemes of 6 palette indices (0 light edge,
// 1 dark edge, 3 face, 5 face of style 4) and the current scheme.
struct GfxBoxRec {
  uint8_t scheme[6][6];
  int16_t cur;
};
extern GfxBoxRec GfxBox;

void SetPal(const uint8_t* rgb, int16_t count, int16_t first);
void GetPal(uint8_t* rgb, int16_t count, int16_t first);
// Fades every colour from one palette to the other in 32 steps, ms
// milliseconds apart; null stands for all black.
void FadePal(const uint8_t* from, const uint8_t* to, int16_t ms);
void SetBlend(int16_t a, int16_t b, int16_t c, int16_t percent, int16_t mode);
int16_t NearestCol(const uint8_t* rgb, const uint8_t* palette);
void MapBoxCols(int16_t k, const uint8_t* rgb);
void InitCols();

void SetBoxCols(int16_t k);
void Box3D(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c1, int16_t c2);
void BoxEdge(int16_t x, int16_t y, int16_t w, int16_t h, int16_t c);
void DrawBox(const Rect* rect, int16_t style, int16_t depth, int16_t fill);
void ZoomBox(const Rect* rect, int16_t style, int16_t depth, int16_t fill);
void GetRect(const Rect* rect, int16_t* x, int16_t* y, int16_t* w, int16_t* h);
// p, or a newly allocated Rect (FarAlloc) when p is null; null when none.
Rect* NewRect(Rect* p);

uint16_t DrvOp17(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e);
uint16_t DrvOp18(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e);
uint16_t DrvOp19(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e);
uint16_t DrvOp20(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e);
uint16_t DrvOp38(int16_t a);
void DrvOp39(int16_t a, void* p);
uint16_t DrvOp44();

void ResetPaletteForTest();
