// Content kind "pictures": every picture file and tile bank from the lists
// in content/pictures/ (palette.txt, tiles.txt for the banks, and one list
// for each picture file). This file reads the lists and writes the files;
// the pictures themselves are drawn by the art of tools/content/art/,
// found by the kind and style names it registers (tools/content/canvas.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/art/faces.h"
#include "tools/content/canvas.h"
#include "tools/content/contentc.h"
#include "tools/writers/pic.h"
#include "tools/writers/tilebank.h"

namespace {

struct PicLine {
  std::string kind;
  int w = 0, h = 0;
  int portrait = -1;   // mouth, wholeface
  ArtRect rect;           // mouth, wholeface
};

struct PicList {
  std::string file;   // the picture file it makes
  std::vector<uint8_t> key;
  int count = 0;
  PicLine deflt;
  std::map<int, PicLine> pics;
  std::map<int, PortraitDesc> portraits;
};

bool Fail(const std::string& file, int line, const std::string& what) {
  fprintf(stderr, "pictures: %s:%d: %s\n", file.c_str(), line, what.c_str());
  return false;
}

// Calls fn(words, line number) for each line of a source file with a '#'
// comment cut off and at least one word on it; stops at the first false.
template <typename Fn>
bool ForEachSourceLine(const std::string& path, Fn fn) {
  std::ifstream in(path);
  if (!in) return Fail(path, 0, "cannot read");
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream ls(text);
    std::string first;
    if (!(ls >> first)) continue;
    if (!fn(first, ls, lineNo)) return false;
  }
  return true;
}

bool ReadList(const std::string& path, PicList& list) {
  const bool ok = ForEachSourceLine(path, [&](const std::string& first, std::istringstream& ls, int lineNo) {
    if (first == "file") {
      if (!(ls >> list.file) || list.file.find('/') != std::string::npos) return Fail(path, lineNo, "bad file name");
      return true;
    }
    if (first == "key") {
      std::string b;
      while (ls >> b) list.key.push_back(static_cast<uint8_t>(strtoul(b.c_str(), nullptr, 16)));
      return true;
    }
    if (first == "count") {
      if (!(ls >> list.count) || list.count < 1 || list.count > 32767) return Fail(path, lineNo, "bad count");
      return true;
    }
    if (first == "default") {
      ls >> list.deflt.kind >> list.deflt.w >> list.deflt.h;
      return true;
    }
    if (first == "portrait") {
      PortraitDesc p;
      if (!(ls >> p.face >> p.fx >> p.fy >> p.fw >> p.eye0 >> p.eye1 >> p.eye.x >> p.eye.y >> p.eye.w >> p.eye.h >>
            p.mouth0 >> p.mouth1 >> p.mouth.x >> p.mouth.y >> p.mouth.w >> p.mouth.h))
        return Fail(path, lineNo, "portrait needs 16 numbers");
      list.portraits[p.face] = p;
      return true;
    }
    int a = 0, b = 0;
    const size_t dash = first.find('-');
    a = atoi(first.c_str());
    b = dash == std::string::npos ? a : atoi(first.c_str() + dash + 1);
    PicLine pl;
    if (!(ls >> pl.kind) || b < a) return Fail(path, lineNo, "expected <n>[-<m>] <kind> ...");
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      if (!(ls >> pl.portrait >> pl.rect.x >> pl.rect.y >> pl.rect.w >> pl.rect.h))
        return Fail(path, lineNo, "frame needs portrait x y w h");
    } else {
      ls >> pl.w >> pl.h;
    }
    for (int n = a; n <= b; ++n) list.pics[n] = pl;
    return true;
  });
  if (!ok) return false;
  if (list.file.empty()) return Fail(path, 0, "no file");
  if (list.key.empty()) return Fail(path, 0, "no key");
  if (list.count == 0) return Fail(path, 0, "no count");
  return true;
}

bool ReadPalette(const std::string& path, std::vector<uint8_t>& pal) {
  pal.assign(768, 0);
  return ForEachSourceLine(path, [&](const std::string& word, std::istringstream& ls, int lineNo) {
    int first, n, c[6];
    if (word != "ramp" || !(ls >> first >> n >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> c[5]) || first < 0 || n < 1 ||
        first + n > 256)
      return Fail(path, lineNo, "expected ramp <first> <count> r g b r g b");
    for (int k = 0; k < n; ++k)
      for (int ch = 0; ch < 3; ++ch) {
        const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0;
        pal[3 * (first + k) + ch] = static_cast<uint8_t>(std::lround(c[ch] + (c[3 + ch] - c[ch]) * t));
      }
    return true;
  });
}

