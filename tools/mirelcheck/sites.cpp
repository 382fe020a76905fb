// The site records (MIREL.GRD, MIREL.EGM, MIREL.KBD and the hero's
// animation table), and each site set up by LoadStorySite as a program sets
// it up.
#include <algorithm>
#include <set>
#include <string>

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/sitefiles.h"
#include "platform/dos.h"
#include "tools/mirelcheck/parts.h"

namespace {

std::set<int16_t> g_failedSites;

std::string Site(int16_t n) { return "site " + std::to_string(n) + ": "; }
std::string Cell(int i) { return "cell " + std::to_string(i % kGridCols) + "," + std::to_string(i / kGridCols); }

// Whether MIREL.GRD has a site at number n: a head of zeros is none.
bool SiteThere(int16_t n) {
  const FileHead& head = FileHeadGrd;
  uint8_t raw[kSiteHeadBytes];
  if (DosSeek(GrdFile, static_cast<int32_t>(head.IndexOfs + 16u * static_cast<uint16_t>(n)), kSeekSet) < 0 ||
      !XorRead(GrdFile, raw, kSiteHeadBytes, head.Cod, head.CodLen))
    return true;  // LoadGrd then names it
  return std::any_of(raw, raw + 6, [](uint8_t b) { return b != 0; });
}

// The loaded site's head and grid against its events and FRG0.PIC's bank.
void CheckGrid(int16_t n) {
  const int32_t first = SiteHead.FirstEvt, count = std::max<int32_t>(0, SiteHead.EvtCount);
  if (count > 0 && (first < 0 || first + count > FileHeadEgm.Nelm))
    Fault("MIREL.GRD", Site(n) + "its events, records " + std::to_string(first) + " to " +
                           std::to_string(first + count - 1) + ", are not all in MIREL.EGM (" +
                           std::to_string(FileHeadEgm.Nelm) + " records)");
  for (int i = 0; i < kGridCells; ++i) {
    const SiteCell& c = SiteGrid[i];
    for (int16_t ref : {c.RefA, c.RefB})
      if (ref != -1 && (ref < first || ref >= first + count)) {
        Fault("MIREL.GRD", Site(n) + Cell(i) + " names event " + std::to_string(ref) + ", which is none of the site's");
        return;
      }
    if (c.Tile >= 0 && !FindTile(&TileBanks.frgBank, c.Tile)) {
      Fault("MIREL.GRD", Site(n) + Cell(i) + " names tile " + std::to_string(c.Tile) + ", which FRG0.PIC lacks");
      return;
    }
  }
}

void CheckGrd() {
  for (int16_t n = 0; n < static_cast<int16_t>(FileHeadGrd.Nelm); ++n) {
    if (!SiteThere(n)) continue;
    if (!LoadGrd(n)) {
      Fault("MIREL.GRD", Site(n) +
                             "its head, grid or entry points cannot be read, or it has no entry point, or one lies "
                             "outside the grid");
      g_failedSites.insert(n);
      continue;
    }
    CheckGrid(n);
  }
  FreeEntryList();
}

void CheckEgm() {
  for (int16_t n = 0; n < static_cast<int16_t>(FileHeadEgm.Nelm); ++n) {
    const std::string rec = "event record " + std::to_string(n) + ": ";
    int16_t ok = 0;
    EvtRec* e = LoadEvtRec(n, &ok);
    if (!ok) {
      Fault("MIREL.EGM", rec + "cannot be read, or a count, list or text lies outside it");
      continue;
    }
    if (!e) continue;  // no record at this number
    if (e->Type < kEvtStop || e->Type > kEvtOnce)
      Fault("MIREL.EGM", rec + "type " + std::to_string(e->Type) + " is none of the event kinds (0 to 4)");
    if (e->FlagNo < 0 || e->FlagNo >= 10 + kLocFlagsLen * kMaxLocRecs)
      Fault("MIREL.EGM", rec + "flag " + std::to_string(e->FlagNo) + " is no flag of the state");
    // Its pictures, as LoadSiteEvts loads them by its type (FreeEvtRec
    // frees them).
    if ((e->Type == kEvtStop || e->Type == kEvtStopOnce || e->Type == kEvtDecor) && e->Frames) {
      if (!LoadSprList(e->Frames, sizeof(EvtFrame), e->FrameCount))
        Fault("MIREL.EGM", rec + "a frame's picture is not in ZOV.PIC, or does not load");
    } else if (e->Type == kEvtItems && !FindEvtTiles(e->Frames, e->FrameCount)) {
      Fault("MIREL.EGM", rec + "a frame's tile is not in FRG0.PIC");
    }
    FreeEvtRec(e);
  }
}

void CheckKbd() {
  for (int16_t n = 0; n < static_cast<int16_t>(FileHeadKbd.Nelm); ++n)
    if (!LoadKbd(n)) Fault("MIREL.KBD", "key list " + std::to_string(n) + ": its entry or its keys cannot be read");
  FreeKeyList();
}

// Every site as LoadStorySite sets it up, with the new game's flags (a site
// whose head or grid does not load is named already).
void SetUpSites() {
  if (!Template.ok) return;
  for (int16_t n = 0; n < static_cast<int16_t>(FileHeadGrd.Nelm); ++n) {
    if (g_failedSites.count(n) || !SiteThere(n)) continue;
    PutWalkState(n, n < kMaxLocRecs ? n : 0, n < kMaxLocRecs ? n : 0, Template.flags);
    if (!LoadStorySite(-1)) {
      Fault("MIREL.GRD", Site(n) +
                             "cannot be set up: one of its events, its tiles, the hero's animations or "
                             "its picture " +
                             std::to_string(SiteHead.SitePic) + " of SITE.PIC does not load");
      g_failedSites.insert(n);
    }
    FreeStorySite();
  }
}

}  // namespace

void PutWalkState(int16_t site, int16_t location, int16_t record, const std::vector<uint8_t>& flags) {
  CurStg = StgState{};
  if (Template.ok) std::copy(Template.state.begin(), Template.state.end(), reinterpret_cast<uint8_t*>(&CurStg));
  CurStg.Site = site;
  CurStg.Location = location;
  CurLocFlags = LocFlags{};
  if (flags.size() < 10u + kLocFlagsLen * kMaxLocRecs) return;
  std::copy(flags.begin(), flags.begin() + 10, CurStg.GlobalFlags);
  if (record >= 0 && record < kMaxLocRecs) {
    const auto at = flags.begin() + 10 + kLocFlagsLen * record;
    std::copy(at, at + kLocFlagsLen, CurLocFlags.Flag);
  }
}

bool SiteFailed(int16_t site) { return g_failedSites.count(site) != 0; }

void CheckSites(bool setUp) {
  g_failedSites.clear();
  if (!OpenSiteFiles(true)) {  // the file that does not open is named already
    CloseSiteFiles();
    return;
  }
  // The banks the records name tiles and sprites of.
  const bool frg = LoadTileBank(TileBanks.frg, &TileBanks.frgBank);
  const bool mov = LoadTileBank(TileBanks.mov, &TileBanks.movBank);
  if (frg && mov) {
    CheckGrd();
    CheckEgm();
    CheckKbd();
    if (!LoadAniTab())
      Fault("MIREL.DAM",
            "the hero's animation table: it cannot be read, names more than 27 animations, or a "
            "frame's sprite is not in MOV0.PIC");
    FreeAniFrames();
  }
  FreeTileBank(&TileBanks.frgBank);
  FreeTileBank(&TileBanks.movBank);
  if (frg && mov && setUp) SetUpSites();
  CloseSiteFiles();
}
