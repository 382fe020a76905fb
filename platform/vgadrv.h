// Our native display driver: the code behind the entries of the display
// driver files (VGA328.DRV and its kin). It draws on the VGA model's display
// memory or on a selected virtual screen, one byte a pixel, and clips every
// block to the memory it draws on.
#pragma once
#include <cstdint>

// Records shared between the library and the display driver.
struct VScr {          // a virtual screen, owned by its caller
  uint8_t* buf;        // the pixel buffer
  uint16_t pitch;      // bytes a line
  uint16_t w, h;       // width and height in pixels
};

struct DrvInfo {       // filled by entry 4
  uint16_t own0;       // the driver's version
  uint16_t physW;      // physical screen width in pixels
  uint16_t physH;      // physical screen height
  uint16_t own6;       // bytes a line of display memory
  uint8_t bpp;         // bits a pixel: 8, or 4 for a 16-colour planar mode
  uint8_t mode;        // current mode number (0 before the first switch)
};

struct ScrInfo {       // filled by entry 4
  uint16_t own0;       // bytes a line of the target
  uint16_t own2;       // 1 while drawing goes to a virtual screen
  uint16_t own4;       // the current colour
  uint16_t Width;      // the current drawing target
  uint16_t Height;
};

// The entry routine registered for the display driver files.
intptr_t VgaDrvEntry(int entry, const intptr_t* args, int nargs);

// Tests: back to the driver's state before its first VdInit.
void VgaDrvReset();
// Tests: with this on, the driver also accepts mode 18 and reports it as a
// 640 x 480 mode of 4 bits a pixel, drawing nothing, so the library's rules
// for such modes can be exercised.
void VgaDrvPlanarForTest(bool on);
