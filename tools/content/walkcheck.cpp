#include "tools/content/walkcheck.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/walk.h"
#include "gfxlib/driver.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "tools/writers/drv.h"

namespace {

// The engine walks without a display: the drawers compose nothing while no
// work pages exist, and time is the virtual clock of the music driver's
// tick counter.
bool StartHeadlessClock() {
  ClockSetVirtual(true);
  if (MusDrvImage) return MusDrvTab[MdTicks].fn != nullptr;  // the music driver of the game folder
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
// When the guard next has work: at once once the list has run out (to note
// the stand), then when the stand has lasted, so the virtual clock's jump
// over a wait for input never passes it.
uint64_t StandGuardDue() {
  if (KeyPos < KeyCount) return kClockNever;
  if (g_standSince == 0) return ClockNowUs();
  return (static_cast<uint64_t>(g_standSince) + 60001) * 1000;
}

// A walk loop that never waits moves no clock, so the stand guard never
// runs: a bound of processor time ends it as a quit instead. A walk the data
// lets end takes milliseconds.
constexpr int kSpinBoundS = 3;
std::atomic<uint8_t>* g_quit = nullptr;
volatile sig_atomic_t g_spun = 0;

void OnSpinBound(int) {
  g_spun = 1;
  g_quit->store(1);
}

void ArmSpinBound(bool on) {
  itimerval t{};
  if (on) t.it_value.tv_sec = kSpinBoundS;
  setitimer(ITIMER_PROF, &t, nullptr);
}

}  // namespace

bool StartWalkCheck() {
  g_quit = &Machine().quitRequested;
  struct sigaction sa {};
  sa.sa_handler = OnSpinBound;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  return StartHeadlessClock() && ClockAddWaitHook(StandGuard, StandGuardDue) && sigaction(SIGPROF, &sa, nullptr) == 0;
}

WalkEnd WalkLoaded(bool story, int16_t counter) {
  SiteWalkKind = story ? WalkKind::kStory : WalkKind::kBattle;
  g_standSince = 0;
  g_spun = 0;
  InputActive();  // each walk is a program of its own: the stands of the last ones count for nothing
  Machine().quitRequested.store(0);
  WalkEnd end;
  ArmSpinBound(true);
  const int16_t placed = RunSiteFrom(counter);
  ArmSpinBound(false);
  if (!placed) {
    end.what = "a start outside the site";
  } else if (QuitFlag) {
    end.what = g_spun ? "nothing (the walk loop runs on without waiting)" : "nothing (the hero stands for ever)";
  } else if (PendingEvt) {
    for (int16_t i = 0; EvtTable && i < SiteHead.EvtCount; ++i)
      if (EvtTable[i] == PendingEvt) end.evt = i;
    end.what = "event " + std::to_string(SiteHead.FirstEvt + end.evt);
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
  return end;
}

WalkEnd SimulateWalk(const SiteSrc& s, const GrdSite& g, const std::vector<DamAniEntry>& anis, const SiteSrcKeys& k,
                     bool story, int16_t counter, const WalkFrom* from) {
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
  SiteHead = SiteHeadRec{
      0, static_cast<uint16_t>(entries.size()), entries.data(), g.FirstEvt, g.EvtCount, g.StepPeriod, g.SitePic};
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
    AniTab[a] = AniEntry{static_cast<int16_t>(anis[static_cast<size_t>(a)].Count),
                         frames[static_cast<size_t>(a)].data()};
  }
  std::vector<uint16_t> keys = k.Keys;
  KeyList = keys.empty() ? nullptr : keys.data();
  KeyCount = static_cast<uint16_t>(keys.size());
  KeyPos = 0;
  WalkEnd end = WalkLoaded(story, counter);
  if (end.evt >= 0) end.what = s.Events[static_cast<size_t>(end.evt)].Name;
  KeyList = nullptr;
  KeyCount = KeyPos = 0;
  EvtTable = nullptr;
  SiteHead = SiteHeadRec{};
  FreeAniFrames();  // the frames lent to the walk go with this call
  return end;
}
