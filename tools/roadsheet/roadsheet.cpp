// roadsheet: contact sheets of a run of the chain, one PNG a program.
//
//   roadsheet [--rows N] FONT OUT [LABEL:]RUN... [PROGRAM=NAME...]
//
// A RUN folder holds what one run of the chain left: scenes/, the pictures
// and scenes.log that MIREL_CAPTURE_SCENES wrote, and log/chain.log, the
// hand-over log (MIREL_CHAIN_LOG; a run without hand-overs may have none).
// The first program of every run is MIREL.bin. For every program of the
// runs, OUT/<PROGRAM>.png lays out all its pictures, run after run in the
// order given and in each run in the order they were shown, four to a row,
// each under a label: the run's label, when it has one, the hand-over that
// started the program (#0 for the first program) and the program's clock
// when the picture came up. A PROGRAM=NAME word (VUNA.bin=battle1) adds a
// name to a sheet's title and to its file name. With --rows N a sheet
// longer than N rows of pictures is cut into parts of N rows, written as
// <PROGRAM>-1.png, <PROGRAM>-2.png and so on, for viewers that cannot show a
// tall picture whole. FONT is the game's
// ASC8X14.FON, for the labels. Exit code 0 when every sheet was written, 1
// when a log, the font or a picture cannot be read or a sheet cannot be
// written, 2 on bad arguments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

enum : int { kCols = 4, kPicW = 320, kPicH = 200, kGap = 8, kLabelH = 16, kTitleH = 28 };

struct Pic {
  std::string file, label;
};

struct Sheet {
  int w, h;
  std::vector<uint8_t> rgb;
  Sheet(int w_, int h_) : w(w_), h(h_), rgb(static_cast<size_t>(w_) * h_ * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = 36;
      rgb[i + 1] = 36;
      rgb[i + 2] = 44;
    }
  }
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
};

std::string g_font;  // 256 glyphs of 14 bytes

void Text(Sheet& s, int x, int y, const std::string& text, int scale = 1) {
  for (unsigned char ch : text) {
    const size_t at = static_cast<size_t>(ch) * 14;
    for (int r = 0; r < 14 && at + r < g_font.size(); ++r)
      for (int b = 0; b < 8; ++b)
        if (static_cast<uint8_t>(g_font[at + r]) & (0x80 >> b))
          for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i) s.Set(x + b * scale + i, y + r * scale + j, 232, 232, 224);
    x += 8 * scale;
  }
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream f(path);
  for (std::string l; std::getline(f, l);) out.push_back(l);
  return out;
}

