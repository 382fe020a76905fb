// Makes seed files, by the project's writers, for readers whose data files
// the game folder does not hold yet (site, key-list and event files):
// fuzzseeds <folder>.
#include <cstdio>
#include <string>

#include "tools/writers/egm.h"
#include "tools/writers/grd.h"
#include "tools/writers/kbd.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::string error;

  GrdFileDesc grd;
  // Both sites get the same contents; nothing in the loop body depends on n except which site is
  // filled.
  for (uint16_t n : {0, 1}) {
    GrdSite& s = grd.Sites[n];
    for (size_t i = 0; i < s.Cells.size(); ++i) {
      // Mov cycles through 0, 0x1111 and 0x2222. Every fifth cell gets a tile from 0 to 6 and the
      // others -1: cell 10 gets tile 3, cell 11 gets -1.
      s.Cells[i].Mov = static_cast<uint16_t>(0x1111 * (i % 3));
      s.Cells[i].Tile = static_cast<int16_t>(i % 5 == 0 ? i % 7 : -1);
      if (i == 30) s.Cells[i].EvtA = 0;
    }
    s.Entries = {{2, 3, 1, {0, 0}}, {20, 10, 2, {0, 0}}};
    s.FirstEvt = 0;
    s.EvtCount = 2;
    s.StepPeriod = 4;
    s.SitePic = 1;
  }
  KbdFileDesc kbd;
  kbd.Lists[0] = {0x4D00, 0x4D00, 0x5000, 0x4B00, 0x4800};
  kbd.Lists[1] = {0x1C0D};
  EgmFileDesc egm;
  EgmEvent evt;
  evt.FlagNo = 12;
  evt.Type = 2;
  evt.View = 3;
  evt.Frames.push_back(EgmFrame{});
  evt.Frames[0].Pic = 1;
  evt.Frames[0].W = 16;
  evt.Frames[0].H = 16;
  evt.Boxes.push_back({10, 20, 12, 2, true, "A box"});
  evt.Items.push_back(EgmItem{});
  // Type changes after a record is made, so record 0 holds type 2 and record 2 holds type 4.
  // Record 1 is not filled here.
  for (uint16_t n : {0, 2}) {
    if (!MakeEgmRec(evt, &egm.Records[n])) return 1;
    evt.Type = 4;
  }
  // The first writer that fails stops the rest, so the message printed is its own.
  if (!WriteGrdFile(dir + "/MIREL.GRD", grd, &error) || !WriteKbdFile(dir + "/MIREL.KBD", kbd, &error) ||
      !WriteEgmFile(dir + "/MIREL.EGM", egm, &error)) {
    fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
