// Content kind "road": the game's road checked as a whole against the
// compiled data in the game folder. From the new game (template slot 5 of
// content/state/mirel-stg.txt) the road is followed through the hub's
// table (content/road/hub.txt) and the programs' branches
// (content/road/branches.txt) to the finale: at every step the program
// must have a branch for the state, the branch's sites and key lists must
// exist and each walk, by the game's own walk code from the start the road
// gives it and with the flags the road holds there (the template's, then
// what each walk, talk scene, win and script on the road changed, as the
// branch table tells), must end where the branch expects; every dialogue
// record, battle, action record, menu, picture and song the branch names
// must be in the compiled files. The pictures are those its scenes show
// (the table's `pictures` and `sitepictures`, which tests/chain compares
// with what the programs load) and those of the shared cast's talk scenes
// of its dialogue records; each must be in ZOV.PIC (or SITE.PIC) and fit
// the 320x200 screen, and where the shared tables place it (a portrait's
// face and its eye and mouth frames, the frames of the shared sequences,
// the name banners' resting places), its place. The road must reach the
// finale without coming back to a state, and so must the road from every
// hub row, every state a lost battle leaves and every state a battle
// program's save may hold, each with the flags the road held where it
// left. Nothing is written; a fault fails with the step, the program and
// what is missing.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "chapters/frame/banners.h"
#include "chapters/frame/seqlists.h"
#include "chapters/hub/route.h"
#include "chapters/programs.h"
#include "engine/data/dam.h"
#include "engine/data/keyed.h"
#include "engine/pic/pic.h"
#include "engine/scene/cast.h"
#include "engine/scene/dlg.h"
#include "engine/site/evt.h"
#include "platform/dos.h"
#include "tools/content/contentc.h"
#include "tools/content/records.h"
#include "tools/content/walkcheck.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/hubsrc.h"
#include "tools/writers/roadsrc.h"
#include "tools/writers/sitesrc.h"
#include "tools/writers/stg.h"

namespace {

// A fault: its text in *what, false.
bool Fault(std::string* what, const std::string& text) {
  *what = text;
  return false;
}

// ---- The compiled data ---------------------------------------------------------

// What the game folder holds, opened through the engine's own readers.
struct GameData {
  int16_t songCount = -1;
  bool open = false;
};

bool OpenGameData(const std::string& dir, GameData* g, std::string* err) {
  std::string mus;
  if (!ReadBytesFile(dir + "/MIREL.MUS", &mus) || mus.size() < 48 || mus.compare(0, 2, "QZ") != 0) {
    *err = "MIREL.MUS is missing or holds no song table";
    return false;
  }
  g->songCount = static_cast<int16_t>(static_cast<uint8_t>(mus[16]) | (static_cast<uint8_t>(mus[17]) << 8));
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd) || chdir(dir.c_str()) != 0) {
    *err = "cannot enter the game folder " + dir;
    return false;
  }
  bool ok = true;
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) ok = Fault(err, "MIREL.DLG cannot be opened");
  if (ok && (!OpenDamFile() || !ReadDamHead(kDamBattle) || !ReadDamHead(kDamAct) || !ReadDamHead(kDamMenu)))
    ok = Fault(err, "MIREL.DAM cannot be opened");
  if (ok) {
    PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
    if (PicFiles.zov < 0) ok = Fault(err, "ZOV.PIC cannot be opened");
  }
  if (ok) {
    PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
    if (PicFiles.site < 0) ok = Fault(err, "SITE.PIC cannot be opened");
  }
  if (chdir(cwd) != 0) ok = Fault(err, "cannot go back to " + std::string(cwd));
  g->open = ok;
  return ok;
}

bool HasDialogue(int16_t n) {
  DlgIndexEntry e{};
  if (!LoadDlg(n, &e)) return false;
  FreeDlg(&e);
  return true;
}

// A picture file of the game folder, as the programs keep it open.
struct PicFileRef {
  const char* name;
  int16_t handle;
  const FileHeadPic* head;
};
PicFileRef Zov() { return {"ZOV.PIC", PicFiles.zov, &PicFiles.zovHead}; }
PicFileRef SitePic() { return {"SITE.PIC", PicFiles.site, &PicFiles.siteHead}; }

