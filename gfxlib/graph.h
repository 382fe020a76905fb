// Graphics mode and pages: the switch into a graphics mode through a loaded
// display driver, back to text mode at the end, and the page operations.
#pragma once
#include <cstdint>

struct GfxModeRec {
  uint8_t actPage;  // the active page
};
extern GfxModeRec GfxMode;

// The mode number the driver reports after the switch, 0 on failure.
int16_t InitGraph(int16_t mode);
// BIOS video mode set, for modes 0 to 3 and 7 only.
void SetTextMode(int16_t mode);
void ExitGraph();
// Frees what LoadVgaDrv and InitGraph took; text != 0 then text mode 3.
void CloseGraph(int16_t text);

void SetPage(int16_t page);
void SetActPage(int16_t page);
uint8_t GetActPage();
void FlipPage();

// Tests: the whole display library back to its state at program start
// (drivers, target, images, palette schemes, library files, fonts, and the
// native display driver).
void ResetGfxForTest();
