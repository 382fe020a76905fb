/*
 * Turns the text sources of the sites and of the hero's animations into the structures that the
 * file writers take. A folder's files are parsed one by one into SiteSrc values, in which cell
 * links still hold event names; BuildSiteFiles then numbers the events over all sites and resolves
 * those names. SiteEventIndex adds to the FirstEvt set there, so it gives record numbers only
 * after that step, while KeysStartState needs no more than parsed values. Both parsers take their
 * lines from NextSrcLine and stop at the first fault, with its place in *err.
 */
#include "tools/writers/sitesrc.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>

#include "tools/writers/big5.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/srcline.h"

namespace {

// 'a' gives 10 and 'z' 35; anything else, capitals included, gives -1, which the caller reports.
int TileOfChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 + c - 'a';
  return -1;
}

// The words are repeated in the message for an unknown type in ParseSiteSource, so a new type has
// to be added in both places.
const std::map<std::string, int16_t>& EventTypes() {
  static const std::map<std::string, int16_t> t = {
      {"stop", 0}, {"stoponce", 1}, {"items", 2}, {"decor", 3}, {"once", 4}};
  return t;
}

}  // namespace

bool ParseMoveCode(const std::string& word, uint16_t* code) {
  // The number needs at least one character after the letter; this also keeps word[0] valid for an
  // empty word.
  if (word.size() < 2) return false;
  int shift;
  switch (word[0]) {
    case 'L': shift = 0; break;
    case 'R': shift = 4; break;
    case 'U': shift = 8; break;
    case 'D': shift = 12; break;
    default: return false;
  }
  long n;
  // The lower bound of 1 means a parsed code is never zero, and the upper one keeps it inside its
  // four bits: "R15" is 15 << 4 = 0x00F0. On false, *code is left as it was.
  if (!SrcInt(word.substr(1), 1, 15, &n)) return false;
  *code = static_cast<uint16_t>(n << shift);
  return true;
}

