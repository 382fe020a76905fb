// Our native display driver: the code behind the entries of the display
// driver files (VGA328.DRV and its kin). It draws on the VGA model's display
// memory or on a selected virtual screen, one byte a pixel, and clips every
// block to the memory it draws on.
#pragma once
#include <cstdint>

#include "platform/drvif.h"

// The entry routine registered for the display driver files.
intptr_t VgaDrvEntry(int entry, const intptr_t* args, int nargs);

// Tests: back to the driver's state before its first VdInit.
void VgaDrvReset();
// Tests: with this on, the driver also accepts mode 18 and reports it as a
// 640 x 480 mode of 4 bits a pixel, drawing nothing, so the library's rules
// for such modes can be exercised.
void VgaDrvPlanarForTest(bool on);
