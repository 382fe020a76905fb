/*
 * Reads the data files of the current folder through the engine's own openers and loaders and
 * turns what they refuse into fault lines. CheckGameFolder runs the parts in a fixed order, and
 * they report through Fault into the list its caller gave. The parts work on the engine's global
 * handles and heads (StgFile, DlgFiles, PicFiles, FileHeadDam), so a part that opens a file closes
 * it again before the next one starts. CheckState also leaves the new game's state in Template,
 * which the branch checks at the end build on.
 */
#include "tools/mirelcheck/check.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "chapters/frame/chain.h"
#include "engine/data/dam.h"
#include "engine/data/imgbuf.h"
#include "engine/data/keyed.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/dlg.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "tools/content/walkcheck.h"
#include "tools/mirelcheck/parts.h"

// Filled by CheckState from the template slot. When that slot does not read, ok stays false and
// CheckBranches leaves out the template's place and the walks.
TemplateRec Template;

namespace {

// The caller's list, not owned. Fault uses it without a null test, so CheckGameFolder has to set
// it before the first part runs.
std::vector<std::string>* g_out = nullptr;
std::set<std::string> g_said;  // a fault two parts come to is named once

}  // namespace

// The whole line is the key of g_said: the same record with other words is a second fault, the
// same words from two parts are one.
void Fault(const std::string& file, const std::string& what) {
  const std::string line = file + ": " + what;
  if (g_said.insert(line).second) g_out->push_back(line);
}

// Only a regular file counts, so a folder of that name is reported as missing.
bool Exists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

// Gives -1 when the file cannot be looked up, so a bounds check against it fails instead of
// passing.
long long SizeOf(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

namespace {

// The programs open these and stop when one is missing (the other display
// drivers, for the modes no program asks for, are read when there).
void CheckPresent() {
  for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "MIREL.DRA"})
    if (!Exists(f)) Fault(f, "missing");
}

void CheckState() {
  if (!Exists("MIREL.STG")) return Fault("MIREL.STG", "missing");
  StgFile.StgLocCount = MostChainLocRecs();  // every record any program reads
  InitStgSizes();
  if (!OpenStgFile()) return Fault("MIREL.STG", "its head or key cannot be read");
  // ReadStgSlot leaves the slot's bytes in ImgBuf, which is lent this buffer for the length of the
  // check and taken away again below.
  static uint8_t scratch[kSlotScratch];
  SetImgBuf(scratch, sizeof scratch);
  // The template and the working slot must read whole; saves may be empty.
  for (int16_t n : {5, 6}) {
    if (!ReadStgSlot(n)) {
      Fault("MIREL.STG", "slot " + std::to_string(n) + ": a check byte is wrong or the slot is cut short");
      continue;
    }
    StgState s;
    memcpy(&s, ImgBuf, sizeof s);
    // Keeps the raw state and a flat flag list: the 10 global bytes, then kLocFlagsLen bytes for
    // each location record. CheckWalk finds its place by the same layout, record 2 starting at 10
    // + 2 * kLocFlagsLen, so the two must change together. The records begin one byte past the
    // state, hence the + 1.
    if (n == kTemplateSlot) {
      Template.ok = true;
      Template.state.assign(ImgBuf, ImgBuf + kStateLen + 1);
      Template.flags.assign(s.GlobalFlags, s.GlobalFlags + 10);
      for (int16_t l = 0; l < kMaxLocRecs; ++l) {
        const uint8_t* rec = ImgBuf + kStateLen + 1 + kLocRecSize * l;
        Template.flags.insert(Template.flags.end(), rec, rec + kLocFlagsLen);
      }
    }
    // The test for a closing zero comes first, since strchr would run past the array without one.
    // "MIREL DEMO" passes; "MIREL" has no space, and a token starting with a space has no first
    // word.
    if (!memchr(s.LaunchToken, '\0', kTokenLen) || !strchr(s.LaunchToken, ' ') || s.LaunchToken[0] == ' ')
      Fault("MIREL.STG", "slot " + std::to_string(n) + ": the launch token is not two words");
    if (s.Location < 0 || s.Location >= 124)
      Fault("MIREL.STG",
            "slot " + std::to_string(n) + ": Location " + std::to_string(s.Location) + " indexes no location record");
    // -1 and 0 name no program but are allowed values; CheckTemplatePlace reads 0 as "ask the
    // hub's table".
    if (s.NextProg < -1 || s.NextProg > kLastProg)
      Fault("MIREL.STG",
            "slot " + std::to_string(n) + ": NextProg " + std::to_string(s.NextProg) + " names no program");
  }
  SetImgBuf(nullptr, 0);
  CloseStgFile();
}

