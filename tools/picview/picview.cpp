// picview: look at the pictures of a picture file.
//
//   picview FILE.PIC OUT.png N
//   picview FILE.PIC OUT.png STEP...
//
// With one picture number alone it writes that picture at its own size.
// Otherwise it lays the steps out on a 320 x 200 screen cleared to colour
// 15, in order: N@X,Y draws picture N opaque at X,Y, N@X,Y~ draws it with
// colour 255 left out (N@X,Y^: colour 15 left out), and "/" keeps a copy of the screen as it stands.
// The copies (and the last screen) are written side by side, three to a
// row, so that a sequence can be watched frame by frame in one picture.
// The palette is the file's own. Exit code 0 when written, 1 when the file
// or a picture cannot be read, 2 on bad arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/pic/pic.h"
#include "gfxlib/image.h"
#include "platform/dos.h"
#include "platform/png.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: picview FILE.PIC OUT.png N | STEP... (STEP: N@X,Y[~|^] or /)\n");
  return 2;
}

struct Screen {
  std::vector<uint8_t> pix = std::vector<uint8_t>(320 * 200, 15);
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 4) return Usage();
  const fs::path file = fs::absolute(argv[1]);
  const std::string out = fs::absolute(argv[2]).string();
  if (chdir(file.parent_path().c_str()) != 0) return fprintf(stderr, "picview: cannot enter the folder\n"), 1;
  FileHeadPic head{};
  const int16_t h = OpenPic(file.filename().c_str(), &head);
  if (h < 0) return fprintf(stderr, "picview: cannot open %s\n", argv[1]), 1;
  uint8_t pal[768];
  if (!ReadPicPal(h, &head, pal)) return fprintf(stderr, "picview: no palette\n"), 1;
  bool eight = false;
  for (uint8_t v : pal) eight |= v > 63;
  if (eight)
    for (uint8_t& v : pal) v >>= 2;
  auto load = [&](int n, std::vector<uint8_t>* pix, int* w, int* hh) {
    Img* img = LoadPicImg(h, &head, static_cast<int16_t>(n));
    if (!img) return false;
    *w = ImgW(img);
    *hh = ImgH(img);
    pix->assign(ImgPix(img), ImgPix(img) + static_cast<size_t>(*w) * *hh);
    FarFree(img);
    return true;
  };
  if (argc == 4 && !strchr(argv[3], '@') && strcmp(argv[3], "/") != 0) {
    std::vector<uint8_t> pix;
    int w = 0, hh = 0;
    if (!load(atoi(argv[3]), &pix, &w, &hh)) return fprintf(stderr, "picview: no picture %s\n", argv[3]), 1;
    return WritePalettedPng(out, pix.data(), w, hh, pal) ? 0 : 1;
  }
  std::vector<Screen> kept;
  Screen s;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "/") == 0) {
      kept.push_back(s);
      continue;
    }
    int n = 0, x = 0, y = 0;
    char t = 0;
    if (sscanf(argv[i], "%d@%d,%d%c", &n, &x, &y, &t) < 3) return Usage();
    std::vector<uint8_t> pix;
    int w = 0, hh = 0;
    if (!load(n, &pix, &w, &hh)) return fprintf(stderr, "picview: no picture %d\n", n), 1;
    for (int j = 0; j < hh; ++j)
      for (int k = 0; k < w; ++k) {
        const uint8_t c = pix[static_cast<size_t>(j) * w + k];
        if ((t == '~' && c == 255) || (t == '^' && c == 15) || x + k < 0 || x + k >= 320 || y + j < 0 || y + j >= 200)
          continue;
        s.pix[static_cast<size_t>(y + j) * 320 + x + k] = c;
      }
  }
  if (strcmp(argv[argc - 1], "/") != 0) kept.push_back(s);
  const int cols = kept.size() < 3 ? static_cast<int>(kept.size()) : 3;
  const int rows = (static_cast<int>(kept.size()) + cols - 1) / cols;
  const int W = cols * 322, H = rows * 202;
  std::vector<uint8_t> sheet(static_cast<size_t>(W) * H, 0);
  for (size_t k = 0; k < kept.size(); ++k) {
    const int ox = static_cast<int>(k % cols) * 322, oy = static_cast<int>(k / cols) * 202;
    for (int j = 0; j < 200; ++j)
      memcpy(&sheet[static_cast<size_t>(oy + j) * W + ox], &kept[k].pix[static_cast<size_t>(j) * 320], 320);
  }
  ClosePic(h, &head);
  return WritePalettedPng(out, sheet.data(), W, H, pal) ? 0 : 1;
}