bool HasPicture(const PicFileRef& f, int16_t n) { return HasPicture(f.handle, f.head, n); }

// ---- Where the shared tables show pictures -------------------------------------

// A rectangle of the screen a picture is drawn in, its top-left corner the
// picture's: the picture must fit inside it.
struct PicPlace {
  int16_t x, y, w, h;
  std::string what;
};

void AddPlace(std::map<int16_t, std::vector<PicPlace>>* places, int16_t pic, int16_t x, int16_t y, int16_t w, int16_t h,
              const std::string& what) {
  if (pic >= 0) (*places)[pic].push_back({x, y, w, h, what});
}

// On the whole screen from x, y.
void AddScreenPlace(std::map<int16_t, std::vector<PicPlace>>* places, int16_t pic, int16_t x, int16_t y,
                    const std::string& what) {
  AddPlace(places, pic, x, y, static_cast<int16_t>(320 - x), static_cast<int16_t>(200 - y), what);
}

// Every place the cast, the shared sequences and the banners give a
// picture, by picture.
std::map<int16_t, std::vector<PicPlace>> SharedPlaces() {
  std::map<int16_t, std::vector<PicPlace>> places;
  for (const PortraitRec& p : Portraits()) {
    const std::string face = "portrait " + std::to_string(p.face);
    AddScreenPlace(&places, p.face, p.x, p.y, face + "'s face at " + std::to_string(p.x) + "," + std::to_string(p.y));
    for (const auto& [pair, name] : {std::pair{&p.eyes, "eye"}, std::pair{&p.mouth, "mouth"}}) {
      if (pair->f0 < 0) continue;
      const std::string what = face + "'s " + name + " frame, in " + std::to_string(pair->w) + "x" +
                               std::to_string(pair->h) + " at " + std::to_string(pair->x) + "," +
                               std::to_string(pair->y);
      AddPlace(&places, pair->f0, pair->x, pair->y, pair->w, pair->h, what);
      AddPlace(&places, pair->f1, pair->x, pair->y, pair->w, pair->h, what);
    }
  }
  // clang-format off
  const std::pair<const char*, std::vector<SeqFrame>> seqs[] = {
      {"the shadow over the field", SeqShadowField()}, {"the shadow's strike", SeqShadowStrike()},
      {"the dragon on the road", SeqDragonRoad()},     {"the sword in the stone", SeqSwordStone()},
      {"the army's march", SeqArmyMarch()},            {"the storm", SeqStormBreaks()},
      {"the tower's fall 1", SeqTowerFalls(1)},        {"the tower's fall 2", SeqTowerFalls(2)},
      {"the tower's fall 3", SeqTowerFalls(3)},        {"the tower's fall 4", SeqTowerFalls(4)},
      {"the tower's fall 5", SeqTowerFalls(5)},        {"the tower's fall 6", SeqTowerFalls(6)},
      {"the tower's fall 7", SeqTowerFalls(7)},
  };
  // clang-format on
  for (const auto& [name, frames] : seqs)
    for (size_t k = 0; k < frames.size(); ++k) {
      const SeqFrame& f = frames[k];
      AddScreenPlace(&places, f.Ref.id, f.x, f.y,
                     std::string("frame ") + std::to_string(k) + " of the sequence of " + name + " at " +
                         std::to_string(f.x) + "," + std::to_string(f.y));
    }
  for (int k = 1; k <= kBannerPairs; ++k) {
    const BannerPairRec b = BannerPair(k);
    const std::string pair = "banner pair " + std::to_string(k);
    if (!b.pathA.empty()) {
      const PathStep& a = b.pathA.back();
      AddPlace(&places, b.pics[0].id, static_cast<int16_t>(a.x + a.dx), static_cast<int16_t>(a.y + a.dy), kBannerW1,
               kBannerH, pair + "'s first banner, " + std::to_string(kBannerW1) + "x" + std::to_string(kBannerH));
    }
    if (!b.pathB.empty()) {
      const PathStep& a = b.pathB.back();
      AddPlace(&places, b.pics[1].id, static_cast<int16_t>(a.x + a.dx), static_cast<int16_t>(a.y + a.dy), kBannerW2,
               kBannerH, pair + "'s second banner, " + std::to_string(kBannerW2) + "x" + std::to_string(kBannerH));
    }
  }
  return places;
}

