// The chapter programs' branches, from the branch table built in: what each
// branch's scenes name must be in the files, each walk (the site and key
// list the script gives LoadSite, from the start the script gives it, with
// the new game's flags and those the script changes) must end, by the
// game's own walk code, where the branch goes on from, and each battle must
// set up as the program sets it up.
#include <string>
#include <vector>

#include "chapters/frame/chain.h"
#include "chapters/hub/route.h"
#include "engine/battle/battle.h"
#include "engine/data/dam.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "engine/scene/cast.h"
#include "engine/scene/dlg.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "engine/site/sitefiles.h"
#include "platform/dos.h"
#include "tools/content/records.h"
#include "tools/content/walkcheck.h"
#include "tools/mirelcheck/parts.h"
#include "tools/writers/roadsrc.h"

namespace {

// "VUNA at 17/1,3": the program and the state the branch plays.
std::string Of(const RoadBranch& b) {
  std::string s = std::string("VUN") + b.letter + " at " + std::to_string(b.location) + "/";
  if (b.anyStory) return s + "*";
  for (size_t i = 0; i < b.stories.size(); ++i) s += (i ? "," : "") + std::to_string(b.stories[i]);
  return s;
}

bool HasDialogue(int16_t n) {
  const FileHead& head = DlgFiles.FileHeadDlg;
  uint8_t raw[8];
  return n >= 0 && n < static_cast<int16_t>(head.Nelm) &&
         DosSeek(DlgFiles.DlgFile, static_cast<int32_t>(head.IndexOfs + 8u * n), kSeekSet) >= 0 &&
         XorRead(DlgFiles.DlgFile, raw, 8, head.Cod, head.CodLen) && (raw[6] != 0 || raw[7] != 0);
}

// What the branch's scenes name is in the files (a record there but
// damaged is named by the file's own check).
void CheckRecords(const RoadBranch& b) {
  const std::string of = ", but " + Of(b) + " plays it";
  for (int16_t n : b.dialogue) {
    if (!HasDialogue(n)) Fault("MIREL.DLG", "record " + std::to_string(n) + " is not in the file" + of);
    const TalkSceneRec* scene = FindTalkScene(n);
    for (size_t t = 0; scene && t < scene->turns.size(); ++t) {
      const TalkTurn& turn = scene->turns[t];
      const PortraitRec* p = FindPortrait(turn.portrait);
      std::vector<int16_t> pics = {turn.bg};
      if (p) {
        const auto shown = TurnPictures(turn, *p);
        pics.assign(shown.begin(), shown.end());
      }
      for (int16_t pic : pics)
        if (pic >= 0 && !HasPicture(PicFiles.zov, &PicFiles.zovHead, pic))
          Fault("ZOV.PIC", "picture " + std::to_string(pic) + " (talk scene " + std::to_string(n) + ", turn " +
                               std::to_string(t) + ") is not in the file" + of);
    }
  }
  for (int16_t n : b.songs)
    if (SongsChecked() && n >= SongCount())
      Fault("MIREL.MUS", "song " + std::to_string(n) + " is not in the file" + of);
  for (int16_t n : b.pictures)
    if (!HasPicture(PicFiles.zov, &PicFiles.zovHead, n))
      Fault("ZOV.PIC", "picture " + std::to_string(n) + " is not in the file, but a scene of " + Of(b) + " shows it");
  for (int16_t n : b.sitePictures)
    if (!HasPicture(PicFiles.site, &PicFiles.siteHead, n))
      Fault("SITE.PIC", "picture " + std::to_string(n) + " is not in the file, but a scene of " + Of(b) + " shows it");
  for (int16_t n : b.menus)
    if (!HasDamRecord(kDamMenu, n)) Fault("MIREL.DAM", "menu " + std::to_string(n) + " is not in the file" + of);
  for (int16_t n : b.actions) {
    ActRec a{};
    if (!LoadActRec(n, &a)) Fault("MIREL.DAM", "action record " + std::to_string(n) + " does not load" + of);
    FreeActRec(&a);
  }
  if (b.battle >= 0) {
    if (!LoadBattleRec(b.battle)) Fault("MIREL.DAM", "battle " + std::to_string(b.battle) + " does not load" + of);
    FreeBattleRec();
  }
}

// The battle as the program sets it up after its walk met the battle's
// event (whose view picture it shows), with the new game's actions.
void SetUpBattle(const RoadBranch& b, int16_t view) {
  const std::string of = " (the battle of " + Of(b) + ")";
  BattleNo = b.battle;
  BattleView = view;
  BattleAct = CurStg.ActAtk;
  const bool ok = BeginBattleStd() != 0;
  EndBattle();
  if (ok) return;
  // What the set-up could not load, in its order.
  Img* img = LoadPicImg(PicFiles.site, &PicFiles.siteHead, view);
  FarFree(img);
  ActRec a{};
  if (!img) {
    Fault("SITE.PIC", "picture " + std::to_string(view) + ", the battle's view its event names, does not load" + of);
  } else if (!LoadBattleRec(b.battle)) {
    Fault("MIREL.DAM", "battle " + std::to_string(b.battle) + " does not load" + of);
  } else if (CurStg.ActAtk > 0 && !LoadActRec(CurStg.ActAtk, &a)) {
    Fault("MIREL.DAM", "action record " + std::to_string(CurStg.ActAtk) + " (the hero's attack) does not load" + of);
  } else if (FreeActRec(&a), !LoadActRec(CurStg.ActGuard, &a)) {
    Fault("MIREL.DAM", "action record " + std::to_string(CurStg.ActGuard) + " (the hero's guard) does not load" + of);
  } else {
    Fault("MIREL.DAM", "battle " + std::to_string(b.battle) + ": its pictures or frames do not load, or menu 1" + of);
  }
  FreeActRec(&a);
  FreeBattleRec();
}

// One walk of a branch, at every start value of the step counter the story
// walk can have. flags: the flags so far (the walk's changes are kept);
// prev: where the walk before it ended. False when it ends elsewhere.
bool CheckWalk(const RoadBranch& b, const RoadWalk& w, std::vector<uint8_t>* flags, WalkEnd* prev) {
  const int16_t location = w.RunsAt();
  const int16_t record = w.record >= 0 ? w.record : location;
  for (int16_t f : w.set) (*flags)[static_cast<size_t>(f)] = 1;
  for (int16_t f : w.clear) (*flags)[static_cast<size_t>(f)] = 0;
  const std::string walk = std::string(w.story ? "the story walk" : "the battle walk") + " of " + Of(b) + " at site " +
                           std::to_string(w.site);
  std::string start;
  int16_t view = -1;
  WalkEnd first;
  for (int c = 0, starts = 1; c < starts; ++c) {
    PutWalkState(w.site, location, record, *flags);
    if (w.start == RoadStart::kCell || (w.start == RoadStart::kAfter && prev->leftFlag == 0)) {
      CurStg.LeftFlag = 0;
      CurStg.HeroX = w.start == RoadStart::kCell ? w.x : prev->x;
      CurStg.HeroY = w.start == RoadStart::kCell ? w.y : prev->y;
      CurStg.LastMove = static_cast<int16_t>(w.start == RoadStart::kCell ? w.facing : prev->lastMove);
      start = "cell " + std::to_string(CurStg.HeroX) + "," + std::to_string(CurStg.HeroY);
    } else {
      CurStg.LeftFlag = -1;
      CurStg.EntryIdx = w.start == RoadStart::kEntry           ? w.entry
                        : w.start == RoadStart::kAfter         ? prev->entry
                        : b.entry == RoadBranch::Entry::kOther ? 1
                                                               : 0;
      start = "entry point " + std::to_string(CurStg.EntryIdx);
    }
    if (!(w.story ? LoadStorySite(w.list) : LoadSite(w.list))) {
      w.story ? FreeStorySite() : FreeSite();
      Fault("MIREL.GRD", "site " + std::to_string(w.site) + ": cannot be set up for " + walk);
      return false;
    }
    if (w.story && SiteHead.StepPeriod > 0) starts = SiteHead.StepPeriod;
    const WalkEnd end = WalkLoaded(w.story, static_cast<int16_t>(c));
    const EvtRec* evt = end.evt >= 0 ? EvtTable[end.evt] : nullptr;
    bool fits = w.ends == "exit" ? end.what == "exit" : evt != nullptr;
    std::string want = w.ends == "exit" ? "an exit" : "an event";
    if (w.ends == "battle") {
      fits = evt && (evt->Type == kEvtStop || evt->Type == kEvtStopOnce) && evt->Battle == b.battle &&
             evt->FlagNo == b.winFlag;
      want = "the event of battle " + std::to_string(b.battle) + " (flag " + std::to_string(b.winFlag) + ")";
      if (fits) view = evt->View;
    }
    w.story ? FreeStorySite() : FreeSite();
    if (!fits) {
      Fault("MIREL.KBD", "key list " + std::to_string(w.list) + ": " + walk + " from " + start +
                             (starts > 1 ? " (step counter from " + std::to_string(c) + ")" : "") + " ends at " +
                             end.what + " at cell " + std::to_string(end.x) + "," + std::to_string(end.y) +
                             ", not at " + want);
      return false;
    }
    if (c == 0) first = end;
  }
  *prev = first;
  // What the walk changed (an item taken, an event dropped) goes on.
  std::copy(first.global, first.global + 10, flags->begin());
  if (record >= 0 && record < kMaxLocRecs)
    std::copy(first.loc, first.loc + kLocFlagsLen, flags->begin() + 10 + kLocFlagsLen * record);
  if (w.ends == "battle" && b.battle >= 0) SetUpBattle(b, view);
  return true;
}

// A new game plays on from the template: the hub's row for its Location and
// Story sends it to a program (NextProg 0), or NextProg names the program;
// that program must have a branch for the state it is handed, at a site
// with the entry point it arrives at.
void CheckTemplatePlace(const std::vector<RoadBranch>& branches) {
  StgState s{};
  std::copy(Template.state.begin(), Template.state.end(), reinterpret_cast<uint8_t*>(&s));
  const std::string state = "slot 5: the new game at " + std::to_string(s.Location) + "/" + std::to_string(s.Story);
  int16_t location = s.Location, story = s.Story, entry = s.LeftFlag ? s.EntryIdx : 0;
  char letter = 0;
  if (s.NextProg == 0) {
    const HubRoute* r = FindHubRoute(BuiltHubTable(), s.Location, s.Story);
    if (!r) return Fault("MIREL.STG", state + " is no place the hub sends the hero on from");
    letter = r->letter;
    location = r->place;
    if (r->newStory >= 0) story = r->newStory;
    entry = 0;  // the hub brings the hero in at entry point 0
  } else if (s.NextProg > 0 && ChainProgramAt(s.NextProg)) {
    letter = ChainProgramAt(s.NextProg)->letter;
  } else {
    return;  // named with the slot's NextProg
  }
  const RoadBranch* b = FindRoadBranch(branches, letter, location, story, entry);
  if (!b)
    return Fault("MIREL.STG", state + " goes to VUN" + std::string(1, letter) + " at " + std::to_string(location) +
                                  "/" + std::to_string(story) + ", which plays nothing there");
  if (b->walks.empty() || b->walks[0].start != RoadStart::kArriving) return;
  if (!LoadGrd(location) || entry < 0 || entry >= static_cast<int16_t>(SiteHead.EntryCount))
    Fault("MIREL.STG", state + " arrives at entry point " + std::to_string(entry) + " of site " +
                           std::to_string(location) + ", which MIREL.GRD does not hold");
  FreeEntryList();
}

}  // namespace

