// The VGA model: display memory of mode 19 in Machine().vram, the DAC
// palette, display on/off and the BIOS video mode set. The display driver and
// the library's text-mode switch are its only users.
#pragma once
#include <cstdint>

enum : int { kVgaW = 320, kVgaH = 200, kVgaBytes = kVgaW * kVgaH };

// BIOS video service, function 0: sets the mode. Mode 0x13 clears display
// memory and loads the default palette; the text modes keep memory as it is.
void VgaBiosSetMode(uint8_t mode);
uint8_t VgaBiosMode();

// Display memory of mode 19, 320 x 200, one byte a pixel.
uint8_t* VgaMem();
// The picture changed: the front end presents the new frame.
void VgaChanged();

// The DAC: count entries from first, 3 six-bit values each (red, green,
// blue). Out-of-range entries are ignored.
void VgaSetDac(int first, int count, const uint8_t* rgb6);
void VgaGetDac(int first, int count, uint8_t* rgb6);

void VgaDisplayOn(bool on);
bool VgaDisplayIsOn();

// Frame capture. With MIREL_CAPTURE=<path> in the environment the displayed
// picture is written to that PNG when the process ends; when the program has
// already gone back to text mode, the last graphics frame shown before the
// switch is written instead.
void VgaArmCaptureAtExit();
// Writes the last graphics frame (the current one while in mode 19).
bool VgaCaptureLastFrame(const char* path);