// Picture n's size; false when it does not load.
bool PictureSize(const PicFileRef& f, int16_t n, uint16_t* w, uint16_t* h) {
  static std::map<std::pair<int16_t, int16_t>, std::pair<uint16_t, uint16_t>> sizes;
  const auto known = sizes.find({f.handle, n});
  if (known != sizes.end()) {
    *w = known->second.first;
    *h = known->second.second;
    return true;
  }
  Img* img = LoadPicImg(f.handle, f.head, n);
  if (!img) return false;
  *w = ImgW(img);
  *h = ImgH(img);
  FarFree(img);
  sizes[{f.handle, n}] = {*w, *h};
  return true;
}

// ---- The sites -------------------------------------------------------------------

struct Sites {
  std::vector<SiteSrc> src;
  GrdFileDesc grd;
  std::vector<DamAniEntry> anis;
};

bool ReadSites(const std::string& dir, Sites* s, std::string* err) {
  if (!ReadSiteSources(dir, &s->src, err)) return false;
  std::string hero;
  std::vector<DamAniFrame> frames;
  const std::string heroPath = dir + "/hero.txt";
  if (!ReadBytesFile(heroPath, &hero) || !ParseHeroSource(hero, &s->anis, &frames, err, heroPath)) {
    if (err->empty()) *err = "cannot read " + heroPath;
    return false;
  }
  EgmFileDesc egm;
  KbdFileDesc kbd;
  return BuildSiteFiles(&s->src, &s->grd, &egm, &kbd, err);
}

const SiteSrc* FindSite(const Sites& s, int16_t site) {
  for (const SiteSrc& x : s.src)
    if (x.Site == site) return &x;
  return nullptr;
}

// ---- The road ----------------------------------------------------------------------

// Every flag by its number: 0..9 GlobalFlags, then the location records.
using RoadFlags = std::array<uint8_t, kFlagCount>;

struct RoadState {
  int16_t location = 0, story = 0, entry = 0, next = 0;
  RoadFlags flags{};  // the flags the road holds here
  auto Place() const { return std::tie(location, story, entry, next); }
  bool operator<(const RoadState& o) const {
    return std::tie(location, story, entry, next, flags) < std::tie(o.location, o.story, o.entry, o.next, o.flags);
  }
};

void ChangeFlags(RoadFlags* f, const std::vector<int16_t>& set, const std::vector<int16_t>& clear) {
  for (int16_t n : set)
    if (n >= 0 && n < kFlagCount) (*f)[static_cast<size_t>(n)] = 1;
  for (int16_t n : clear)
    if (n >= 0 && n < kFlagCount) (*f)[static_cast<size_t>(n)] = 0;
}

// Where the road's flags at a walk's start differ from those the site's
// own check walks the list with (its `set` line and the list's), for the
// message: the flags the site's events carry first, all others if none.
std::string FlagDifference(const SiteSrc& site, const SiteSrcKeys& keys, const RoadFlags& road, int16_t record) {
  StgState st{};
  LocFlags own{};
  KeysStartState(site, keys, &st, &own);
  std::vector<std::pair<int16_t, bool>> events, others;  // flag, set on the road
  auto add = [&](int16_t f, uint8_t ownV, uint8_t roadV) {
    if ((ownV != 0) == (roadV != 0)) return;
    bool carried = false;
    for (const SiteSrcEvent& e : site.Events) carried = carried || e.Evt.FlagNo == f;
    (carried ? events : others).push_back({f, roadV != 0});
  };
  for (int16_t f = 0; f < 10; ++f) add(f, st.GlobalFlags[f], road[static_cast<size_t>(f)]);
  for (int16_t k = 0; k < 20; ++k)
    add(static_cast<int16_t>(10 + 20 * site.Location + k), own.Flag[k],
        road[static_cast<size_t>(10 + 20 * record + k)]);
  const auto& list = events.empty() ? others : events;
  if (list.empty()) return "";
  std::string t = " with the road's flags (";
  if (record != site.Location) t += "record " + std::to_string(record) + " in memory; ";
  for (size_t i = 0; i < list.size(); ++i)
    t += (i ? ", flag " : "flag ") + std::to_string(list[i].first) +
         (list[i].second ? " set where the site's check leaves it clear" : " clear where the site's check sets it");
  return t + ")";
}

