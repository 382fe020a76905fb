// The driver interface: the entries of the display and music drivers by
// name, and the records the library and the display driver share. The
// library calls an entry by its name (VdCall(VdSetPal, ...)); the native
// drivers dispatch on the same names.
#pragma once
#include <cstdint>

// Display driver entries (VGA328.DRV and its kin). Arguments in order; far
// pointers are passed as machine words.
enum VdEntry : int {
  VdInit = 0,     // mode
  VdSelVScr = 1,  // VScr*; result hands back the previous selection
  VdExit = 2,     // 0
  VdClear = 3,    // colour
  VdGetInfo = 4,  // DrvInfo*, ScrInfo*
  VdScrOn = 8,
  VdScrOff = 9,
  VdSetPage = 10,     // page shown
  VdSetActPage = 11,  // page drawn on
  VdDrawVScr = 12,    // 1: draw on the selected virtual screen, 0: on the display
  VdFlipPage = 13,
  VdGetImg = 14,   // x, y, w, h, Img*
  VdPutImg = 15,   // x, y, Img*
  VdPutImgT = 16,  // x, y, Img* (the transparent colour left out)
  VdOp17 = 17,     // a, b, c, d, e: the driver's own
  VdOp18 = 18,
  VdOp19 = 19,
  VdOp20 = 20,
  VdCopyVScr = 21,   // direction, x, y, w, h, vx, vy
  VdBarMode = 22,    // x, y, w, h, raster mode; in a planar mode Img*, x, y, mode
  VdHLine = 24,      // x, y, length (current colour)
  VdVLine = 25,      // x, y, length
  VdHLine2Col = 26,  // x, y, length, second colour
  VdVLine2Col = 27,
  VdHLineMode = 28,  // x, y, length, raster mode
  VdVLineMode = 29,
  VdPutPix = 30,   // x, y
  VdGetPix = 31,   // x, y
  VdGlyph16 = 32,  // x, y, 28 bytes: a 16 x 14 glyph
  VdGlyph8 = 33,   // x, y, 14 bytes: an 8 x 14 glyph
  VdBar = 35,      // x, y, w, h, colour
  VdSetCol = 36,   // colour
  VdGetCol = 37,
  VdOp38 = 38,    // a: the driver's own
  VdOp39 = 39,    // a, pointer (planar modes)
  VdSetPal = 40,  // first, count, RGB bytes
  VdGetPal = 41,  // first, count, RGB bytes
  VdBlend = 43,   // mode, a, b, c, percent; in a planar mode Img*, colour
  VdOp44 = 44,
  VdTileSize = 45,  // w, h (or n alone)
  VdTransp = 46,    // colour (0: none); planar modes three colours
  VdGetTile = 47,   // x, y, buffer
  VdPutTile = 48,   // x, y, tile
  VdPutTileT = 49,  // x, y, tile (the transparent colour left out)
  VdTileOp51 = 51,  // x, y, a, b: the driver's own
};

// Music driver entries (ADLIB.DRV); platform/musdrv.h gives what each does.
enum MdEntry : int {
  MdInit = 0,  // int16* avail
  MdExit = 1,
  MdSetBuf = 2,  // buffer, A, N12
  MdPlay = 3,    // head, pointer table, mode
  MdStop = 4,
  MdStat = 5,  // status words
  MdTicks = 6,
  MdVolume = 7,  // attenuation, transpose, 0, 0
  MdFade = 8,    // attenuation, int16* done, ticks
  MdSilence = 9,
};

// Records shared between the library and the display driver.
struct VScr {      // a virtual screen, owned by its caller
  uint8_t* buf;    // the pixel buffer
  uint16_t pitch;  // bytes a line
  uint16_t w, h;   // width and height in pixels
};

struct DrvInfo {       // filled by VdGetInfo
  uint16_t version;    // the driver's version
  uint16_t physW;      // physical screen width in pixels
  uint16_t physH;      // physical screen height
  uint16_t lineBytes;  // bytes a line of display memory
  uint8_t bpp;         // bits a pixel: 8, or 4 for a 16-colour planar mode
  uint8_t mode;        // current mode number (0 before the first switch)
};

struct ScrInfo {       // filled by VdGetInfo
  uint16_t lineBytes;  // bytes a line of the target
  uint16_t drawVirt;   // 1 while drawing goes to a virtual screen
  uint16_t colour;     // the current colour
  uint16_t Width;      // the current drawing target
  uint16_t Height;
};
