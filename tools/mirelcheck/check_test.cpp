/*
 * Runs the checker on copies of the built game folder, one left whole and the others with a single
 * damage, and looks for the expected fault text in its list. Damage is made by cutting or flipping
 * bytes, or by the writers, which build a well-formed file around one wrong value so that the
 * deeper checks are reached. ExpectEachDamageNamed gives a case fresh libraries and a fresh folder
 * before damaging it. File names are relative, so they mean the copy in the test's temporary
 * folder. The last test runs the built program itself for its exit code.
 */
#include "tools/mirelcheck/check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "gfxlib/graph.h"
#include "gfxlib/music.h"
#include "platform/fm.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"
#include "tools/writers/stg.h"

namespace {

namespace fs = std::filesystem;

// MIREL.GRD, MIREL.EGM and MIREL.KBD made again by the writers from the
// demo sites, changed in their sources first (change) or as built (after).
void WriteSites(const std::function<void(std::vector<SiteSrc>&)>& change,
                const std::function<void(GrdFileDesc&, EgmFileDesc&, KbdFileDesc&)>& after = nullptr) {
  // A change to the sources goes through the build and reaches whatever files depend on it. A
  // change in after touches one built description alone: site 17 can be erased from MIREL.GRD
  // while MIREL.KBD keeps its key lists. An ASSERT that fails here leaves only this helper, and
  // the case goes on to the check with the files as they are.
  std::vector<SiteSrc> sites;
  std::string err;
  ASSERT_TRUE(ReadSiteSources(std::string(SOURCE_DIR) + "/content/sites", &sites, &err)) << err;
  if (change) change(sites);
  GrdFileDesc grd;
  EgmFileDesc egm;
  KbdFileDesc kbd;
  ASSERT_TRUE(BuildSiteFiles(&sites, &grd, &egm, &kbd, &err)) << err;
  if (after) after(grd, egm, kbd);
  ASSERT_TRUE(WriteGrdFile("MIREL.GRD", grd, &err)) << err;
  ASSERT_TRUE(WriteEgmFile("MIREL.EGM", egm, &err)) << err;
  ASSERT_TRUE(WriteKbdFile("MIREL.KBD", kbd, &err)) << err;
}

// The reference points into the vector and holds until that is resized.
SiteSrc& SiteOf(std::vector<SiteSrc>& sites, int16_t n) {
  for (SiteSrc& s : sites)
    if (s.Site == n) return s;
  // Marks the test failed but does not end it, so something must still be returned. The first site
  // stands in, which needs a list that is not empty.
  ADD_FAILURE() << "no site " << n;
  return sites.front();
}

// MIREL.STG made again from the demo state source, changed first.
void WriteState(const std::function<void(StgFileDesc&)>& change) {
  // Starts from the full demo state, so a case changes one value and the rest of MIREL.STG stays
  // as the game has it.
  StgFileDesc desc;
  std::string err;
  ASSERT_TRUE(ParseStgSource(ReadFileBytes(std::string(SOURCE_DIR) + "/content/state/mirel-stg.txt"), desc, err))
      << err;
  change(desc);
  ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
}

// Writes a driver in place of the built one, with its kind, id and entry count chosen by the case.
// The display library calls entries 0 to 51, so 52 is a full list: the case with 40 fails on the
// count alone, the one with 52 on its id alone.
void WriteDriver(const char* file, const char* kind, uint16_t id, int entries) {
  DrvDesc d;
  d.kind = kind;
  d.id = id;
  d.entries = entries;
  ASSERT_TRUE(WriteDrvFile(file, d));
}

// MIREL.MUS with one song of these voices (and records).
void WriteSong(const std::vector<std::string>& voices, std::vector<uint16_t> list12 = {0},
               std::optional<uint16_t> A = std::nullopt) {
  // One record in each of the two tables gives the default list12 of {0} a record to point at. A
  // song index of 1 or more is past the end of the file this writes.
  MusDesc m;
  m.table12.push_back(MusRecord12{});
  m.table24.push_back(MusRecord24{});
  MusSongDesc song;
  song.voices = voices;
  song.list12 = std::move(list12);
  m.songs.push_back(song);
  m.A = A;
  ASSERT_TRUE(WriteMusFile("MIREL.MUS", m));
}

// The machine at power-on and the libraries at their start, as for each run
// of mirel-check (the drivers loaded, the music driver started, graphics on).
void ResetForCheck() {
  // The cases of a test share one process, and a check leaves the clock virtual and the libraries
  // started. Without this reset a case would run on what the case before it left.
  ResetMachineForTest();
  ResetGfxForTest();
  ResetMusicForTest();
  FmResetForTest();
}

// The built game folder's data files, copied into the test's folder.
void CopyGame() {
  // Files ending in .bin are left out. Overwriting is allowed, so a name already in the folder is
  // no error.
  for (auto& e : fs::directory_iterator(GAME_DIR))
    if (e.path().extension() != ".bin")
      fs::copy_file(e.path(), e.path().filename(), fs::copy_options::overwrite_existing);
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

// A damage made in a copy of the built game folder, and the fault the
// check must name for it.
struct DamageCase {
  // Names the case in failure messages. One test also compares it to pick out its case, so the
  // text must be changed in both places.
  const char* what;
  // Run with the copied folder as the current one, after the copy and before the check.
  std::function<void()> damage;
  // Looked for as a part of the joined list, so a text may stop early, as "ZOV.PIC: picture "
  // does, where the exact number does not matter.
  const char* fault;
};

// Each case in a fresh copy of the game folder: the check finds faults and
// names the case's one; then, when given, runs in that folder.
void ExpectEachDamageNamed(std::span<const DamageCase> cases,
                           const std::function<void(const DamageCase&)>& then = nullptr) {
  // Further faults beside the expected one are accepted, since one damage can trip several parts.
  // The folder lives to the end of the loop body, so then still sees what the check left in it.
  for (const DamageCase& c : cases) {
    ResetForCheck();
    TempDir dir;
    CopyGame();
    c.damage();
    std::vector<std::string> faults;
    EXPECT_GT(CheckGameFolder(&faults), 0) << c.what;
    EXPECT_NE(Joined(faults).find(c.fault), std::string::npos) << c.what << ":\n" << Joined(faults);
    if (then) then(c);
  }
}

// The ground the damage cases stand on: as the whole copy gives no fault, a fault in a damaged
// copy comes from the damage. The list is printed on failure, to show what the build got wrong.
TEST(MirelCheck, OurBuildIsClean) {
  ResetForCheck();
  TempDir dir;
  CopyGame();
  std::vector<std::string> faults;
  EXPECT_EQ(CheckGameFolder(&faults), 0) << Joined(faults);
}

TEST(MirelCheck, EachDamageIsNamedByFileAndRecord) {
  // keep is the number of bytes left at the front, not the number removed, so the calls pass the
  // size less the cut.
  auto cut = [](const char* f, uintmax_t keep) { fs::resize_file(f, keep); };
  // back counts from the end: 3 in a file of 10 bytes changes the byte at index 7. XOR with a mask
  // that is not zero is sure to change it, whatever it held. The file keeps its length, so only
  // the content checks can notice.
  auto flipNearEnd = [](const char* f, size_t back) {
    std::string b = ReadFileBytes(f);
    b[b.size() - back] = static_cast<char>(b[b.size() - back] ^ 0x5A);
    WriteFileBytes(f, b);
  };
  // The cuts at the end of FRG0.PIC and MIREL.DAM take 100 and 200 bytes and leave the front of
  // the file alone. The text "menus record " counts on menu records lying last in MIREL.DAM; if
  // the writer orders the sections otherwise, another section would be named.
  const DamageCase cases[] = {
      {"slot 6 with a bad location record",
       [] {
         // Both slots are filled, as the check reads 5 and 6 alike. Slot 5 stays good, so the
         // fault has to name slot 6.
         StgFileDesc d;
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
         d.slots[6] = d.slots[5];
         d.slots[6].badLocRecord = 40;
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 6: a check byte is wrong"},
      {"a one-word token",
       [] {
         StgFileDesc d;
         // One word without a space, which the check for two words refuses although the text is
         // properly ended.
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL");
         d.slots[6] = d.slots[5];
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 5: the launch token is not two words"},
      {"slot 6 naming no program of the game",
       [] {
         StgFileDesc d;
         d.slots[5] = MakeStgSlot(14, 0, 0, "MIREL DEMO");
         // 19 lies past the last program number, while slot 5 keeps 0, which is allowed.
         d.slots[6] = MakeStgSlot(14, 0, 19, "MIREL DEMO");
         ASSERT_TRUE(WriteStgFile(d, "MIREL.STG"));
       },
       "MIREL.STG: slot 6: NextProg 19 names no program"},
      {"ZOV.PIC cut short", [&] { cut("ZOV.PIC", fs::file_size("ZOV.PIC") / 2); }, "ZOV.PIC: picture "},
      {"FRG0.PIC cut short", [&] { cut("FRG0.PIC", fs::file_size("FRG0.PIC") - 100); }, "FRG0.PIC: "},
      {"the last dialogue record damaged", [&] { flipNearEnd("MIREL.DLG", 3); }, "MIREL.DLG: record "},
      {"MIREL.DAM gone", [] { fs::remove("MIREL.DAM"); }, "MIREL.DAM: missing"},
      {"MIREL.DAM cut short", [&] { cut("MIREL.DAM", fs::file_size("MIREL.DAM") - 200); }, "MIREL.DAM: menus record "},
      {"a font gone", [] { fs::remove("CHIN16.FON"); }, "CHIN16.FON: missing"},
  };
  // Opening MIREL.DAM the way the programs do would make an empty file. This sees to it that
  // CheckDam tests for the file before it opens it.
  ExpectEachDamageNamed(cases, [](const DamageCase& c) {
    if (std::string(c.what) == "MIREL.DAM gone") {
      EXPECT_FALSE(fs::exists("MIREL.DAM")) << "the checker makes no file";
    }
  });
}

// Damage the old heads-only check let through, each made by the writers
// (or a cut), and the fault the check now names for it.
TEST(MirelCheck, WhatWouldStopTheGameIsNamedByFileAndRecord) {
  // The sizes in the font faults follow from the glyph sizes: 13493 glyphs of 28 bytes end at
  // 377804, and characters 0 to 126 at 14 bytes each end at 127 * 14 = 1778. The cuts to 10000 and
  // 1000 bytes fall below these.
  auto cut = [](const char* f, uintmax_t keep) { fs::resize_file(f, keep); };
  // The expected texts carry numbers of the demo content, such as site 17, key list 0, battle 4
  // and flag 351, and cells the hero reaches. A change to those sources has to be followed here.
  // Cutting a key list to 6 keys, for example, leaves the hero standing at cell 8,5, short of the
  // event.
  const DamageCase cases[] = {
      // The walks of the branches, by the game's walk code.
      {"a key list that stops short of its battle",
       [] { WriteSites([](auto& s) { SiteOf(s, 17).Keys[0].Keys.resize(6); }); },
       "MIREL.KBD: key list 0: the battle walk of VUNA at 17/1,3 at site 17 from entry point 0 ends at nothing "
       "(the hero stands for ever) at cell 8,5, not at the event of battle 4 (flag 351)"},
      {"a story walk that never comes to an exit",
       [] { WriteSites([](auto& s) { SiteOf(s, 26).Keys[0].Keys.resize(3); }); },
       "MIREL.KBD: key list 3: the story walk of VUNR at 26/6 at site 26 from entry point 0 (step counter from 0) "
       "ends at nothing"},
      {"the battle's event names another battle",
       [] { WriteSites([](auto& s) { SiteOf(s, 17).Events[0].Evt.Battle = 5; }); },
       "MIREL.KBD: key list 0: the battle walk of VUNA at 17/1,3 at site 17 from entry point 0 ends at event 0 at "
       "cell 11,6, not at the event of battle 4 (flag 351)"},
      {"the new game leaves the battle's event out",
       [] { WriteState([](StgFileDesc& d) { ASSERT_TRUE(SetSlotFlag(d.slots[5], 351, 0)); }); },
       "MIREL.KBD: key list 0: the battle walk of VUNA at 17/1,3"},
      {"a site left out of its file",
       [] { WriteSites(nullptr, [](GrdFileDesc& g, EgmFileDesc&, KbdFileDesc&) { g.Sites.erase(17); }); },
       "MIREL.GRD: site 17: cannot be set up for the battle walk of VUNA at 17/1,3"},
      // The battle the walk comes to, set up as the program does.
      {"the battle's view is not in SITE.PIC",
       [] { WriteSites([](auto& s) { SiteOf(s, 17).Events[0].Evt.View = 9999; }); },
       "SITE.PIC: picture 9999, the battle's view its event names, does not load (the battle of VUNA at 17/1,3)"},
      // The records of the sites.
      {"an event of no kind", [] { WriteSites([](auto& s) { SiteOf(s, 17).Events[0].Evt.Type = 9; }); },
       "MIREL.EGM: event record 0: type 9 is none of the event kinds"},
      {"an event flag the state has no byte for",
       [] { WriteSites([](auto& s) { SiteOf(s, 17).Events[0].Evt.FlagNo = 3000; }); },
       "MIREL.EGM: event record 0: flag 3000 is no flag of the state"},
      {"a cell names another site's event",
       [] { WriteSites(nullptr, [](GrdFileDesc& g, EgmFileDesc&, KbdFileDesc&) { g.Sites[17].Cells[3].EvtA = 5; }); },
       "MIREL.GRD: site 17: cell 3,0 names event 5, which is none of the site's"},
      {"a cell names a tile FRG0.PIC lacks",
       [] {
         // Cells are stored row by row. Index 22 is named as cell 1,1, so a row of this site has
         // 21 cells: 1 * 21 + 1.
         WriteSites(nullptr, [](GrdFileDesc& g, EgmFileDesc&, KbdFileDesc&) { g.Sites[25].Cells[22].Tile = 999; });
       },
       "MIREL.GRD: site 25: cell 1,1 names tile 999, which FRG0.PIC lacks"},
      {"an entry point outside the grid",
       [] { WriteSites(nullptr, [](GrdFileDesc& g, EgmFileDesc&, KbdFileDesc&) { g.Sites[34].Entries[0].X = 30; }); },
       "MIREL.GRD: site 34: its head, grid or entry points cannot be read"},
      {"a key list whose keys lie past the file's end", [&] { cut("MIREL.KBD", fs::file_size("MIREL.KBD") - 4); },
       "MIREL.KBD: key list "},
      // Where the template starts a new game.
      {"a new game where the hub sends no one",
       [] { WriteState([](StgFileDesc& d) { d.slots[5].state.Location = 15; }); },
       "MIREL.STG: slot 5: the new game at 15/0 is no place the hub sends the hero on from"},
      {"a new game handed to a program that plays nothing there",
       [] { WriteState([](StgFileDesc& d) { d.slots[5].state.NextProg = 1; }); },
       "MIREL.STG: slot 5: the new game at 14/0 goes to VUNA at 14/0, which plays nothing there"},
      // Drivers, fonts, songs, the splash and the DRA records.
      {"a display driver without its last entries", [] { WriteDriver("VGA328.DRV", "VD", 0x102, 40); },
       "VGA328.DRV: its entry list holds 40 entries, but the library calls entries 0 to 51"},
      {"a display driver for another mode", [] { WriteDriver("VGA328.DRV", "VD", 0x101, 52); },
       "VGA328.DRV: the driver loader refuses it"},
      {"a music driver without its last entries", [] { WriteDriver("ADLIB.DRV", "MD", 0xF1, 8); },
       "ADLIB.DRV: its entry list holds 8 entries, but the library calls entries 0 to 9"},
      {"a music driver without its tick entry", [] { WriteDriver("ADLIB.DRV", "MD", 0xF1, 5); },
       "ADLIB.DRV: the driver loader refuses it"},
      {"the Chinese font cut short", [&] { cut("CHIN16.FON", 10000); },
       "CHIN16.FON: cut short: 10000 bytes, but its 13493 glyphs end at 377804"},
      {"the ASCII font cut short", [&] { cut("ASC8X14.FON", 1000); },
       "ASC8X14.FON: cut short: 1000 bytes, but the glyphs of characters 32 to 126 end at 1778"},
      {"a song with a code that is no event", [] { WriteSong({"\x3C\x08\x9A\x3C\x08"}); },
       "MIREL.MUS: song 0: voice 0: a stream ends on a code that is no event (1)"},
      {"a song with an instrument it lacks", [] { WriteSong({"\x81\x03\x3C\x08"}); },
       "MIREL.MUS: song 0: voice 0: an instrument or drum the song does not hold (1)"},
      {"a song larger than the buffer its file sizes", [] { WriteSong({"\x3C\x08\x3C\x08"}, {0}, 2); },
       "MIREL.MUS: song 0: does not load"},
      {"the songs the branches play are not in the file", [] { WriteSong({"\x3C\x08"}); },
       "MIREL.MUS: song 22 is not in the file, but VUNA at 17/1,3 plays it"},
      {"TESK.PIC cut short", [&] { cut("TESK.PIC", fs::file_size("TESK.PIC") / 2); }, "TESK.PIC: picture "},
      {"a DRA record cut short", [&] { cut("MIREL.DRA", fs::file_size("MIREL.DRA") - 3); }, "MIREL.DRA: record "},
  };
  // Only the case's own text is looked for. The file with a single song shows why: a branch plays
  // song 22, which is past a count of 1, and other branches may add lines of their own.
  ExpectEachDamageNamed(cases);
}

// Runs the program as a child process, so its exit code and printed lines are tested as well as
// the function behind them. system returns a wait status, from which WEXITSTATUS takes the code: 0
// for the whole folder, 1 for the one with a fault.
TEST(MirelCheck, TheProgramsExitCodeTellsCleanFromDamaged) {
  TempDir dir;
  const std::string prog = MIRELCHECK;
  EXPECT_EQ(WEXITSTATUS(system((prog + " " + GAME_DIR + " >/dev/null").c_str())), 0);
  fs::create_directory("copy");
  // The copy goes into a folder of its own, which the program is given as its argument. The output
  // is written beside it and does not land among the files being checked.
  for (auto& e : fs::directory_iterator(GAME_DIR)) fs::copy_file(e.path(), "copy" / e.path().filename());
  // Removing one whole file gives a fault with a fixed text, whatever the content of the build.
  fs::remove("copy/SITE.PIC");
  EXPECT_EQ(WEXITSTATUS(system((prog + " copy >out.txt").c_str())), 1);
  EXPECT_NE(ReadFileBytes("out.txt").find("SITE.PIC: missing"), std::string::npos);
}

}  // namespace