std::string StateText(const RoadState& s) {
  return std::to_string(s.location) + "/" + std::to_string(s.story) + " E" + std::to_string(s.entry);
}

std::string ProgramText(char letter) { return RoadProgramName(letter) + " (VUN" + letter + ")"; }

class RoadCheck {
 public:
  RoadCheck(const HubTable& hub, const std::vector<RoadBranch>& branches, const Sites& sites, const GameData& data)
      : hub_(hub), branches_(branches), sites_(sites), data_(data) {}

  // The road from `start` to the finale; *err names the fault.
  bool Follow(RoadState s, const std::string& from, std::string* err);
  // Every state a lost battle or a battle program's save leaves on the
  // roads followed so far, followed in turn.
  const std::vector<std::pair<RoadState, std::string>>& SideRoads() const { return side_; }
  // A branch's walks and records, once for each arriving entry. With
  // flags (the road's on arriving) the walks run with them, and *flags
  // becomes what the branch leaves, *side what a loss or a save made in
  // its battle holds; without, each walk runs with its site's own flags.
  bool CheckBranch(const RoadBranch& b, int16_t entry, RoadFlags* flags, RoadFlags* side, std::string* what);
  // Whether a hub row's state (next 0) was on a road followed.
  bool Visited(int16_t location, int16_t story) const { return rows_.count({location, story}) != 0; }
  // The flags a road followed first held at a Location and Story (before
  // or after the hub routed it), or nullptr.
  const RoadFlags* FlagsAt(int16_t location, int16_t story) const {
    const auto at = held_.find({location, story});
    return at == held_.end() ? nullptr : &at->second;
  }
  bool OnRoad(const RoadBranch* b) const { return onRoad_.count(b) != 0; }

 private:
  // prev: where the walk before it ended (for a walk that goes on from it).
  bool CheckWalk(const RoadBranch& b, const RoadWalk& w, int16_t entry, WalkEnd* prev, RoadFlags* flags,
                 std::string* what);
  bool CheckRecords(const RoadBranch& b, std::string* what);
  // Picture n in the file and fitting the screen and every place the shared
  // tables give it; `of` tells where it is shown, for the message.
  bool CheckPicture(const PicFileRef& f, int16_t n, const std::string& of, std::string* what);
  void AddSide(const RoadState& s, const std::string& why) {
    if (sideSeen_.insert(s).second) side_.push_back({s, why});
  }

  const HubTable& hub_;
  const std::vector<RoadBranch>& branches_;
  const Sites& sites_;
  const GameData& data_;
  const std::map<int16_t, std::vector<PicPlace>> places_ = SharedPlaces();
  std::set<RoadState> reaches_;                              // states known to go on to the finale
  std::set<std::pair<const RoadBranch*, int16_t>> checked_;  // off the road
  // On the road: what the branch left for its arriving entry and flags.
  std::map<std::tuple<const RoadBranch*, int16_t, RoadFlags>, std::pair<RoadFlags, RoadFlags>> walked_;
  std::set<const RoadBranch*> onRoad_;
  std::set<std::pair<int16_t, int16_t>> rows_;
  std::map<std::pair<int16_t, int16_t>, RoadFlags> held_;
  std::set<RoadState> sideSeen_;
  std::vector<std::pair<RoadState, std::string>> side_;
};

