// Images, block copies between the display and the selected virtual screen,
// and fixed-size tiles.
#pragma once
#include <cstdint>

#include "platform/le.h"

// An image buffer: uint16 width, uint16 height, then the pixels (8 bits a
// pixel: w x h bytes, one row after another). The owner allocates it.
using Img = uint8_t;
inline uint16_t ImgW(const Img* p) { return GetLe16(p); }
inline uint16_t ImgH(const Img* p) { return GetLe16(p + 2); }
inline void ImgSetSize(Img* p, uint16_t w, uint16_t h) {
  PutLe16(p, w);
  PutLe16(p + 2, h);
}
inline uint8_t* ImgPix(Img* p) { return p + 4; }

// The library's image state: the transparent colour (0: none) and the size
// of tiles.
struct GfxImgRec {
  uint8_t transp;
  uint16_t tileW, tileH;
};
extern GfxImgRec GfxImg;

int16_t GetImg(int16_t x, int16_t y, int16_t w, int16_t h, Img* img);
void PutImg(int16_t x, int16_t y, const Img* img);
void PutImgT(int16_t x, int16_t y, const Img* img);
int16_t GetImgAl(int16_t x, int16_t y, int16_t w, int16_t h, Img* img);
void PutImgAl(int16_t x, int16_t y, const Img* img);

void ScrToVScrXY(int16_t x, int16_t y, int16_t w, int16_t h, int16_t vx, int16_t vy);
void VScrToScrXY(int16_t x, int16_t y, int16_t w, int16_t h, int16_t vx, int16_t vy);
void ScrToVScr(int16_t x, int16_t y, int16_t w, int16_t h);
void VScrToScr(int16_t x, int16_t y, int16_t w, int16_t h);

void SetTransp(int16_t c);
void SetTransp4(int16_t a, int16_t b, int16_t c);
void SetTileSize(int16_t w, int16_t h);
void SetTileN(int16_t n);
void GetTile(int16_t x, int16_t y, uint8_t* buf);
void PutTile(int16_t x, int16_t y, const uint8_t* tile);
void PutTileT(int16_t x, int16_t y, const uint8_t* tile);
void TileOp51(int16_t x, int16_t y, int16_t a, int16_t b);
void SetCurImg4(const Img* img, int16_t colour);
void PutImgMode4(const Img* img, int16_t x, int16_t y, int16_t mode);

int32_t ImgSize(int16_t w, int16_t h);
int32_t ImgSizeX(int16_t x, int16_t w, int16_t h);
int32_t ImgSizeM(int16_t w, int16_t h);
int32_t ImgSizeMX(int16_t x, int16_t w, int16_t h);

void ResetImageForTest();
