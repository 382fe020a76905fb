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
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/content/art/faces.h"
#include "tools/content/canvas.h"
#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/pic.h"
#include "tools/writers/srcline.h"
#include "tools/writers/tilebank.h"

namespace {

// What one list line asks for. w and h stay 0 when the line gives no size, and the draw function
// then gets those zeros. portrait and rect are filled for the two face kinds alone, and the
// rectangle uses the same coordinates as the portrait's fx and fy.
struct PicLine {
  std::string kind;
  int w = 0, h = 0;
  int portrait = -1;  // mouth, wholeface
  ArtRect rect;       // mouth, wholeface
};

// pics holds the explicit lines by picture number, and deflt serves the numbers that have neither
// a line nor a portrait picture. portraits is keyed by the number of the face picture, which is
// also how mouth and wholeface lines refer to it.
struct PicList {
  std::string file;  // the picture file it makes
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

// Calls fn(line) for each line of a source file that holds a word; stops
// at the first false.
template <typename Fn>
bool ForEachSourceLine(const std::string& path, Fn fn) {
  std::string text;
  if (!ReadBytesFile(path, &text)) return Fail(path, 0, "cannot read");
  SrcText src(text, path);
  for (SrcLine l; NextSrcLine(src, &l);)
    if (!fn(l)) return false;
  return true;
}

// Words from..from+n-1 of a line as ints; false when the line has other
// than `n` words there or one is no number.
bool Ints(const SrcLine& l, size_t from, std::initializer_list<int*> out) {
  // The count is checked first, so the loop cannot read past the end of the line. If a later word
  // is bad, the earlier targets have already been written.
  if (l.size() != from + out.size()) return false;
  for (int* v : out)
    if (!SrcInt(l[from++], -32768, 32767, v)) return false;
  return true;
}

// "<kind> [<w> <h>]" from word `at`.
bool ReadKindSize(const SrcLine& l, size_t at, PicLine* pl) {
  if (l.size() <= at) return false;
  pl->kind = l[at];
  return l.size() == at + 1 || Ints(l, at + 1, {&pl->w, &pl->h});
}

// Tries the keywords first and takes any other line as a picture number or range. Lines may come
// in any order, so the required ones are checked only after the whole list is read.
bool ReadList(const std::string& path, PicList& list) {
  const bool ok = ForEachSourceLine(path, [&](const SrcLine& l) {
    const int lineNo = l.No;
    const std::string& first = l[0];
    if (first == "file") {
      // The name is later joined to the output folder, so one with a slash is refused.
      if (l.size() != 2 || l[1].find('/') != std::string::npos) return Fail(path, lineNo, "bad file name");
      list.file = l[1];
      return true;
    }
    if (first == "key") {
      for (size_t k = 1; k < l.size(); ++k) {
        unsigned long b;
        if (!SrcHex(l[k], 0xFF, &b)) return Fail(path, lineNo, "the key is bytes in hex");
        // Bytes add up over several key lines: "key 01 02" and then "key 03" give a key of three
        // bytes.
        list.key.push_back(static_cast<uint8_t>(b));
      }
      return true;
    }
    if (first == "count") {
      if (l.size() != 2 || !SrcInt(l[1], 1, 32767, &list.count)) return Fail(path, lineNo, "bad count");
      return true;
    }
    if (first == "default") {
      if (!ReadKindSize(l, 1, &list.deflt)) return Fail(path, lineNo, "expected default <kind> [<w> <h>]");
      return true;
    }
    if (first == "portrait") {
      PortraitDesc p;
      if (!Ints(l, 1,
                {&p.face, &p.fx, &p.fy, &p.fw, &p.eye0, &p.eye1, &p.eye.x, &p.eye.y, &p.eye.w, &p.eye.h, &p.mouth0,
                 &p.mouth1, &p.mouth.x, &p.mouth.y, &p.mouth.w, &p.mouth.h}))
        return Fail(path, lineNo, "portrait needs 16 numbers");
      // A second portrait line for the same face number replaces the first.
      list.portraits[p.face] = p;
      return true;
    }
    long a, b;
    PicLine pl;
    if (l.size() < 2 || !SrcRange(first, 0, 32767, &a, &b)) return Fail(path, lineNo, "expected <n>[-<m>] <kind> ...");
    pl.kind = l[1];
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      if (!Ints(l, 2, {&pl.portrait, &pl.rect.x, &pl.rect.y, &pl.rect.w, &pl.rect.h}))
        return Fail(path, lineNo, "frame needs portrait x y w h");
    } else if (!ReadKindSize(l, 1, &pl)) {
      return Fail(path, lineNo, "expected <n>[-<m>] <kind> [<w> <h>]");
    }
    // Later lines win: after "0-9 x" and "5 y", picture 5 is of kind y and the others stay x.
    // Numbers at or above the count are kept here but never drawn.
    for (long n = a; n <= b; ++n) list.pics[static_cast<int>(n)] = pl;
    return true;
  });
  if (!ok) return false;
  if (list.file.empty()) return Fail(path, 0, "no file");
  if (list.key.empty()) return Fail(path, 0, "no key");
  // 0 can only mean that the line is missing, since a count line accepts nothing below 1.
  if (list.count == 0) return Fail(path, 0, "no count");
  return true;
}

// Fills 256 entries of three bytes each from the ramps. Entries that no ramp covers stay 0, and
// where ramps overlap the later one wins.
bool ReadPalette(const std::string& path, std::vector<uint8_t>& pal) {
  pal.assign(768, 0);
  return ForEachSourceLine(path, [&](const SrcLine& l) {
    int first, n, c[6];
    if (l[0] != "ramp" || !Ints(l, 1, {&first, &n, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]}) || first < 0 || n < 1 ||
        first + n > 256)
      return Fail(path, l.No, "expected ramp <first> <count> r g b r g b");
    for (int k = 0; k < n; ++k)
      for (int ch = 0; ch < 3; ++ch) {
        // Blends from the first colour to the last, both included. "ramp 16 5 0 0 0 60 40 20"
        // gives t = 0.5 at k = 2, so entry 18 becomes 30 20 10. A ramp of one entry takes the
        // first colour and avoids dividing by zero.
        const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0;
        pal[3 * (first + k) + ch] = static_cast<uint8_t>(std::lround(c[ch] + (c[3 + ch] - c[ch]) * t));
      }
    return true;
  });
}