bool RoadCheck::CheckRecords(const RoadBranch& b, std::string* what) {
  for (int16_t n : b.dialogue)
    if (!HasDialogue(n)) return Fault(what, "dialogue record " + std::to_string(n) + " is not in MIREL.DLG");
  for (int16_t n : b.songs)
    if (n >= data_.songCount)
      return Fault(what, "song " + std::to_string(n) + " is not in MIREL.MUS (" + std::to_string(data_.songCount) +
                             " songs)");
  if (b.battle >= 0 && !HasDamRecord(kDamBattle, b.battle))
    return Fault(what, "battle " + std::to_string(b.battle) + " is not in MIREL.DAM");
  for (int16_t n : b.actions)
    if (!HasDamRecord(kDamAct, n)) return Fault(what, "action record " + std::to_string(n) + " is not in MIREL.DAM");
  for (int16_t n : b.menus)
    if (!HasDamRecord(kDamMenu, n)) return Fault(what, "menu " + std::to_string(n) + " is not in MIREL.DAM");
  for (int16_t n : b.pictures)
    if (!CheckPicture(Zov(), n, "", what)) return false;
  for (int16_t n : b.sitePictures)
    if (!CheckPicture(SitePic(), n, "", what)) return false;
  // The talk scenes the shared cast plays for its dialogue records.
  for (int16_t n : b.dialogue) {
    const TalkSceneRec* scene = FindTalkScene(n);
    if (!scene) continue;
    for (size_t t = 0; t < scene->turns.size(); ++t) {
      const TalkTurn& turn = scene->turns[t];
      const std::string of = " (talk scene " + std::to_string(n) + ", turn " + std::to_string(t) + ")";
      const PortraitRec* p = FindPortrait(turn.portrait);
      if (!p) return Fault(what, "portrait " + std::to_string(turn.portrait) + of + " is not in the cast");
      for (int16_t pic : TurnPictures(turn, *p))
        if (pic >= 0 && !CheckPicture(Zov(), pic, of, what)) return false;
    }
  }
  return true;
}

bool RoadCheck::CheckPicture(const PicFileRef& f, int16_t n, const std::string& of, std::string* what) {
  const std::string pic = "picture " + std::to_string(n) + of;
  uint16_t w = 0, h = 0;
  if (!HasPicture(f, n)) return Fault(what, pic + " is not in " + f.name);
  if (!PictureSize(f, n, &w, &h)) return Fault(what, pic + " does not load from " + f.name);
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (w > 320 || h > 200)
    return Fault(what, pic + " of " + f.name + " is " + size + ", larger than the 320x200 screen");
  if (f.handle != PicFiles.zov) return true;  // the shared tables place ZOV.PIC pictures only
  const auto at = places_.find(n);
  if (at == places_.end()) return true;
  for (const PicPlace& p : at->second)
    if (p.x < 0 || p.y < 0 || p.x + p.w > 320 || p.y + p.h > 200 || w > p.w || h > p.h)
      return Fault(what, pic + " is " + size + " and does not fit its place as " + p.what);
  return true;
}