int Usage() {
  fprintf(stderr, "usage: roadsheet [--rows N] FONT OUT [LABEL:]RUN... [PROGRAM=NAME...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int partRows = 0;  // 0: a sheet in one piece
  if (argc > 2 && strcmp(argv[1], "--rows") == 0) {
    partRows = atoi(argv[2]);
    if (partRows < 1) return Usage();
    argc -= 2;
    argv += 2;
  }
  if (argc < 4) return Usage();
  const std::string out = argv[2];
  std::map<std::string, std::string> names;
  std::vector<std::string> runs;
  for (int i = 3; i < argc; ++i) {
    const char* eq = strchr(argv[i], '=');
    if (eq)
      names[std::string(argv[i], static_cast<size_t>(eq - argv[i]))] = eq + 1;
    else
      runs.push_back(argv[i]);
  }
  if (runs.empty()) return Usage();
  {
    std::ifstream f(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    g_font = ss.str();
    if (g_font.size() < 256 * 14) return fprintf(stderr, "roadsheet: %s is no 8 x 14 font\n", argv[1]), 1;
  }
  std::vector<std::string> order;  // the programs, as they first came up
  std::map<std::string, std::vector<Pic>> pics;
  std::map<std::string, int> starts;
  for (const std::string& run : runs) {
    const size_t colon = run.find(':');
    const std::string label = colon == std::string::npos ? "" : run.substr(0, colon) + " ";
    const std::string dir = colon == std::string::npos ? run : run.substr(colon + 1);
    // The program each hand-over started; start 0 is the first program.
    std::vector<std::string> programs = {"MIREL.bin"};
    for (const std::string& l : Lines(dir + "/log/chain.log")) programs.push_back(l.substr(0, l.find_first_of(" \t")));
    for (const std::string& p : programs) {
      if (!starts.count(p)) order.push_back(p);
      ++starts[p];
    }
    const std::vector<std::string> scenes = Lines(dir + "/scenes/scenes.log");
    if (scenes.empty()) return fprintf(stderr, "roadsheet: no pictures in %s/scenes\n", dir.c_str()), 1;
    for (const std::string& l : scenes) {
      int n, k;
      unsigned long long firstMs, shownMs;
      if (sscanf(l.c_str(), "%d %d %llu %llu", &n, &k, &firstMs, &shownMs) != 4 || n < 0 ||
          static_cast<size_t>(n) >= programs.size())
        return fprintf(stderr, "roadsheet: %s/scenes/scenes.log: bad line \"%s\"\n", dir.c_str(), l.c_str()), 1;
      char file[64], text[96];
      snprintf(file, sizeof file, "/scenes/%03d-%03d.png", n, k);
      snprintf(text, sizeof text, "%s#%d %llu.%llu s", label.c_str(), n, shownMs / 1000, shownMs % 1000 / 100);
      pics[programs[static_cast<size_t>(n)]].push_back(Pic{dir + file, text});
    }
  }
  int written = 0;
  for (const std::string& prog : order) {
    const std::vector<Pic>& all = pics[prog];
    const std::string base = prog.substr(0, prog.find('.'));
    const std::string name = names.count(prog) ? names[prog] : "";
    const int allRows = (static_cast<int>(all.size()) + kCols - 1) / kCols;
    const int per = partRows > 0 ? partRows : std::max(allRows, 1);
    const int parts = std::max(1, (allRows + per - 1) / per);
    for (int part = 0; part < parts; ++part) {
      const size_t from = static_cast<size_t>(part) * per * kCols;
      const std::vector<Pic> list(all.begin() + static_cast<long>(std::min(from, all.size())),
                                  all.begin() + static_cast<long>(std::min(from + per * kCols, all.size())));
      const int rows = (static_cast<int>(list.size()) + kCols - 1) / kCols;
      Sheet s(kGap + kCols * (kPicW + kGap), kTitleH + std::max(rows, 1) * (kLabelH + kPicH + kGap) + kGap);
      char title[200];
      snprintf(title, sizeof title, "%s%s%s: %d start%s, %zu picture%s", prog.c_str(), name.empty() ? "" : " ",
               name.c_str(), starts[prog], starts[prog] == 1 ? "" : "s", all.size(), all.size() == 1 ? "" : "s");
      std::string t = title;
      if (parts > 1) t += ", part " + std::to_string(part + 1) + " of " + std::to_string(parts);
      Text(s, kGap, 6, t);
      for (size_t i = 0; i < list.size(); ++i) {
        const int x0 = kGap + static_cast<int>(i % kCols) * (kPicW + kGap);
        const int y0 = kTitleH + static_cast<int>(i / kCols) * (kLabelH + kPicH + kGap);
        Text(s, x0, y0, list[i].label);
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (!ReadRgbPng(list[i].file, &rgb, &w, &h) || w != kPicW || h != kPicH)
          return fprintf(stderr, "roadsheet: cannot read %s\n", list[i].file.c_str()), 1;
        for (int y = 0; y < kPicH; ++y)
          for (int x = 0; x < kPicW; ++x) {
            const uint8_t* c = &rgb[(static_cast<size_t>(y) * kPicW + x) * 3];
            s.Set(x0 + x, y0 + kLabelH + y, c[0], c[1], c[2]);
          }
      }
      std::string path = out + "/" + base + (name.empty() ? "" : "-" + name);
      if (parts > 1) path += "-" + std::to_string(part + 1);
      path += ".png";
      if (!WriteRgbPng(path, s.rgb.data(), s.w, s.h))
        return fprintf(stderr, "roadsheet: cannot write %s\n", path.c_str()), 1;
      ++written;
    }
  }
  printf("roadsheet: %d sheets in %s\n", written, out.c_str());
  return 0;
}
