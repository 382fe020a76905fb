#include "tools/content/walkcheck.h"

#include <unistd.h>

#include <algorithm>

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
#include "tools/writers/drv.h"

namespace {

// The engine walks without a display: the drawers compose nothing while no
// work pages exist, and time is the virtual clock of the music driver's
// tick counter.
bool StartHeadlessClock() {
  ClockSetVirtual(true);
  char tmpl[] = "/tmp/mirel-sites-XXXXXX";
  char* dir = mkdtemp(tmpl);
  if (!dir) return false;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return false;
  DrvDesc mus;
  mus.kind = "MD";
  mus.id = 0xF1;
  mus.entries = kMusDrvListEntries;
  const std::string path = std::string(dir) + "/ADLIB.DRV";
  bool ok = WriteDrvFile(path, mus) && chdir(dir) == 0 && LoadMusDrv(1) == 1;
  if (chdir(cwd) != 0) ok = false;
  unlink(path.c_str());
  rmdir(dir);
  return ok;
}

// A list that has run out and still has not ended the walk: after a long
// stand the walk is ended as a quit, which the check reports.
uint32_t g_standSince = 0;
void StandGuard() {
  if (KeyPos < KeyCount) {
    g_standSince = 0;
    return;
  }
  const uint32_t now = static_cast<uint32_t>(ClockNowUs() / 1000);
  if (g_standSince == 0) g_standSince = now ? now : 1;
  if (now - g_standSince > 60000) Machine().quitRequested.store(1);
}

}  // namespace

bool StartWalkCheck() { return StartHeadlessClock() && ClockAddWaitHook(StandGuard); }

WalkEnd SimulateWalk(const SiteSrc& s, const GrdSite& g, const std::vector<DamAniEntry>& anis,
                     const SiteSrcKeys& k, bool story, int16_t counter, const WalkFrom* from) {
  KeysStartState(s, k, &CurStg, &CurLocFlags);
  if (from && from->fromEntry) {
    CurStg.HeroX = CurStg.HeroY = CurStg.LastMove = 0;
    CurStg.LeftFlag = -1;
    CurStg.EntryIdx = from->entry;
  } else if (from) {
    CurStg.LeftFlag = 0;
    CurStg.EntryIdx = 0;
    CurStg.HeroX = from->x;
    CurStg.HeroY = from->y;
    CurStg.LastMove = static_cast<int16_t>(from->facing);
  }
  if (from && from->flags) {
    const int16_t rec = from->record >= 0 ? from->record : s.Location;
    std::copy(from->flags, from->flags + 10, CurStg.GlobalFlags);
    if (rec >= 0 && rec < 125) std::copy(from->flags + 10 + 20 * rec, from->flags + 30 + 20 * rec, CurLocFlags.Flag);
  } else if (from) {
    for (int16_t v : {1, 0})
      for (int16_t f : v ? from->set : from->clear) {
        if (f >= 0 && f < 10) CurStg.GlobalFlags[f] = static_cast<uint8_t>(v);
        if (f >= 10 && (f - 10) / 20 == s.Location) CurLocFlags.Flag[(f - 10) % 20] = static_cast<uint8_t>(v);
      }
  }
  // The site as LoadSite leaves it.
  std::vector<SiteEntry> entries;
  for (const GrdEntry& e : g.Entries) entries.push_back(SiteEntry{e.X, e.Y, e.Move, {0, 0}});
  SiteHead = SiteHeadRec{0, static_cast<uint16_t>(entries.size()), entries.data(), g.FirstEvt, g.EvtCount,
                         g.StepPeriod, g.SitePic};
  for (int i = 0; i < kGridCells; ++i) {
    const GrdCell& c = g.Cells[static_cast<size_t>(i)];
    SiteGrid[i] = SiteCell{c.Mov, c.EvtA, c.EvtB, c.Tile, nullptr, nullptr};
  }
  std::vector<EvtRec> evts(s.Events.size());
  std::vector<EvtRec*> table(s.Events.size());
  for (size_t i = 0; i < s.Events.size(); ++i) {
    const EgmEvent& e = s.Events[i].Evt;
    evts[i] = EvtRec{};
    evts[i].FlagNo = e.FlagNo;
    evts[i].Type = e.Type;
    evts[i].Battle = e.Battle;
    evts[i].View = e.View;
    table[i] = &evts[i];
  }
  EvtTable = table.empty() ? nullptr : table.data();
  ResolveCellEvts();
  std::vector<std::vector<AniFrame>> frames(kAniCount);
  for (int a = 0; a < kAniCount; ++a) {
    frames[static_cast<size_t>(a)].assign(std::max<size_t>(1, anis[static_cast<size_t>(a)].Count), AniFrame{});
    AniTab[a] = AniEntry{static_cast<int16_t>(anis[static_cast<size_t>(a)].Count), frames[static_cast<size_t>(a)].data()};
  }
  std::vector<uint16_t> keys = k.Keys;
  KeyList = keys.empty() ? nullptr : keys.data();
  KeyCount = static_cast<uint16_t>(keys.size());
  KeyPos = 0;
  SiteWalkKind = story ? WalkKind::kStory : WalkKind::kBattle;
  g_standSince = 0;
  Machine().quitRequested.store(0);
  WalkEnd end;
  if (!RunSiteFrom(counter)) {
    end.what = "a start outside the site";
  } else if (QuitFlag) {
    end.what = "nothing (the hero stands for ever)";
  } else if (PendingEvt) {
    end.evt = static_cast<int>(PendingEvt - evts.data());
    end.what = s.Events[static_cast<size_t>(end.evt)].Name;
  } else {
    end.what = "exit";
  }
  end.x = CurStg.HeroX;
  end.y = CurStg.HeroY;
  end.leftFlag = CurStg.LeftFlag;
  end.entry = CurStg.EntryIdx;
  end.lastMove = static_cast<uint16_t>(CurStg.LastMove);
  std::copy(CurStg.GlobalFlags, CurStg.GlobalFlags + 10, end.global);
  std::copy(CurLocFlags.Flag, CurLocFlags.Flag + 20, end.loc);
  Machine().quitRequested.store(0);
  KeyList = nullptr;
  KeyCount = KeyPos = 0;
  EvtTable = nullptr;
  SiteHead = SiteHeadRec{};
  FreeAniFrames();  // the frames lent to the walk go with this call
  return end;
}

