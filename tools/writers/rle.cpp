/*
 * Wraps the engine's callback-driven packer so that the writers get strings, and supplies the head
 * and run pieces for streams put together by hand.
 */
#include "tools/writers/rle.h"

#include "engine/pic/rle.h"

namespace {
void PutToString(void* ctx, uint8_t b) { static_cast<std::string*>(ctx)->push_back(static_cast<char>(b)); }
}  // namespace

std::string RlePackPixels(const uint8_t* pix, uint32_t count) {
  std::string out;
  PackRlePixels(pix, count, PutToString, &out);
  return out;
}

std::string RleHead(uint16_t w, uint16_t h) {
  std::string s;
  s.push_back(static_cast<char>(w));
  s.push_back(static_cast<char>(w >> 8));
  s.push_back(static_cast<char>(h));
  s.push_back(static_cast<char>(h >> 8));
  return s;
}

std::string RleRun(uint8_t count, uint8_t value) {
  std::string s;
  // The mask keeps six bits of the count: 3 gives 0xC3, while 64 would wrap to a run of 0.
  s.push_back(static_cast<char>(0xC0 | (count & 0x3F)));
  s.push_back(static_cast<char>(value));
  return s;
}

std::string RleImgBytes(const RleImage& img) {
  std::vector<uint8_t> pix = img.pix;
  // Resizing a copy pads or cuts the pixels to w x h.
  pix.resize(static_cast<size_t>(img.w) * img.h, 0);
  return RleHead(img.w, img.h) + RlePackPixels(pix.data(), static_cast<uint32_t>(pix.size()));
}
