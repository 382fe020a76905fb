// The readable source of the sites (content/sites/): one file per site with
// its grid drawn as text, entry points, events, the key lists that walk it
// and where each walk must end; and the hero's animation table. The content
// compiler turns the sites into MIREL.GRD, MIREL.EGM and MIREL.KBD and the
// hero table into section 1 of MIREL.DAM.
//
// A site file, line by line ('#' starts a comment):
//   site N                 the site's record number in MIREL.GRD
//   location N             the Location its events' flags belong to (default N)
//   picture N              its SITE.PIC picture (drawn at 8,2)
//   theme WORD             how its picture is drawn (forest, cave, town, ...)
//   period N               the step counter's period (0 to 255)
//   walk battle|story ...  the walk loops its key lists are checked with
//   legend                 then lines "C CODE..." until "end": the move codes
//                          of grid character C, e.g. "> R15" or "+ R15 U9";
//                          codes are L, R, U or D and the nibble 1..15
//   moves                  then 11 lines of 21 grid characters ('.' none),
//                          then "end"
//   tiles                  then 11 lines of 21 characters: '.' none, a digit
//                          or letter a FRG0.PIC tile (0-9 for 0-9, a-z for
//                          10-35), then "end"
//   entry I C R CODE       entry point I at column C, row R, facing CODE
//   event NAME             an event, with lines until "end":
//     flag F               its flag
//     type stop|stoponce|items|decor|once
//     battle B / view V
//     frame PIC SX SY X Y W H COL ROW BX BY
//     box X Y COLS ROWS TEXT   (TEXT in UTF-8, to the line's end)
//     item PIC BIGPIC TYPE HP GAUGE
//   at C R a|b NAME        the cell's EvtA (met moving left) or EvtB (moving
//                          right) is the event
//   set F ...              flags set when the site is walked (the check's start)
//   keys K START : KEY ... -> END
//                          key list K; START is "entry I" or "cell C R CODE";
//                          KEYs are L R U D or "-" (a key without a move);
//                          END is an event's name or "exit" (two ENDs: the
//                          battle walk's, then the story walk's); before the
//                          ':' "set F,F" adds flags set for this list only
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/stg.h"
#include "tools/writers/dam.h"
#include "tools/writers/egm.h"
#include "tools/writers/grd.h"
#include "tools/writers/kbd.h"

struct SiteSrcEvent {
  std::string Name;
  EgmEvent Evt;
  int Line = 0;
};

struct SiteSrcLink {
  int16_t Col = 0, Row = 0;
  bool B = false;
  std::string Name;
  int Line = 0;
};

struct SiteSrcKeys {
  int16_t List = 0;
  bool FromEntry = true;
  int16_t Entry = 0;
  int16_t X = 0, Y = 0;
  uint16_t Facing = 0;
  std::vector<uint16_t> Keys;
  std::vector<int16_t> Flags;  // set for this list besides the site's
  std::string Ends;            // an event's name, or "exit"
  std::string StoryEnds;       // the same for the story walk (default: Ends)
  int Line = 0;
};

struct SiteSrc {
  std::string File;
  int16_t Site = -1;
  int16_t Location = -1;
  uint16_t Picture = 0;
  uint8_t Period = 0;
  std::string Theme = "field";
  bool WalkBattle = false, WalkStory = false;
  GrdSite Grd;  // cells with their codes and tiles; events linked later
  std::vector<SiteSrcEvent> Events;
  std::vector<SiteSrcLink> Links;
  std::vector<SiteSrcKeys> Keys;
  std::vector<int16_t> Flags;
};

// A move-code word such as "R15" (0x00F0) or "U9"; false for others.
bool ParseMoveCode(const std::string& word, uint16_t* code);

bool ParseSiteSource(const std::string& text, const std::string& file, SiteSrc* site, std::string* err);

// Every site source of a folder (the files site*.txt), read and parsed in
// the order of their names. False, with the file and what is wrong in
// *err, for a file that cannot be read or does not parse.
bool ReadSiteSources(const std::string& dir, std::vector<SiteSrc>* sites, std::string* err);

// The hero table: "ani N SPRITE[:DX,DY] ..." lines, animation N's frames in
// order (animations 0 to 26, every one with at least one frame).
bool ParseHeroSource(const std::string& text, std::vector<DamAniEntry>* anis, std::vector<DamAniFrame>* frames,
                     std::string* err, const std::string& file = "hero.txt");

// The three files from all sites: events are numbered from 0 in site order,
// each site's events consecutive. False when a site number or key list is
// given twice, or a link names no event of its site. Sets each site's
// FirstEvt and EvtCount.
bool BuildSiteFiles(std::vector<SiteSrc>* sites, GrdFileDesc* grd, EgmFileDesc* egm, KbdFileDesc* kbd,
                    std::string* err);
// The game state a key list's walk starts from: Site and Location of the
// site, its flags and the list's set (flags of other locations left out),
// and the start: the entry point (LeftFlag -1, EntryIdx) or the cell and
// facing. Everything else zero.
void KeysStartState(const SiteSrc& site, const SiteSrcKeys& keys, StgState* state, LocFlags* flags);

// The event record number of a site's event by name (after BuildSiteFiles's
// numbering: first is the site's FirstEvt), -1 when none.
int16_t SiteEventIndex(const SiteSrc& site, const std::string& name);
