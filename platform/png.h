// Frame capture: a 320 x 200 picture of palette indices written as a PNG
// through a 6-bit VGA palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes w x h pixels (one byte each, palette indices) with the 256-entry
// palette of 6-bit values. True on success.
bool WritePalettedPng(const std::string& path, const uint8_t* pixels, int w, int h, const uint8_t* dac6);
// Writes w x h pixels of three bytes (red, green, blue) each.
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int w, int h);
// Reads a PNG of any kind as w x h pixels of three bytes (red, green, blue).
// False when the file cannot be read or is not a PNG.
bool ReadRgbPng(const std::string& path, std::vector<uint8_t>* rgb, int* w, int* h);
// The displayed picture of the machine: display memory through the palette,
// black when the display is blanked or in text mode.
bool CaptureScreenPng(const std::string& path);
// The same picture as 8-bit RGB (w*h*3 bytes), for hashing and comparison.
void CaptureScreenRgb(uint8_t* rgb320x200x3);