// A line "bank <file> <w> <h> <count> <style>" of tiles.txt.
struct BankLine {
  std::string file, style;
  int w = 0, h = 0, n = 0;
};
bool ReadBankLine(const SrcLine& l, BankLine* b) {
  if (l.size() != 6 || l[0] != "bank") return false;
  b->file = l[1];
  b->style = l[5];
  // The product is taken in 64 bits because three factors of up to 65536 would overflow an int.
  // 256 tiles of 16 by 16 make exactly 65536 and pass; one more tile is refused.
  return SrcInt(l[2], 1, 65536, &b->w) && SrcInt(l[3], 1, 65536, &b->h) && SrcInt(l[4], 0, 65536, &b->n) &&
         int64_t{b->n} * b->w * b->h <= 65536;
}

// Renders every picture of a list: face pictures and their frames from the
// portrait lines, the rest by kind.
bool RenderList(const std::string& path, const PicList& list, std::vector<RleImage>& out) {
  out.assign(static_cast<size_t>(list.count), RleImage{});
  std::vector<bool> done(static_cast<size_t>(list.count), false);
  // The first picture drawn with what cannot show: the list is refused.
  std::string fault;
  // Stores a picture under its number and marks it done. Numbers outside the list are dropped
  // without an error. Only the first fault is kept, and drawing goes on until the end of
  // RenderList.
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
    // Drawn once and used three times: as the face picture itself and as the source of the eye1
    // and mouth1 frames.
    const Canvas rest = DrawFace(p, kEyesOpen, false);
    put(face, rest, "portrait");
    // Frame rectangles are placed like the face, so its corner is subtracted to get canvas
    // positions: with fx 100, an eye at x 130 is cut from column 30.
    auto cut = [&](const Canvas& from, const ArtRect& r) { return from.Cut(r.x - p.fx, r.y - p.fy, r.w, r.h); };
    // A width of 0 means that the portrait has no eye frames; the mouth below follows the same
    // rule.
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
    // An explicit line overrides a picture already made from a portrait, while the default does
    // not. This pass must therefore come after the portraits.
    if (done[static_cast<size_t>(n)] && it == list.pics.end()) continue;
    const PicLine& pl = it != list.pics.end() ? it->second : list.deflt;
    if (pl.kind == "mouth" || pl.kind == "wholeface") {
      auto pi = list.portraits.find(pl.portrait);
      if (pi == list.portraits.end()) return Fail(path, 0, "frame " + std::to_string(n) + " of an unknown portrait");
      const PortraitDesc& p = pi->second;
      const Canvas face = pl.kind == "mouth" ? DrawFace(p, kEyesOpen, true) : DrawFace(p, kEyesSmile, true);
      put(n, face.Cut(pl.rect.x - p.fx, pl.rect.y - p.fy, pl.rect.w, pl.rect.h), pl.kind);
    } else if (PicKindFn draw = FindPicKind(pl.kind)) {
      // The picture number is passed too, so one kind can draw a different picture for each number
      // of a range.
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
  // Checked before anything is drawn, so a clash stops the build before the earlier list's file is
  // overwritten.
  if (!made->insert(pl.file).second) return Fail(path, 0, pl.file + " is made by another list too");
  std::vector<RleImage> images;
  if (!RenderList(path, pl, images)) return false;
  PicFileDesc desc;
  desc.key = pl.key;
  desc.palette = pal;
  for (RleImage& im : images) {
    PicEntry e;
    // Moves the pixels instead of copying them; images is not used again. The order of the entries
    // is the picture number.
    e.img = std::move(im);
    desc.images.push_back(std::move(e));
  }
  const std::string outPath = outDir + "/" + pl.file;
  if (!WritePicFile(outPath, desc)) return Fail(outPath, 0, "cannot write (or a picture packs too large)");
  return true;
}

// Each bank is written as soon as its line is done, so an error further down leaves the earlier
// banks on disk. A list without a single bank counts as a failure.
bool BuildBanks(const std::string& path, const std::string& outDir) {
  int made = 0;
  const bool ok = ForEachSourceLine(path, [&](const SrcLine& l) {
    const int lineNo = l.No;
    BankLine bank;
    if (!ReadBankLine(l, &bank))
      return Fail(path, lineNo, "expected bank <file> <w> <h> <count> <style> (at most 65536 bytes of tiles)");
    const std::string& file = bank.file;
    const std::string& style = bank.style;
    const int w = bank.w, h = bank.h, n = bank.n;
    PicBankDesc desc;
    desc.w = static_cast<uint16_t>(w);
    desc.h = static_cast<uint16_t>(h);
    const TileStyleFn draw = FindTileStyle(style);
    // Looked up before the loop, so even a bank of 0 tiles needs a known style.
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

// The palette comes first because every picture file gets a copy of it. All names registered twice
// are reported before the build stops, and nothing has been written by then.
int BuildPictures(const std::string& source, const std::string& outDir) {
  std::vector<uint8_t> pal;
  if (!ReadPalette(source + "/palette.txt", pal)) return 1;
  for (const std::string& twice : ArtRegisteredTwice()) Fail("art", 0, "\"" + twice + "\" is registered twice");
  if (!ArtRegisteredTwice().empty()) return 1;
  // Every other list of the folder is a picture file's.
  std::vector<std::string> lists;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened gives an empty loop instead of an exception, so
  // ec has to be tested afterwards.
  for (const auto& e : std::filesystem::directory_iterator(source, ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".txt" && name != "palette.txt" && name != "tiles.txt") lists.push_back(name);
  }
  if (ec) return Fail(source, 0, "cannot list the folder"), 1;
  // A folder is listed in no fixed order. Sorting makes the build order, and the list blamed for a
  // shared file name, the same on every run.
  std::sort(lists.begin(), lists.end());
  std::set<std::string> made;
  for (const std::string& list : lists)
    if (!BuildPicFile(source + "/" + list, pal, outDir, &made)) return 1;
  if (!BuildBanks(source + "/tiles.txt", outDir)) return 1;
  return 0;
}

}  // namespace

// Reads only the count and ignores every other line, so a list with errors elsewhere still gives
// its number. The result is 0 when the file cannot be read or has no count line.
int PictureListCount(const std::string& list) {
  int count = 0;
  ForEachSourceLine(list, [&](const SrcLine& l) {
    if (l[0] == "count" && l.size() == 2) SrcInt(l[1], 1, 32767, &count);
    return true;
  });
  return count;
}

// Lines that are not valid bank lines are skipped, and the last one naming the file wins. 0 can
// mean an unknown bank, an unreadable list or a bank declared with 0 tiles.
int TileBankCount(const std::string& tiles, const std::string& file) {
  int count = 0;
  ForEachSourceLine(tiles, [&](const SrcLine& l) {
    BankLine b;
    if (ReadBankLine(l, &b) && b.file == file) count = b.n;
    return true;
  });
  return count;
}

CONTENT_KIND("pictures", BuildPictures);