// Reads the lines as a small state machine: inside a block, lines go to that block's branch until
// "end", outside one the first word picks the branch. Names in links and key lists are stored
// unchecked, so an "at" line may come before its event. On false, *site holds what was read up to
// the fault.
bool ParseSiteSource(const std::string& text, const std::string& file, SiteSrc* site, std::string* err) {
  *site = SiteSrc{};
  site->File = file;
  // Grid rows are translated as they are read, so a character must be in the legend before the
  // "moves" block that uses it.
  std::map<char, uint16_t> legend;
  enum class Block { kNone, kLegend, kMoves, kTiles, kEvent } block = Block::kNone;
  int blockRow = 0;
  SrcText src(text, file);
  SrcLine l;
  auto fail = [&](const std::string& msg) { return SrcFail(l, msg, err); };
  while (NextSrcLine(src, &l)) {
    // Kept with events, links and key lists, so that BuildSiteFiles can still name the line when a
    // fault shows up only there.
    const int lineNo = l.No;
    // A text box's text is kept whole; elsewhere '#' starts a comment.
    const std::vector<std::string> w = l[0] == "box" ? SrcWords(l.Text) : l.W;
    if (block == Block::kLegend) {
      if (w[0] == "end") {
        block = Block::kNone;
        continue;
      }
      if (w[0].size() != 1) return fail("a legend line starts with one grid character");
      uint16_t word = 0;
      for (size_t k = 1; k < w.size(); ++k) {
        uint16_t c;
        // A "-" adds no code, so a line such as "x -" makes x a legal grid character with the word
        // 0.
        if (w[k] == "-") continue;
        if (!ParseMoveCode(w[k], &c)) return fail("not a move code: " + w[k]);
        // A parsed code has just one nibble set, so this finds which key it belongs to. "R15 L15"
        // joins to 0x00FF, while "R15 R2" meets the same nibble twice and is refused.
        const uint16_t nibble = c & 0x000F ? 0x000F : c & 0x00F0 ? 0x00F0 : c & 0x0F00 ? 0x0F00 : 0xF000;
        if (word & nibble) return fail("two codes for one key: " + w[k]);
        word |= c;
      }
      // A character given again replaces its earlier word.
      legend[w[0][0]] = word;
      continue;
    }
    if (block == Block::kMoves || block == Block::kTiles) {
      if (w[0] == "end") {
        if (blockRow != 11) return fail("a grid has 11 rows");
        block = Block::kNone;
        continue;
      }
      if (w.size() != 1 || w[0].size() != 21) return fail("a grid row is 21 characters");
      // Without this check a twelfth row would index past the 11 * 21 cells of the grid.
      if (blockRow >= 11) return fail("a grid has 11 rows");
      for (int c = 0; c < 21; ++c) {
        const char ch = w[0][static_cast<size_t>(c)];
        // Cells are stored row by row: row 5, column 4 is cell 21 * 5 + 4 = 109.
        GrdCell& cell = site->Grd.Cells[static_cast<size_t>(21 * blockRow + c)];
        if (block == Block::kMoves) {
          // A '.' leaves the cell's value alone, here and for tiles, so the default stays.
          if (ch == '.') continue;
          auto it = legend.find(ch);
          if (it == legend.end()) return fail(std::string("grid character not in the legend: ") + ch);
          cell.Mov = it->second;
        } else if (ch != '.') {
          const int t = TileOfChar(ch);
          if (t < 0) return fail(std::string("not a tile character: ") + ch);
          cell.Tile = static_cast<int16_t>(t);
        }
      }
      ++blockRow;
      continue;
    }
    if (block == Block::kEvent) {
      // The "event" line appends its entry before it opens the block, so back() is the event being
      // read.
      EgmEvent& e = site->Events.back().Evt;
      if (w[0] == "end") {
        block = Block::kNone;
      } else if (w[0] == "flag" && w.size() == 2) {
        if (!SrcInt16(w[1], &e.FlagNo)) return fail("bad flag");
      } else if (w[0] == "type" && w.size() == 2) {
        auto it = EventTypes().find(w[1]);
        if (it == EventTypes().end()) return fail("event types: stop, stoponce, items, decor, once");
        e.Type = it->second;
      } else if (w[0] == "battle" && w.size() == 2) {
        if (!SrcInt16(w[1], &e.Battle)) return fail("bad battle");
      } else if (w[0] == "view" && w.size() == 2) {
        if (!SrcInt16(w[1], &e.View)) return fail("bad view");
      } else if (w[0] == "frame" && w.size() == 12) {
        int16_t v[11];
        for (int k = 0; k < 11; ++k)
          if (!SrcInt16(w[static_cast<size_t>(k + 1)], &v[k])) return fail("a frame is 11 numbers");
        e.Frames.push_back(EgmFrame{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]});
      } else if (w[0] == "box" && w.size() >= 6) {
        EgmBox b;
        if (!SrcInt16(w[1], &b.X) || !SrcInt16(w[2], &b.Y) || !SrcInt16(w[3], &b.Cols) || !SrcInt16(w[4], &b.Rows))
          return fail("box X Y COLS ROWS TEXT");
        char32_t bad = 0;
        // The first five words are "box" and its four numbers; the rest is taken from the uncut
        // line, so a '#' in the text survives.
        if (!Utf8ToBig5(l.RestAsWritten(5), &b.Text, &bad))
          return fail("text with a character that has no Big5 code: U+" + std::to_string(bad));
        e.Boxes.push_back(b);
      } else if (w[0] == "item" && w.size() == 6) {
        EgmItem it;
        if (!SrcInt16(w[1], &it.Pic) || !SrcInt16(w[2], &it.BigPic) || !SrcInt16(w[3], &it.Type) ||
            !SrcInt16(w[4], &it.HpGain) || !SrcInt16(w[5], &it.GaugeGain))
          return fail("item PIC BIGPIC TYPE HP GAUGE");
        e.Items.push_back(it);
      } else {
        return fail("unknown event line: " + w[0]);
      }
      continue;
    }
    long v;
    const std::string& k = w[0];
    if (k == "site" && w.size() == 2 && SrcInt(w[1], 0, 32767, &v)) {
      site->Site = static_cast<int16_t>(v);
    } else if (k == "location" && w.size() == 2 && SrcInt(w[1], 0, 124, &v)) {
      site->Location = static_cast<int16_t>(v);
    } else if (k == "picture" && w.size() == 2 && SrcInt(w[1], 0, 65535, &v)) {
      site->Picture = static_cast<uint16_t>(v);
    } else if (k == "theme" && w.size() == 2) {
      site->Theme = w[1];
    } else if (k == "period" && w.size() == 2 && SrcInt(w[1], 0, 255, &v)) {
      site->Period = static_cast<uint8_t>(v);
    } else if (k == "walk" && w.size() >= 2) {
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "battle")
          site->WalkBattle = true;
        else if (w[i] == "story")
          site->WalkStory = true;
        else
          return fail("walk battle and/or story");
      }
    } else if (k == "legend" && w.size() == 1) {
      block = Block::kLegend;
    } else if ((k == "moves" || k == "tiles") && w.size() == 1) {
      block = k == "moves" ? Block::kMoves : Block::kTiles;
      blockRow = 0;
    } else if (k == "entry" && w.size() == 5) {
      long i, c, r;
      uint16_t code;
      if (!SrcInt(w[1], 0, 100, &i) || !SrcInt(w[2], -32768, 32767, &c) || !SrcInt(w[3], -32768, 32767, &r) ||
          !ParseMoveCode(w[4], &code))
        return fail("entry I C R CODE");
      // The number is not stored; it must equal the count so far, which makes it the index in
      // Entries.
      if (static_cast<size_t>(i) != site->Grd.Entries.size()) return fail("entries are numbered from 0 in order");
      site->Grd.Entries.push_back(GrdEntry{static_cast<int16_t>(c), static_cast<int16_t>(r), code, {0, 0}});
    } else if (k == "event" && w.size() == 2) {
      for (const SiteSrcEvent& e : site->Events)
        if (e.Name == w[1]) return fail("event named twice: " + w[1]);
      site->Events.push_back(SiteSrcEvent{w[1], EgmEvent{}, lineNo});
      block = Block::kEvent;
    } else if (k == "at" && w.size() == 5 && (w[3] == "a" || w[3] == "b")) {
      long c, r;
      // These bounds keep 21 * Row + Col within the grid when BuildSiteFiles uses it as an index.
      if (!SrcInt(w[1], 0, 20, &c) || !SrcInt(w[2], 0, 10, &r)) return fail("at C R a|b NAME, inside the grid");
      site->Links.push_back(SiteSrcLink{static_cast<int16_t>(c), static_cast<int16_t>(r), w[3] == "b", w[4], lineNo});
    } else if (k == "set") {
      for (size_t i = 1; i < w.size(); ++i) {
        int16_t f;
        if (!SrcInt16(w[i], &f)) return fail("set FLAG ...");
        site->Flags.push_back(f);
      }
    } else if (k == "keys") {
      SiteSrcKeys keys;
      keys.Line = lineNo;
      size_t i = 1;
      long n;
      if (w.size() < 4 || !SrcInt(w[1], 0, 32767, &n)) return fail("keys K START : KEY ... -> END");
      keys.List = static_cast<int16_t>(n);
      // From here i is the next word to read, and each optional part moves it on by the words it
      // took.
      i = 2;
      if (w[i] == "entry" && i + 1 < w.size() && SrcInt(w[i + 1], 0, 100, &n)) {
        keys.Entry = static_cast<int16_t>(n);
        i += 2;
      } else if (w[i] == "cell" && i + 3 < w.size()) {
        long c, r;
        if (!SrcInt(w[i + 1], -32768, 32767, &c) || !SrcInt(w[i + 2], -32768, 32767, &r) ||
            !ParseMoveCode(w[i + 3], &keys.Facing))
          return fail("cell C R CODE");
        keys.FromEntry = false;
        keys.X = static_cast<int16_t>(c);
        keys.Y = static_cast<int16_t>(r);
        i += 4;
      } else {
        return fail("a key list starts at \"entry I\" or \"cell C R CODE\"");
      }
      if (i + 1 < w.size() && w[i] == "set") {
        if (!SrcIntList(w[i + 1], ',', -32768, 32767, &keys.Flags)) return fail("set F,F");
        i += 2;
      }
      if (i >= w.size() || w[i] != ":") return fail("':' before the keys");
      for (++i; i < w.size() && w[i] != "->"; ++i) {
        // Unlike in a legend, "-" is not skipped here: it puts a key code of its own in the list.
        static const std::map<std::string, uint16_t> kKeys = {
            {"L", 0x4B00}, {"R", 0x4D00}, {"U", 0x4800}, {"D", 0x5000}, {"-", 0x1C0D}};
        auto it = kKeys.find(w[i]);
        if (it == kKeys.end()) return fail("keys are L R U D or -: " + w[i]);
        keys.Keys.push_back(it->second);
      }
      // i stands on "->", or at w.size() if there was none, and then neither sum matches. In "keys
      // 4 entry 0 set 691,3 : R R - R R -> foe" it is 12 of 14 words, so one END follows.
      if (i + 2 != w.size() && i + 3 != w.size())
        return fail("the list ends with \"-> END\" or \"-> BATTLE-END STORY-END\" (an event or exit)");
      keys.Ends = w[i + 1];
      // With a single END, both walks end at the same place.
      keys.StoryEnds = i + 3 == w.size() ? w[i + 2] : w[i + 1];
      site->Keys.push_back(keys);
    } else {
      return fail("unknown line: " + k);
    }
  }
  // An unclosed block is reported at the last line of the text, where its "end" was still awaited.
  l.No = src.No;
  if (block != Block::kNone) return fail("a block without its \"end\"");
  l.No = 0;
  if (site->Site < 0) return fail("no \"site\" line");
  // Must come after the check of Site, which could otherwise pass its own -1 on as the default.
  if (site->Location < 0) site->Location = site->Site;
  if (site->Grd.Entries.empty()) return fail("a site needs an entry point");
  if (!site->WalkBattle && !site->WalkStory && !site->Keys.empty()) return fail("no \"walk\" line");
  // Copied once all lines are read, since "period" and "picture" may stand anywhere outside a
  // block.
  site->Grd.StepPeriod = site->Period;
  site->Grd.SitePic = site->Picture;
  return true;
}