bool RoadCheck::CheckWalk(const RoadBranch& b, const RoadWalk& w, int16_t entry, WalkEnd* prev, RoadFlags* flags,
                          std::string* what) {
  const std::string walk = "the walk of key list " + std::to_string(w.list) + " at site " + std::to_string(w.site);
  const SiteSrc* site = FindSite(sites_, w.site);
  if (!site) return Fault(what, "site " + std::to_string(w.site) + " has no source in content/sites");
  const SiteSrcKeys* keys = nullptr;
  for (const SiteSrcKeys& k : site->Keys)
    if (k.List == w.list) keys = &k;
  if (!keys) return Fault(what, "key list " + std::to_string(w.list) + " is not in site " + std::to_string(w.site));
  // mirel-check has no site sources: the table tells it the Location.
  if (w.RunsAt() != site->Location)
    return Fault(what, walk + " runs as location " + std::to_string(w.RunsAt()) +
                           ", but its site's source gives location " + std::to_string(site->Location) +
                           " (a `location` on the walk line)");
  WalkFrom from;
  if (w.start == RoadStart::kAfter) {
    if (prev->what.empty()) return Fault(what, walk + " goes on from a walk before it, but there is none");
    from.fromEntry = prev->leftFlag != 0;
    from.entry = prev->entry;
    from.x = prev->x;
    from.y = prev->y;
    from.facing = prev->lastMove;
  } else if (w.start == RoadStart::kCell) {
    from.fromEntry = false;
    from.x = w.x;
    from.y = w.y;
    from.facing = w.facing;
  } else if (w.start == RoadStart::kEntry) {
    from.entry = w.entry;
  } else {
    // The Site the state arrives with is its Location.
    if (w.site != b.location)
      return Fault(what,
                   walk + " starts where the state arrives, but the state's Site is " + std::to_string(b.location));
    from.entry = entry;
  }
  const int16_t record = w.record >= 0 ? w.record : site->Location;
  if (flags && (record < 0 || record >= kMaxLocRecs))
    return Fault(what,
                 walk + " runs with the record of location " + std::to_string(record) + ", which the state file lacks");
  if (flags) {
    ChangeFlags(flags, w.set, w.clear);
    from.flags = flags->data();
    from.record = record;
  } else {
    from.set = w.set;
    from.clear = w.clear;
  }
  const auto grd = sites_.grd.Sites.find(static_cast<uint16_t>(w.site));
  if (grd == sites_.grd.Sites.end()) return Fault(what, "site " + std::to_string(w.site) + " has no grid");
  const GrdSite& g = grd->second;
  if (from.fromEntry && (from.entry < 0 || from.entry >= static_cast<int16_t>(g.Entries.size())))
    return Fault(what, walk + " starts at entry " + std::to_string(from.entry) + ", which the site lacks");
  const int starts = w.story && g.StepPeriod > 0 ? g.StepPeriod : 1;
  for (int c = 0; c < starts; ++c) {
    const WalkEnd end = SimulateWalk(*site, g, sites_.anis, *keys, w.story, static_cast<int16_t>(c), &from);
    if (c == 0) *prev = end;
    bool fits = end.what == w.ends;
    if (w.ends == "battle") {
      fits = false;
      if (end.evt >= 0) {
        const EgmEvent& e = site->Events[static_cast<size_t>(end.evt)].Evt;
        fits = (e.Type == kEvtStop || e.Type == kEvtStopOnce) && e.Battle == b.battle && e.FlagNo == b.winFlag;
      }
    }
    if (!fits) {
      const std::string start = from.fromEntry ? "entry " + std::to_string(from.entry)
                                               : "cell " + std::to_string(from.x) + "," + std::to_string(from.y);
      const std::string want = w.ends == "battle" ? "the event of battle " + std::to_string(b.battle) + " (flag " +
                                                        std::to_string(b.winFlag) + ")"
                                                  : w.ends;
      return Fault(what, walk + " from " + start + " (step counter from " + std::to_string(c) + ")" +
                             (flags ? FlagDifference(*site, *keys, *flags, record) : "") + " ends at " + end.what +
                             " at cell " + std::to_string(end.x) + "," + std::to_string(end.y) + ", not at " + want);
    }
  }
  if (flags) {
    // What the walk changed (an item taken, an event dropped) is written
    // back as the record in memory.
    std::copy(prev->global, prev->global + 10, flags->begin());
    std::copy(prev->loc, prev->loc + 20, flags->begin() + 10 + 20 * record);
  }
  return true;
}