// Every picture of the file unpacks; TESK.PIC holds the splash the
// launcher shows first (its picture 0).
void CheckPictures(const char* name) {
  if (!Exists(name)) return Fault(name, "missing");
  FileHeadPic head;
  const int16_t h = OpenPic(name, &head);
  if (h < 0) return Fault(name, "its key or picture count cannot be read");
  uint8_t pal[kPicPalBytes];
  if (!ReadPicPal(h, &head, pal)) Fault(name, "the palette cannot be read");
  const long long size = SizeOf(name);
  // Stays false when picture 0 is empty, lies outside the file or does not unpack, so these ways
  // of losing the splash meet in one test after the loop.
  bool splash = false;
  for (int16_t n = 0; n < static_cast<int16_t>(head.Nelm); ++n) {
    PicIdx idx;
    if (!ReadPicIdx(h, &head, n, &idx)) {
      Fault(name, "picture " + std::to_string(n) + ": its index entry cannot be read");
      // Stops at the first unreadable index entry, since the later ones lie behind it and would
      // only repeat the fault.
      break;
    }
    if (idx.length == 0) continue;  // no picture at this number
    if (static_cast<long long>(idx.offset) + idx.length > size) {
      Fault(name, "picture " + std::to_string(n) + ": lies outside the file");
      continue;
    }
    Img* img = LoadPicImg(h, &head, n);
    if (!img)
      Fault(name, "picture " + std::to_string(n) + ": does not unpack");
    else if (n == 0)
      splash = true;
    FarFree(img);
  }
  if (!splash && strcmp(name, "TESK.PIC") == 0)
    Fault(name, "picture 0, the splash the launcher shows first, is not there or does not unpack");
  ClosePic(h, &head);
}

// The bank's tiles are loaded as well as its head. It is closed after a failed load too, because
// the open had succeeded.
void CheckTileBank(const char* name) {
  if (!Exists(name)) return Fault(name, "missing");
  TileBank bank{};
  const int16_t h = OpenTileBank(name, &bank);
  if (h < 0) return Fault(name, "not a tile bank, or its head is cut short");
  if (!LoadTileBank(h, &bank)) Fault(name, "its tiles do not lie inside the file");
  CloseTileBank(h, &bank);
}

// Opens the head and key and goes no further; the records of these files are left to CheckSites
// and the branch walks.
void CheckKeyed(const char* name, int16_t ofs, int16_t size) {
  if (!Exists(name)) return Fault(name, "missing");
  FileHead head;
  const int16_t h = OpenDatFile(name, &head, ofs, size);
  if (h < 0) return Fault(name, "its head or key cannot be read");
  FreeCod(&head);
  DosClose(h);
}

// Works through the DlgFiles globals because LoadDlg takes only a record number. The handle goes
// back to -1 at the end; CheckBranches opens the file anew for itself.
void CheckDialogue() {
  if (!Exists("MIREL.DLG")) return Fault("MIREL.DLG", "missing");
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) return Fault("MIREL.DLG", "its head or key cannot be read");
  for (int16_t n = 0; n < static_cast<int16_t>(DlgFiles.FileHeadDlg.Nelm); ++n) {
    // An index entry of size 0 is a number without a record.
    const FileHead& head = DlgFiles.FileHeadDlg;
    // The entry is read here before LoadDlg is called, so that a number without a record is told
    // apart from a damaged one. Entries are 8 bytes with the size in the last two: record 10's
    // entry lies at IndexOfs + 80.
    uint8_t raw[8];
    if (DosSeek(DlgFiles.DlgFile, static_cast<int32_t>(head.IndexOfs + 8u * n), kSeekSet) < 0 ||
        !XorRead(DlgFiles.DlgFile, raw, 8, head.Cod, head.CodLen)) {
      Fault("MIREL.DLG", "record " + std::to_string(n) + ": its index entry cannot be read");
      break;
    }
    if (raw[6] == 0 && raw[7] == 0) continue;
    DlgIndexEntry e{};
    if (!LoadDlg(n, &e)) {
      Fault("MIREL.DLG",
            "record " + std::to_string(n) + ": a check byte is wrong, or an offset or line lies outside the record");
      continue;
    }
    FreeDlg(&e);
  }
  FreeCod(&DlgFiles.FileHeadDlg);
  DosClose(DlgFiles.DlgFile);
  DlgFiles.DlgFile = -1;
}

// The DRA records, each as LoadDra reads it.
void CheckDra() {
  if (!Exists("MIREL.DRA")) return;  // named missing already
  DlgFiles.DraFile = OpenDatFile("MIREL.DRA", &DlgFiles.FileHeadDra, kDraFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DraFile < 0) return Fault("MIREL.DRA", "its head or key cannot be read");
  const FileHead& head = DlgFiles.FileHeadDra;
  for (int16_t n = 0; n < static_cast<int16_t>(head.Nelm); ++n) {
    // DRA entries are 6 bytes, with the size in bytes 4 and 5: record 10's entry lies at IndexOfs
    // + 60.
    uint8_t raw[6];
    if (DosSeek(DlgFiles.DraFile, static_cast<int32_t>(head.IndexOfs + 6u * n), kSeekSet) < 0 ||
        !XorRead(DlgFiles.DraFile, raw, 6, head.Cod, head.CodLen)) {
      Fault("MIREL.DRA", "record " + std::to_string(n) + ": its index entry cannot be read");
      break;
    }
    if (raw[4] == 0 && raw[5] == 0) continue;  // no record at this number
    uint8_t* rec = LoadDra(n);
    if (!rec)
      Fault("MIREL.DRA",
            "record " + std::to_string(n) + ": lies outside the file, or its offset word outside the record");
    FreeDra(rec);
  }
  FreeCod(&DlgFiles.FileHeadDra);
  DosClose(DlgFiles.DraFile);
  DlgFiles.DraFile = -1;
}

