// The VGA model: display memory of mode 19 in Machine().vram, the DAC
// palette, display on/off and the BIOS video mode set. The display driver and
// the library's text-mode switch are its only users.
#pragma once
#include <cstdint>
#include <string>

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
// With MIREL_CAPTURE_TICKS=<t1,t2,...> as well, the picture is also written
// at each of those ticks of the program's clock (1165 a second since the
// clock started, ClockNowUs), to the path with the tick inserted before the
// extension: shot.png at tick 582 -> shot-000582.png.
void VgaArmCaptureAtExit();
// Writes the last graphics frame (the current one while in mode 19).
bool VgaCaptureLastFrame(const char* path);

// Capture at ticks: the list (decimal numbers up to 2^32 - 1 separated by
// commas, blanks allowed around them, in any order, repeats counted once)
// replaces any list before; the clock looks after each wait, and every tick
// that time has reached since is written then (several ticks passed in one
// wait each get the same picture). False, and no list, for a missing path,
// an empty list or anything else in the list.
bool VgaCaptureAtTicks(const char* path, const char* ticks);
// The file name of the capture at a tick.
std::string VgaTickCapturePath(const std::string& path, uint32_t tick);
// Tests: no tick list, nothing armed.
void VgaCaptureResetForTest();
