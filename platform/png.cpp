/*
 * Writes and reads PNG files through libpng and turns the machine's display memory into pictures.
 * Both public writers share one routine, whose palette argument decides between one and three
 * bytes a pixel; reading goes through libpng's simplified interface instead. The two screen
 * captures use the same test for a visible picture and the same 6-bit to 8-bit scaling, so their
 * colours agree.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/machine.h"

namespace {
// Writes h rows of w pixels; `palette` (256 entries of 6-bit values) makes a
// paletted picture of one byte a pixel, null an RGB one of three bytes.
bool WritePng(const std::string& path, const uint8_t* pixels, int w, int h, const uint8_t* dac6) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in a later png call also
  // ends in this branch, which frees the structs and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, dac6 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dac6) {
    png_color pal[256];
    for (int i = 0; i < 256; ++i) {
      // 6-bit DAC value to 8 bits, as a VGA's output shows it.
      auto c = [&](int k) { return static_cast<png_byte>((dac6[i * 3 + k] & 63) * 255 / 63); };
      // The scaling maps 63 to 255 and 0 to 0 exactly; 32 becomes 32 * 255 / 63 = 129, rounded
      // down.
      pal[i] = {c(0), c(1), c(2)};
    }
    png_set_PLTE(png, info, pal, 256);
  }
  png_write_info(png, info);
  const int rowBytes = dac6 ? w : w * 3;
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at fclose, so its result decides whether the write
  // succeeded.
  return fclose(f) == 0;
}
}  // namespace

bool WritePalettedPng(const std::string& path, const uint8_t* pixels, int w, int h, const uint8_t* dac6) {
  return dac6 && WritePng(path, pixels, w, h, dac6);
}

bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int w, int h) {
  return WritePng(path, rgb, w, h, nullptr);
}

bool ReadRgbPng(const std::string& path, std::vector<uint8_t>* rgb, int* w, int* h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // The size macro depends on the format, which must therefore be set first: 320 x 200 in RGB
  // gives 192000 bytes.
  rgb->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
    png_image_free(&image);
    rgb->clear();
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

bool CaptureScreenPng(const std::string& path) {
  MachineState& m = Machine();
  static const uint8_t kBlack[768] = {};
  bool shown = m.mode == 0x13 && m.displayOn;
  std::vector<uint8_t> px(m.vram, m.vram + 64000);
  // A blanked screen or another mode still stores the pixel indices; only the palette turns black.
  return WritePalettedPng(path, px.data(), 320, 200, shown ? m.dac : kBlack);
}

void CaptureScreenRgb(uint8_t* rgb) {
  MachineState& m = Machine();
  bool shown = m.mode == 0x13 && m.displayOn;
  for (int i = 0; i < 64000; ++i) {
    const uint8_t* c = &m.dac[m.vram[i] * 3];
    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = shown ? static_cast<uint8_t>((c[k] & 63) * 255 / 63) : 0;
  }
}