// Two passes: first the section heads and the bounds of the indexed records, then the menus loaded
// in full with their pictures. Battles and actions are loaded later, where a branch names them.
void CheckDam() {
  // The programs would make an empty one; the checker only reads.
  if (!Exists("MIREL.DAM")) return Fault("MIREL.DAM", "missing");
  if (!OpenDamFile()) return Fault("MIREL.DAM", "cannot be opened");
  const long long size = SizeOf("MIREL.DAM");
  static const char* const kSection[kDamSections] = {"animations", "battles", "actions", "menus"};
  for (int16_t s = 0; s < kDamSections; ++s) {
    if (!ReadDamHead(s)) {
      Fault("MIREL.DAM", std::string("section ") + kSection[s] + ": its head or key cannot be read");
      continue;
    }
    // For the animations the head and key are enough here; their index is not gone through.
    if (s == kDamAni) continue;
    for (int16_t n = 0; n < static_cast<int16_t>(FileHeadDam[s].Nelm); ++n) {
      uint32_t ofs = 0;
      uint16_t len = 0;
      if (!ReadDamEntry(s, n, &ofs, &len)) {
        Fault("MIREL.DAM",
              std::string(kSection[s]) + " record " + std::to_string(n) + ": its index entry cannot be read");
        break;
      }
      // Summed in 64 bits so that a damaged offset cannot wrap: 4294967000 + 1000 would come to
      // 704 in 32 bits and pass. A record ending exactly at the file's size is inside.
      if (static_cast<long long>(ofs) + len > size)
        Fault("MIREL.DAM", std::string(kSection[s]) + " record " + std::to_string(n) + ": lies outside the file");
    }
  }
  // Every menu loads, with every picture it names.
  PicFiles.zov = Exists("ZOV.PIC") ? OpenPic("ZOV.PIC", &PicFiles.zovHead) : -1;
  // Menus need both the section's key and an open ZOV.PIC. If either is absent the pass is
  // skipped, as its fault has been named before.
  if (FileHeadDam[kDamMenu].Cod && PicFiles.zov >= 0) {
    for (int16_t n = 0; n < static_cast<int16_t>(FileHeadDam[kDamMenu].Nelm); ++n) {
      uint32_t ofs = 0;
      uint16_t len = 0;
      // An unreadable entry was named in the first pass; length 0 is a number without a menu.
      if (!ReadDamEntry(kDamMenu, n, &ofs, &len) || len == 0) continue;
      MenuRec* m = LoadMenu(n);
      if (!m) {
        Fault("MIREL.DAM", "menu " + std::to_string(n) + ": does not load (a check byte or an offset)");
        continue;
      }
      if (LoadMenuPics(m) != -1) Fault("MIREL.DAM", "menu " + std::to_string(n) + ": names a missing picture");
      DeleteMenu(m, 3);
    }
  }
  if (PicFiles.zov >= 0) ClosePic(PicFiles.zov, &PicFiles.zovHead);
  PicFiles.zov = -1;
  CloseDamFile();
}

}  // namespace

int CheckGameFolder(std::vector<std::string>* faults) {
  g_out = faults;
  // Both this set and Template outlive a run. Without the reset, a second run in the same process
  // would swallow faults the first had named, or walk from the old template.
  g_said.clear();
  Template = TemplateRec{};
  // The list may hold lines already, so only the growth is returned: 3 lines before and 5 after
  // give 2.
  const size_t before = faults->size();
  // Every wait of a program, a song or a walk passes on the virtual clock.
  ClockSetVirtual(true);
  CheckPresent();
  const bool graphics = CheckDriversAndFonts();
  CheckMusic();
  // Has to come before CheckBranches, which takes its starting flags from Template.
  CheckState();
  CheckPictures("SITE.PIC");
  CheckPictures("ZOV.PIC");
  CheckPictures("TESK.PIC");
  CheckTileBank("MOV0.PIC");
  CheckTileBank("FRG0.PIC");
  CheckDialogue();
  CheckDra();
  CheckKeyed("MIREL.GRD", kGrdHeadOfs, kGrdHeadSize);
  CheckKeyed("MIREL.EGM", kEgmHeadOfs, kEgmHeadSize);
  CheckKeyed("MIREL.KBD", kKbdHeadOfs, kKbdHeadSize);
  CheckDam();
  // The sites are set up and walked as the programs do: with graphics
  // running (else only their records are read).
  const bool walks = graphics && StartWalkCheck();
  CheckSites(walks);
  CheckBranches(walks);
  return static_cast<int>(faults->size() - before);
}