bool ParseHeroSource(const std::string& text, std::vector<DamAniEntry>* anis, std::vector<DamAniFrame>* frames,
                     std::string* err, const std::string& file) {
  anis->assign(27, DamAniEntry{});
  frames->clear();
  // Frames are collected per animation first, so the lines may come in any order while the output
  // is laid out by animation number.
  std::vector<std::vector<DamAniFrame>> per(27);
  std::vector<bool> seen(27, false);
  SrcText src(text, file);
  for (SrcLine w; NextSrcLine(src, &w);) {
    long n;
    // Asking for three words guarantees that a seen animation has at least one frame.
    if (w[0] != "ani" || w.size() < 3 || !SrcInt(w[1], 0, 26, &n) || seen[static_cast<size_t>(n)])
      return SrcFail(w, "ani N SPRITE[:DX,DY] ..., each animation once", err);
    seen[static_cast<size_t>(n)] = true;
    for (size_t k = 2; k < w.size(); ++k) {
      DamAniFrame f;
      const std::string& s = w[k];
      const size_t colon = s.find(':');
      // Without a colon, find gives npos and substr takes the whole word; the frame then keeps its
      // initial offsets.
      if (!SrcInt16(s.substr(0, colon), &f.Sprite)) return SrcFail(w, "bad sprite " + s, err);
      std::vector<int16_t> ofs;
      if (colon != std::string::npos) {
        if (!SrcIntList(s.substr(colon + 1), ',', -32768, 32767, &ofs) || ofs.size() != 2)
          return SrcFail(w, "offsets are SPRITE:DX,DY", err);
        f.Dx = ofs[0];
        f.Dy = ofs[1];
      }
      per[static_cast<size_t>(n)].push_back(f);
    }
  }
  for (int a = 0; a < 27; ++a) {
    if (!seen[static_cast<size_t>(a)]) {
      *err = file + ": animation " + std::to_string(a) + " has no frames";
      return false;
    }
    (*anis)[static_cast<size_t>(a)] = DamAniEntry{static_cast<uint16_t>(per[static_cast<size_t>(a)].size()),
                                                  static_cast<uint16_t>(10 * frames->size())};
    // Appended after the entry is made, because the entry's offset is 10 bytes for each frame
    // already placed: after three single-frame animations, animation 3 starts at 30.
    frames->insert(frames->end(), per[static_cast<size_t>(a)].begin(), per[static_cast<size_t>(a)].end());
  }
  return true;
}