bool RoadCheck::CheckBranch(const RoadBranch& b, int16_t entry, RoadFlags* flags, RoadFlags* side, std::string* what) {
  if (!flags) {
    if (!checked_.insert({&b, entry}).second) return true;
    if (!CheckRecords(b, what)) return false;
    WalkEnd prev;
    for (const RoadWalk& w : b.walks)
      if (!CheckWalk(b, w, entry, &prev, nullptr, what)) return false;
    return true;
  }
  const auto key = std::make_tuple(&b, entry, *flags);
  const auto known = walked_.find(key);
  if (known != walked_.end()) {
    *flags = known->second.first;
    *side = known->second.second;
    return true;
  }
  if (onRoad_.insert(&b).second && !CheckRecords(b, what)) return false;
  *side = *flags;
  // A battle: its walk, the flagged talk scene (clearing its flag), the
  // fight (a loss or a save holds the flags so far), the win clearing the
  // win flag, then any walk on from the battle's place.
  bool fought = b.battle < 0;
  auto fight = [&]() {
    if (b.sceneFlag >= 0) (*flags)[static_cast<size_t>(b.sceneFlag)] = 0;
    *side = *flags;
    if (b.winFlag >= 0) (*flags)[static_cast<size_t>(b.winFlag)] = 0;
    fought = true;
  };
  WalkEnd prev;
  for (const RoadWalk& w : b.walks) {
    if (!CheckWalk(b, w, entry, &prev, flags, what)) return false;
    if (!fought && w.ends == "battle") fight();
  }
  if (!fought) fight();
  ChangeFlags(flags, b.setAfter, b.clearAfter);
  walked_[key] = {*flags, *side};
  return true;
}

RoadState After(const RoadOut& o, const RoadState& in, const RoadFlags& flags) {
  RoadState s;
  s.flags = flags;
  s.location = o.location;
  s.story = RoadStoryAfter(o.story, in.story);
  s.entry = o.keepEntry ? in.entry : o.entry;
  s.next = o.nextProg;
  return s;
}

bool RoadCheck::Follow(RoadState s, const std::string& from, std::string* err) {
  std::set<std::tuple<int16_t, int16_t, int16_t, int16_t>> seen;
  std::vector<RoadState> road;
  for (int step = 1;; ++step) {
    const std::string at = from + ", step " + std::to_string(step) + ": ";
    if (reaches_.count(s)) break;
    if (!seen.insert(s.Place()).second) {
      *err = at + "the road comes back to " + StateText(s) + " (NextProg " + std::to_string(s.next) +
             ") and never reaches the finale";
      return false;
    }
    road.push_back(s);
    char letter;
    RoadState in = s;
    if (s.next == 0) {
      rows_.insert({s.location, s.story});
      const HubRoute* r = FindHubRoute(hub_, s.location, s.story);
      if (!r) {
        *err = at + "the hub has no row for " + std::to_string(s.location) + "/" + std::to_string(s.story);
        return false;
      }
      letter = r->letter;
      in.location = r->place;
      if (r->newStory >= 0) in.story = r->newStory;
      in.entry = 0;
    } else if (s.next > 0 && ChainProgramAt(s.next)) {
      letter = ChainProgramAt(s.next)->letter;
    } else {
      *err = at + "NextProg " + std::to_string(s.next) + " names no program";
      return false;
    }
    const std::string prog = ProgramText(letter);
    const RoadBranch* b = FindRoadBranch(branches_, letter, in.location, in.story, in.entry);
    if (!b) {
      *err = at + prog + " has no branch for " + StateText(in);
      return false;
    }
    held_.insert({{s.location, s.story}, s.flags});
    held_.insert({{in.location, in.story}, in.flags});
    std::string what;
    RoadFlags flags = in.flags, side{};
    if (!CheckBranch(*b, in.entry, &flags, &side, &what)) {
      *err = at + prog + " at " + StateText(in) + ": " + what;
      return false;
    }
    if (b->finale) break;
    if (b->loss.given) AddSide(After(b->loss, in, side), "the loss of " + prog + " at " + StateText(in));
    if (b->battle >= 0) {
      // A save made in the pause menu holds the state the branch plays; a
      // program loading it hands it to the hub.
      RoadState saved = in;
      saved.next = 0;
      saved.flags = side;
      AddSide(saved, "a save made in " + prog + " at " + StateText(in));
    }
    s = After(b->out, in, flags);
  }
  for (const RoadState& r : road) reaches_.insert(r);
  return true;
}

