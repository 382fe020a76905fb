// Content kind "dialogue": MIREL.DLG from the *.dlg sources of a folder (in
// name order), through the checked Big5 table, and MIREL.DRA beside it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/contentc.h"
#include "tools/writers/dlg.h"
#include "tools/writers/dra.h"

namespace {

enum : uint32_t { kDlgKeySeed = 0x4D49524Cu, kDraKeySeed = 0x44524121u };
enum : uint16_t { kDlgKeyLen = 13, kDraKeyLen = 9 };

// Records whose lines are drawn as text at fixed places rather than as
// captions, and the bytes a line of them holds from its first line on: the
// show's pages (a 112-pixel box), the finale's text and the title after the
// name roll.
struct LineWidth {
  uint16_t Rec, FirstLine;
  size_t MaxBytes;
};
constexpr LineWidth kLineWidths[] = {{0, 0, 14}, {58, 0, 29}, {59, 0, 25}};

// Records read in vertical columns: the introduction's scroll, two pages of
// eleven rows (321 and 209 pixels wide: 20 and 13 columns of 16 pixels)
// that a window four columns wide runs over from the right end of the text
// to its left. Their source lines are natural lines of the story.
struct ColumnRec {
  uint16_t Rec;
  int Rows;
  std::vector<int> PageCols;
};
const ColumnRec kColumnRecs[] = {{1, 11, {20, 13}}};

bool LayOutColumnRecs(std::map<uint16_t, DlgSourceRec>* src) {
  for (const ColumnRec& c : kColumnRecs) {
    auto it = src->find(c.Rec);
    if (it == src->end()) continue;
    std::vector<std::string> lines, rows;
    for (const DlgSourceLine& l : it->second.Lines) lines.push_back(l.Big5);
    std::string error;
    if (!LayOutColumns(lines, c.Rows, c.PageCols, &rows, &error)) {
      fprintf(stderr, "dialogue: record %u, read in columns: %s\n", c.Rec, error.c_str());
      return false;
    }
    it->second.Lines.clear();
    for (const std::string& r : rows) {
      DlgSourceLine l;
      l.Big5 = r;
      it->second.Lines.push_back(l);
    }
  }
  return true;
}

bool LinesFit(const std::map<uint16_t, DlgSourceRec>& src) {
  for (const LineWidth& w : kLineWidths) {
    auto it = src.find(w.Rec);
    if (it == src.end()) continue;
    const std::vector<DlgSourceLine>& lines = it->second.Lines;
    for (size_t i = w.FirstLine; i < lines.size(); ++i) {
      if (lines[i].Big5.size() <= w.MaxBytes) continue;
      fprintf(stderr, "dialogue: record %u line %zu holds %zu bytes; from line %u on it holds at most %zu\n", w.Rec, i,
              lines[i].Big5.size(), w.FirstLine, w.MaxBytes);
      return false;
    }
  }
  return true;
}

int BuildDialogue(const std::string& source, const std::string& outDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(source, ec))
    if (e.is_regular_file() && e.path().extension() == ".dlg") files.push_back(e.path());
  if (ec || files.empty()) {
    fprintf(stderr, "dialogue: no .dlg sources in %s\n", source.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  std::map<uint16_t, DlgSourceRec> src;
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    if (!in || !ParseDlgSource(ss.str(), p.filename().string(), &src, &error)) {
      fprintf(stderr, "dialogue: %s\n", error.empty() ? p.string().c_str() : error.c_str());
      return 1;
    }
  }
  if (!LinesFit(src) || !LayOutColumnRecs(&src)) return 1;
  std::map<uint16_t, DlgRawRec> recs;
  if (!DlgRecordsFromSource(src, &recs) ||
      !WriteDlgFile(outDir + "/MIREL.DLG", recs, MakeDemoKey(kDlgKeySeed, kDlgKeyLen))) {
    fprintf(stderr, "dialogue: cannot write %s/MIREL.DLG\n", outDir.c_str());
    return 1;
  }
  // MIREL.DRA: one labelled record per dialogue record, read by no program.
  std::map<uint16_t, std::string> dra;
  for (const auto& [n, rec] : src) dra[n] = MakeDraRec(n, "DLG " + std::to_string(n));
  if (!WriteDraFile(outDir + "/MIREL.DRA", dra, MakeDemoKey(kDraKeySeed, kDraKeyLen))) {
    fprintf(stderr, "dialogue: cannot write %s/MIREL.DRA\n", outDir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("dialogue", BuildDialogue);