int16_t SiteEventIndex(const SiteSrc& site, const std::string& name) {
  for (size_t i = 0; i < site.Events.size(); ++i)
    if (site.Events[i].Name == name) return static_cast<int16_t>(site.Grd.FirstEvt + static_cast<int16_t>(i));
  return -1;
}

// On false the outputs hold whatever was finished before the fault, so they are of use only after
// true.
bool BuildSiteFiles(std::vector<SiteSrc>* sites, GrdFileDesc* grd, EgmFileDesc* egm, KbdFileDesc* kbd,
                    std::string* err) {
  grd->Sites.clear();
  egm->Records.clear();
  kbd->Lists.clear();
  // The map puts the sites in order of number, whatever order the files came in, and event numbers
  // follow from that. It points into *sites, which must not grow or shrink meanwhile.
  std::map<int16_t, SiteSrc*> bySite;
  for (SiteSrc& s : *sites) {
    if (bySite.count(s.Site)) {
      *err = s.File + ": site " + std::to_string(s.Site) + " is also " + bySite[s.Site]->File;
      return false;
    }
    bySite[s.Site] = &s;
  }
  // Runs on across the sites: if the first has one event, the second starts at 1. A site without
  // events still gets the next number, with a count of 0.
  int16_t next = 0;
  std::map<int16_t, std::string> listOwner;
  for (auto& [n, s] : bySite) {
    s->Grd.FirstEvt = next;
    s->Grd.EvtCount = static_cast<int16_t>(s->Events.size());
    // Links are resolved in this copy, so the cells in *sites stay unlinked and a second build on
    // the same sites starts afresh.
    GrdSite g = s->Grd;
    for (const SiteSrcEvent& e : s->Events) {
      std::string rec;
      if (!MakeEgmRec(e.Evt, &rec)) {
        *err = SrcWhere(s->File, e.Line) + "event " + e.Name + " does not fit a record";
        return false;
      }
      egm->Records[static_cast<uint16_t>(next++)] = rec;
    }
    for (const SiteSrcLink& l : s->Links) {
      int16_t idx = -1;
      for (size_t i = 0; i < s->Events.size(); ++i)
        if (s->Events[i].Name == l.Name) idx = static_cast<int16_t>(g.FirstEvt + static_cast<int16_t>(i));
      if (idx < 0) {
        *err = SrcWhere(s->File, l.Line) + "no event named " + l.Name;
        return false;
      }
      GrdCell& c = g.Cells[static_cast<size_t>(21 * l.Row + l.Col)];
      (l.B ? c.EvtB : c.EvtA) = idx;
    }
    grd->Sites[static_cast<uint16_t>(n)] = g;
    for (const SiteSrcKeys& k : s->Keys) {
      // Key list numbers are shared by all sites, so the owner map lives outside the site loop.
      if (listOwner.count(k.List)) {
        *err = SrcWhere(s->File, k.Line) + "key list " + std::to_string(k.List) + " is also in " + listOwner[k.List];
        return false;
      }
      listOwner[k.List] = s->File;
      kbd->Lists[static_cast<uint16_t>(k.List)] = k.Keys;
    }
  }
  return true;
}