bool ReadTemplate(const std::string& path, RoadState* s, std::string* err) {
  std::string text, e;
  StgFileDesc desc;
  if (!ReadBytesFile(path, &text)) return Fault(err, "cannot read " + path);
  if (!ParseStgSource(text, desc, e, path)) return Fault(err, e);
  if (!desc.slots[5].valid) return Fault(err, path + ": no template slot 5");
  const StgState& st = desc.slots[5].state;
  s->location = st.Location;
  s->story = st.Story;
  s->entry = st.EntryIdx;
  s->next = st.NextProg;
  std::copy(st.GlobalFlags, st.GlobalFlags + 10, s->flags.begin());
  for (int loc = 0; loc < kMaxLocRecs; ++loc)
    std::copy(desc.slots[5].locs[loc].Flag, desc.slots[5].locs[loc].Flag + 20, s->flags.begin() + 10 + 20 * loc);
  return true;
}

int BuildRoad(const std::string& source, const std::string& outDir) {
  std::string text, err;
  HubTable hub;
  std::vector<RoadBranch> branches;
  if (!ReadBytesFile(source + "/hub.txt", &text) || !ParseHubTable(text, &hub, &err, source + "/hub.txt")) {
    fprintf(stderr, "road: %s\n", err.empty() ? "cannot read hub.txt" : err.c_str());
    return 1;
  }
  if (!ReadBytesFile(source + "/branches.txt", &text) ||
      !ParseRoadBranches(text, &branches, &err, source + "/branches.txt")) {
    fprintf(stderr, "road: %s\n", err.empty() ? "cannot read branches.txt" : err.c_str());
    return 1;
  }
  Sites sites;
  if (!ReadSites(source + "/../sites", &sites, &err)) {
    fprintf(stderr, "road: %s\n", err.c_str());
    return 1;
  }
  RoadState start;
  if (!ReadTemplate(source + "/../state/mirel-stg.txt", &start, &err)) {
    fprintf(stderr, "road: %s\n", err.c_str());
    return 1;
  }
  GameData data;
  if (!OpenGameData(outDir, &data, &err)) {
    fprintf(stderr, "road: %s\n", err.c_str());
    return 1;
  }
  if (!StartWalkCheck()) {
    fprintf(stderr, "road: cannot start the walk check's clock\n");
    return 1;
  }
  RoadCheck check(hub, branches, sites, data);
  if (!check.Follow(start, "the new game (" + StateText(start) + ")", &err)) {
    fprintf(stderr, "road: %s\n", err.c_str());
    return 1;
  }
  // The roads a lost battle or a save leaves, each with the flags the road
  // held where it left; then the hub's rows no road came to (the states a
  // save made elsewhere holds), with the flags a road held at their
  // Location and Story, else the new game's, and the side roads those leave.
  size_t sides = 0;
  auto followSides = [&]() {
    for (; sides < check.SideRoads().size(); ++sides) {
      const auto [s, why] = check.SideRoads()[sides];  // the list may grow
      if (!check.Follow(s, why + " (" + StateText(s) + ")", &err)) return false;
    }
    return true;
  };
  bool ok = followSides();
  for (size_t i = 0; ok && i < hub.routes.size(); ++i) {
    const HubRoute& r = hub.routes[i];
    if (check.Visited(r.location, r.story)) continue;
    RoadState s = start;
    if (const RoadFlags* f = check.FlagsAt(r.location, r.story)) s.flags = *f;
    s.location = r.location;
    s.story = r.story;
    s.entry = s.next = 0;
    ok = check.Follow(s, "the hub's row " + std::to_string(r.location) + "/" + std::to_string(r.story), &err);
  }
  if (!ok || !followSides()) {
    fprintf(stderr, "road: %s\n", err.c_str());
    return 1;
  }
  // The branches off the road: their records, and their walks with their
  // sites' own flags.
  for (const RoadBranch& b : branches) {
    const int16_t entry = b.entry == RoadBranch::Entry::kOther ? 1 : 0;
    if (check.OnRoad(&b)) continue;
    if (!check.CheckBranch(b, entry, nullptr, nullptr, &err)) {
      fprintf(stderr, "road: branches.txt:%d: %s at %d: %s\n", b.line, ProgramText(b.letter).c_str(), b.location,
              err.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

CONTENT_KIND("road", BuildRoad);
