// RleImg bytes for the writers: the head (uint16 w, uint16 h) and the
// pixels packed by the engine's own packer, so the files made here are
// packed exactly as the game packs its pushed screens.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A plain picture: w x h pixels row by row.
struct RleImage {
  uint16_t w = 0, h = 0;
  std::vector<uint8_t> pix;
};

// The packed image, head included (pixels beyond pix.size() pack as 0).
std::string RleImgBytes(const RleImage& img);
// The packed pixels only, without the head.
std::string RlePackPixels(const uint8_t* pix, uint32_t count);

// Pieces of a hand-built stream, for streams the packer never makes (a run
// of count 0, more or fewer pixels than the head says).
std::string RleHead(uint16_t w, uint16_t h);
std::string RleRun(uint8_t count, uint8_t value);  // 0xC0 | count, value (count 0..63)