void KeysStartState(const SiteSrc& site, const SiteSrcKeys& keys, StgState* state, LocFlags* flags) {
  *state = StgState{};
  *flags = LocFlags{};
  state->Site = site.Site;
  state->Location = site.Location;
  std::vector<int16_t> set = site.Flags;
  set.insert(set.end(), keys.Flags.begin(), keys.Flags.end());
  // Flags 0 to 9 are global; from 10 on each location has 20. Flag 690 gives (690 - 10) / 20 = 34
  // and remainder 0, so it is Flag[0] of location 34, and 691 is Flag[1].
  for (int16_t f : set) {
    if (f >= 0 && f < 10) state->GlobalFlags[f] = 1;
    if (f >= 10 && (f - 10) / 20 == site.Location) flags->Flag[(f - 10) % 20] = 1;
  }
  if (keys.FromEntry) {
    state->LeftFlag = -1;
    state->EntryIdx = keys.Entry;
  } else {
    state->HeroX = keys.X;
    state->HeroY = keys.Y;
    // The cast keeps the bits, so a D code of 8 or more reads as negative: D12, 0xC000, becomes
    // -16384.
    state->LastMove = static_cast<int16_t>(keys.Facing);
  }
}

// Parsed sites are appended to *sites, which is not cleared; after a fault, those of earlier files
// remain in it.
bool ReadSiteSources(const std::string& dir, std::vector<SiteSrc>* sites, std::string* err) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // The shortest name that matches is "site.txt".
      if (n.size() > 4 && n.compare(0, 4, "site") == 0 && n.compare(n.size() - 4, 4, ".txt") == 0)
        files.push_back(dir + "/" + n);
    }
    closedir(d);
  }
  // readdir promises no order, so sorting makes the parse order, and the first fault reported, the
  // same on each run.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) {
    std::string text;
    SiteSrc site;
    if (!ReadBytesFile(f, &text)) {
      *err = "cannot read " + f;
      return false;
    }
    if (!ParseSiteSource(text, f, &site, err)) return false;
    sites->push_back(std::move(site));
  }
  return true;
}