void CheckBranches(bool walks) {
  std::vector<RoadBranch> branches;
  std::string err;
  if (!ParseRoadBranches(kBranchTableText, &branches, &err)) {
    Fault("mirel-check", "its branch table does not read: " + err);
    return;
  }
  const bool open = OpenSiteFiles(true);
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  // A file that does not open is named already.
  if (open && DlgFiles.DlgFile >= 0) {
    for (const RoadBranch& b : branches) CheckRecords(b);
    if (Template.ok) CheckTemplatePlace(branches);
    for (const RoadBranch& b : branches) {
      if (!walks || !Template.ok) break;
      std::vector<uint8_t> flags = Template.flags;
      WalkEnd prev;
      bool fought = b.battle < 0;
      for (const RoadWalk& w : b.walks) {
        if (SiteFailed(w.site) || !CheckWalk(b, w, &flags, &prev)) break;
        // A battle won: its talk scene's flag and its win flag are cleared
        // before any walk on from the battle's place.
        if (!fought && w.ends == "battle") {
          if (b.sceneFlag >= 0) flags[static_cast<size_t>(b.sceneFlag)] = 0;
          if (b.winFlag >= 0) flags[static_cast<size_t>(b.winFlag)] = 0;
          fought = true;
        }
      }
    }
  }
  FreeCod(&DlgFiles.FileHeadDlg);
  if (DlgFiles.DlgFile >= 0) DosClose(DlgFiles.DlgFile);
  DlgFiles.DlgFile = -1;
  CloseSiteFiles();
}
