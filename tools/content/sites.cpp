// Content kind "sites": MIREL.GRD, MIREL.EGM and MIREL.KBD from the site
// sources in content/sites/ (see tools/writers/sitesrc.h), after checking
// the data: every key list is walked by the game's own walk, from its start
// and with every start value of the step counter, and must end where its
// source says; flags, pictures, tiles and sprites must exist; no event may
// sit where an exit's step would meet it first.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tools/content/contentc.h"
#include "tools/content/walkcheck.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"
#include "tools/writers/sitesrc.h"

namespace {

// What the picture lists give: the number of ZOV.PIC pictures and the tile
// ids of the two banks.
struct Banks {
  // The counts serve as upper limits for ids that start at 0. A list that cannot be read leaves
  // its count at 0, so the checks then refuse every id that points into it.
  int zovCount = 0;
  int frgCount = 0;
  int movCount = 0;
};

bool ReadText(const std::string& path, std::string* text) { return ReadBytesFile(path, text); }

// "count N" of ZOV.PIC's list and the banks of tiles.txt.
Banks ReadBanks(const std::string& pictures) {
  Banks b;
  b.zovCount = PictureListCount(pictures + "/zov.txt");
  b.frgCount = TileBankCount(pictures + "/tiles.txt", "FRG0.PIC");
  b.movCount = TileBankCount(pictures + "/tiles.txt", "MOV0.PIC");
  return b;
}

bool CheckSite(const SiteSrc& s, const GrdSite& g, const std::vector<DamAniEntry>& anis, const Banks& banks,
               std::string* err) {
  const std::string site = s.File + ": site " + std::to_string(s.Site);
  for (const SiteSrcEvent& e : s.Events) {
    const int16_t f = e.Evt.FlagNo;
    if (f < 0 || (f >= 10 && (f - 10) / 20 != s.Location)) {
      *err = site + ": event " + e.Name + " has flag " + std::to_string(f) + ", not one of location " +
             std::to_string(s.Location) + " (" + std::to_string(10 + 20 * s.Location) + " to " +
             std::to_string(29 + 20 * s.Location) + ") nor a global one";
      return false;
    }
    for (const EgmBox& b : e.Evt.Boxes) {
      if (b.Text.size() > static_cast<size_t>(std::max(0, b.Cols * b.Rows))) {
        *err = site + ": event " + e.Name + " has a text of " + std::to_string(b.Text.size()) + " bytes in a box of " +
               std::to_string(b.Cols) + " x " + std::to_string(b.Rows);
        return false;
      }
      // The text (8 pixels a byte, 16 a row) goes on the bar the site
      // screen clears for it under the site, 160 x 20 at 0,180, and nowhere
      // else: over the site or the frame it has no ground to be read on.
      if (b.X < 0 || b.Y < 180 || b.X + 8 * b.Cols > 160 || b.Y + 16 * b.Rows > 200) {
        *err = site + ": event " + e.Name + " has its text box at " + std::to_string(b.X) + "," + std::to_string(b.Y) +
               " (" + std::to_string(b.Cols) + " bytes x " + std::to_string(b.Rows) +
               " rows) off the text bar, 160 x 20 at 0,180";
        return false;
      }
    }
    for (const EgmFrame& fr : e.Evt.Frames) {
      if (fr.Pic < 0) continue;
      const bool tile = e.Evt.Type == kEvtItems;
      if (e.Evt.Type == kEvtOnce) continue;  // no pictures are loaded for it
      if (fr.Pic >= (tile ? banks.frgCount : banks.zovCount)) {
        *err = site + ": event " + e.Name + " names picture " + std::to_string(fr.Pic) + ", which " +
               (tile ? "FRG0.PIC" : "ZOV.PIC") + " does not hold";
        return false;
      }
    }
  }
  for (int i = 0; i < kGridCells; ++i) {
    const GrdCell& c = g.Cells[static_cast<size_t>(i)];
    if (c.Tile >= banks.frgCount) {
      *err = site + ": cell " + std::to_string(i % 21) + "," + std::to_string(i / 21) + " names tile " +
             std::to_string(c.Tile) + ", which FRG0.PIC does not hold";
      return false;
    }
    // An exit whose step notes a neighbour's event meets the event first.
    for (uint16_t nibble : {0x000F, 0x00F0, 0x0F00, 0xF000}) {
      MoveInfo m;
      const uint16_t code = c.Mov & nibble;
      if (!code || !LookUpMove(code, &m) || !(m.startExit || m.contExit)) continue;
      for (StepDrawer d : {m.startDrawer, m.contDrawer1}) {
        int16_t dc, dr;
        bool a;
        if (!d || !StepNote(d, &dc, &dr, &a)) continue;
        const int nc = i % 21 + dc, nr = i / 21 + dr;
        if (nc < 0 || nc > 20 || nr < 0 || nr > 10) continue;
        const GrdCell& n = g.Cells[static_cast<size_t>(21 * nr + nc)];
        if ((a ? n.EvtA : n.EvtB) >= 0) {
          *err = site + ": the exit at " + std::to_string(i % 21) + "," + std::to_string(i / 21) +
                 " meets the event of cell " + std::to_string(nc) + "," + std::to_string(nr) + " first";
          return false;
        }
      }
    }
  }
  for (const SiteSrcKeys& k : s.Keys) {
    for (const std::string& e : {k.Ends, k.StoryEnds})
      if (e != "exit" && SiteEventIndex(s, e) < 0) {
        *err = site + ": key list " + std::to_string(k.List) + " ends at " + e + ", which is no event of the site";
        return false;
      }
    if (k.FromEntry && k.Entry >= static_cast<int16_t>(g.Entries.size())) {
      *err = site + ": key list " + std::to_string(k.List) + " starts at entry " + std::to_string(k.Entry) +
             ", which the site lacks";
      return false;
    }
    for (bool story : {false, true}) {
      if (story ? !s.WalkStory : !s.WalkBattle) continue;
      const int starts = story && g.StepPeriod > 0 ? g.StepPeriod : 1;
      for (int c = 0; c < starts; ++c) {
        const WalkEnd end = SimulateWalk(s, g, anis, k, story, static_cast<int16_t>(c));
        const std::string& want = story ? k.StoryEnds : k.Ends;
        if (end.what != want) {
          *err = site + ": key list " + std::to_string(k.List) + " (" + (story ? "story" : "battle") +
                 " walk, step counter from " + std::to_string(c) + ") ends at " + end.what + " at cell " +
                 std::to_string(end.x) + "," + std::to_string(end.y) + ", not at " + want;
          return false;
        }
      }
    }
  }
  return true;
}

int BuildSites(const std::string& source, const std::string& outDir) {
  std::vector<SiteSrc> sites;
  std::string err;
  if (!ReadSiteSources(source, &sites, &err)) {
    fprintf(stderr, "sites: %s\n", err.c_str());
    return 1;
  }
  std::string heroText;
  std::vector<DamAniEntry> anis;
  std::vector<DamAniFrame> frames;
  const std::string heroPath = source + "/hero.txt";
  if (!ReadText(heroPath, &heroText) || !ParseHeroSource(heroText, &anis, &frames, &err, heroPath)) {
    fprintf(stderr, "sites: %s\n", err.empty() ? ("cannot read " + heroPath).c_str() : err.c_str());
    return 1;
  }
  GrdFileDesc grd;
  EgmFileDesc egm;
  KbdFileDesc kbd;
  grd.Key = {0x47, 0xA5, 0x1C, 0x9E, 0x3B};
  egm.Key = {0xE6, 0x21, 0x7D, 0x58};
  kbd.Key = {0x6B, 0xD2, 0x14};
  if (!BuildSiteFiles(&sites, &grd, &egm, &kbd, &err)) {
    fprintf(stderr, "sites: %s\n", err.c_str());
    return 1;
  }
  const Banks banks = ReadBanks(source + "/../pictures");
  for (const DamAniFrame& f : frames)
    if (f.Sprite < 0 || f.Sprite >= banks.movCount) {
      fprintf(stderr, "sites: hero.txt: sprite %d is not in MOV0.PIC\n", f.Sprite);
      return 1;
    }
  if (!StartWalkCheck()) {
    fprintf(stderr, "sites: cannot start the walk check's clock\n");
    return 1;
  }
  for (const SiteSrc& s : sites) {
    if (!CheckSite(s, grd.Sites[static_cast<uint16_t>(s.Site)], anis, banks, &err)) {
      fprintf(stderr, "sites: %s\n", err.c_str());
      return 1;
    }
  }
  for (auto [name, ok] : {std::pair{"MIREL.GRD", WriteGrdFile(outDir + "/MIREL.GRD", grd, &err)},
                          std::pair{"MIREL.EGM", WriteEgmFile(outDir + "/MIREL.EGM", egm, &err)},
                          std::pair{"MIREL.KBD", WriteKbdFile(outDir + "/MIREL.KBD", kbd, &err)}}) {
    if (!ok) {
      fprintf(stderr, "sites: %s: %s\n", name, err.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

CONTENT_KIND("sites", BuildSites);