// Renders every picture of a list: face pictures and their frames from the
// portrait lines, the rest by kind.
bool RenderList(const std::string& path, const PicList& list, std::vector<RleImage>& out) {
  out.assign(static_cast<size_t>(list.count), RleImage{});
  std::vector<bool> done(static_cast<size_t>(list.count), false);
  // The first picture drawn with what cannot show: the list is refused.
  std::string fault;
  auto put = [&](int n, const Canvas& c, const std::string& kind) {
    if (n < 0 || n >= list.count) return;
    if (fault.empty()) fault = DrawnFault(c, list.file + " picture " + std::to_string(n) + " (" + kind + ")");
    out[static_cast<size_t>(n)] = c.Image();
    done[static_cast<size_t>(n)] = true;
  };
  for (const auto& entry : list.portraits) {
    // Named, not bound: clang 14 lets no lambda capture a structured binding.
    const int face = entry.first;
    const PortraitDesc& p = entry.second;
    const Canvas rest = DrawFace(p, kEyesOpen, false);
    put(face, rest, "portrait");
    auto cut = [&](const Canvas& from, const ArtRect& r) { return from.Cut(r.x - p.fx, r.y - p.fy, r.w, r.h); };
    if (p.eye.w) {
      put(p.eye0, cut(DrawFace(p, kEyesShut, false), p.eye), "portrait");
      put(p.eye1, cut(rest, p.eye), "portrait");
    }
    if (p.mouth.w) {
      put(p.mouth0, cut(DrawFace(p, kEyesOpen, true), p.mouth), "portrait");
      put(p.mouth1, cut(rest, p.mouth), "portrait");
    }
  }
  for (int n = 0; n < list.count; ++n) {
    auto it = list.pics.find(n);
    if (done[static_cast<size_t>(n)] && it == list.pics.end()) continue;
    const PicLine& pl = it != list.pics.end() ? it->second : list.deflt;
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      auto pi = list.portraits.find(pl.portrait);
      if (pi == list.portraits.end()) return Fail(path, 0, "frame " + std::to_string(n) + " of an unknown portrait");
      const PortraitDesc& p = pi->second;
      const Canvas face = pl.kind == "mouth" ? DrawFace(p, kEyesOpen, true) : DrawFace(p, kEyesSmile, true);
      put(n, face.Cut(pl.rect.x - p.fx, pl.rect.y - p.fy, pl.rect.w, pl.rect.h), pl.kind);
    } else if (PicKindFn draw = FindPicKind(pl.kind)) {
      put(n, draw(n, pl.w, pl.h), pl.kind);
    } else {
      return Fail(path, 0, "unknown kind " + pl.kind);
    }
  }
  if (!fault.empty()) return Fail(path, 0, fault);
  return true;
}

// Builds the picture file of one list; `made` holds the files built so far,
// so that two lists never write the same file.
bool BuildPicFile(const std::string& path, const std::vector<uint8_t>& pal, const std::string& outDir,
                  std::set<std::string>* made) {
  PicList pl;
  if (!ReadList(path, pl)) return false;
  if (!made->insert(pl.file).second) return Fail(path, 0, pl.file + " is made by another list too");
  std::vector<RleImage> images;
  if (!RenderList(path, pl, images)) return false;
  PicFileDesc desc;
  desc.key = pl.key;
  desc.palette = pal;
  for (RleImage& im : images) {
    PicEntry e;
    e.img = std::move(im);
    desc.images.push_back(std::move(e));
  }
  const std::string outPath = outDir + "/" + pl.file;
  if (!WritePicFile(outPath, desc)) return Fail(outPath, 0, "cannot write (or a picture packs too large)");
  return true;
}

bool BuildBanks(const std::string& path, const std::string& outDir) {
  int made = 0;
  const bool ok = ForEachSourceLine(path, [&](const std::string& word, std::istringstream& ls, int lineNo) {
    std::string file, style;
    int w, h, n;
    if (word != "bank" || !(ls >> file >> w >> h >> n >> style) || w < 1 || h < 1 || n < 0 || n * w * h > 65536)
      return Fail(path, lineNo, "expected bank <file> <w> <h> <count> <style> (at most 65536 bytes of tiles)");
    PicBankDesc desc;
    desc.w = static_cast<uint16_t>(w);
    desc.h = static_cast<uint16_t>(h);
    const TileStyleFn draw = FindTileStyle(style);
    if (!draw) return Fail(path, lineNo, "unknown style " + style);
    for (int id = 0; id < n; ++id) {
      const Canvas t = draw(id, w, h);
      const std::string fault = DrawnFault(t, file + " tile " + std::to_string(id) + " (" + style + ")");
      if (!fault.empty()) return Fail(path, lineNo, fault);
      desc.ids.push_back(static_cast<int16_t>(id));
      desc.tiles.emplace_back(t.pix.begin(), t.pix.end());
    }
    if (!WriteTileBank(outDir + "/" + file, desc)) return Fail(outDir + "/" + file, 0, "cannot write");
    ++made;
    return true;
  });
  return ok && made > 0;
}

int BuildPictures(const std::string& source, const std::string& outDir) {
  std::vector<uint8_t> pal;
  if (!ReadPalette(source + "/palette.txt", pal)) return 1;
  for (const std::string& twice : ArtRegisteredTwice()) Fail("art", 0, "\"" + twice + "\" is registered twice");
  if (!ArtRegisteredTwice().empty()) return 1;
  // Every other list of the folder is a picture file's.
  std::vector<std::string> lists;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(source, ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".txt" && name != "palette.txt" && name != "tiles.txt") lists.push_back(name);
  }
  if (ec) return Fail(source, 0, "cannot list the folder"), 1;
  std::sort(lists.begin(), lists.end());
  std::set<std::string> made;
  for (const std::string& list : lists)
    if (!BuildPicFile(source + "/" + list, pal, outDir, &made)) return 1;
  if (!BuildBanks(source + "/tiles.txt", outDir)) return 1;
  return 0;
}

}  // namespace

CONTENT_KIND("pictures", BuildPictures);
