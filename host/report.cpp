// The window's report of a chain that ended with an exit code other than 0:
// its line, laid out in the window's own font on a picture of the game's
// size, so the window shows it as it shows the game.
#include <cstdio>
#include <cstring>

#include "host/frontend.h"
#include "platform/vga.h"

namespace {

constexpr int kW = kVgaW, kH = kVgaH, kGlyphW = 8, kGlyphH = 16;
constexpr uint32_t kBack = 0xFF101028, kEdge = 0xFF4848A0, kTitle = 0xFFFFFF55, kText = 0xFFFFFFFF, kCode = 0xFFC0C0C0,
                   kHint = 0xFF9090B8;
constexpr size_t kCols = 36;    // characters a row of the line
constexpr size_t kMaxRows = 7;  // rows of the line shown

void Fill(uint32_t* px, int x0, int y0, int w, int h, uint32_t c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (x >= 0 && x < kW && y >= 0 && y < kH) px[y * kW + x] = c;
}

void Text(uint32_t* px, int x, int y, const std::string& s, uint32_t c) {
  for (unsigned char ch : s) {
    const int g = ch >= 0x20 && ch <= 0x7E ? ch - 0x20 : '?' - 0x20;
    for (int r = 0; r < kGlyphH; ++r)
      for (int b = 0; b < kGlyphW; ++b)
        if (kReportFont[g][r] & (0x80 >> b) && x + b >= 0 && x + b < kW && y + r >= 0 && y + r < kH)
          px[(y + r) * kW + x + b] = c;
    x += kGlyphW;
  }
}

}  // namespace

std::string ChainEndLine(const MachineState& m, int exitCode) {
  char line[sizeof m.failLine];
  snprintf(line, sizeof line, "%s", m.failLine);
  if (line[0]) return line;
  char name[sizeof m.progName];
  snprintf(name, sizeof name, "%s", m.progName[0] ? m.progName : "the game");
  char out[128];
  if (exitCode > 128 && exitCode < 128 + 65) {
    const char* sig = strsignal(exitCode - 128);
    snprintf(out, sizeof out, "%s: ended by signal %d (%s)", name, exitCode - 128, sig ? sig : "?");
  } else {
    snprintf(out, sizeof out, "%s: ended with exit code %d", name, exitCode);
  }
  return out;
}

std::vector<std::string> WrapReportLine(const std::string& line, size_t cols) {
  std::vector<std::string> rows;
  if (cols == 0) return rows;
  std::string text;
  for (unsigned char ch : line) text += ch >= 0x20 && ch <= 0x7E ? static_cast<char>(ch) : '?';
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    size_t end = at + cols;
    size_t cut = end;
    if (end >= text.size()) {
      cut = text.size();
    } else {
      // The last blank that lets the row end inside its width, else a cut.
      cut = text.rfind(' ', end);
      if (cut == std::string::npos || cut <= at) cut = end;
    }
    std::string row = text.substr(at, cut - at);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    at = cut;
  }
  return rows;
}

void ReportPicture(const std::string& line, int exitCode, uint32_t* px) {
  Fill(px, 0, 0, kW, kH, kBack);
  // A frame two pixels in from the edge.
  Fill(px, 2, 2, kW - 4, 1, kEdge);
  Fill(px, 2, kH - 3, kW - 4, 1, kEdge);
  Fill(px, 2, 2, 1, kH - 4, kEdge);
  Fill(px, kW - 3, 2, 1, kH - 4, kEdge);
  Text(px, 16, 12, "The game stopped.", kTitle);
  std::vector<std::string> rows = WrapReportLine(line, kCols);
  if (rows.size() > kMaxRows) {
    rows.resize(kMaxRows);
    std::string& last = rows.back();
    if (last.size() > kCols - 3) last.resize(kCols - 3);
    last += "...";
  }
  int y = 40;
  for (const std::string& r : rows) {
    Text(px, 16, y, r, kText);
    y += kGlyphH;
  }
  char code[48];
  snprintf(code, sizeof code, "Exit code %d.", exitCode);
  Text(px, 16, y + 8, code, kCode);
  Text(px, 16, kH - 12 - kGlyphH, "Press a key to close the window.", kHint);
}
