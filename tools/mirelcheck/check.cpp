#include "tools/mirelcheck/check.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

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
#include "platform/dos.h"

namespace {

std::vector<std::string>* g_out = nullptr;

void Fault(const char* file, const std::string& what) { g_out->push_back(std::string(file) + ": " + what); }

bool Exists(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

long long SizeOf(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The programs open these and stop when one is missing; their contents are
// read by the loaders of the driver and font code at start-up.
void CheckPresent() {
  for (const char* f : {"VGA328.DRV", "ADLIB.DRV", "ASC8X14.FON", "CHIN16.FON", "MIREL.MUS", "MIREL.DRA"})
    if (!Exists(f)) Fault(f, "missing");
}

void CheckState() {
  if (!Exists("MIREL.STG")) return Fault("MIREL.STG", "missing");
  StgFile.StgLocCount = 125;
  InitStgSizes();
  if (!OpenStgFile()) return Fault("MIREL.STG", "its head or key cannot be read");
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
    if (!memchr(s.LaunchToken, '\0', kTokenLen) || !strchr(s.LaunchToken, ' ') || s.LaunchToken[0] == ' ')
      Fault("MIREL.STG", "slot " + std::to_string(n) + ": the launch token is not two words");
    if (s.Location < 0 || s.Location >= 124)
      Fault("MIREL.STG", "slot " + std::to_string(n) + ": Location " + std::to_string(s.Location) +
                             " indexes no location record");
    if (s.NextProg < -1 || s.NextProg > kLastProg)
      Fault("MIREL.STG", "slot " + std::to_string(n) + ": NextProg " + std::to_string(s.NextProg) +
                             " names no program");
  }
  SetImgBuf(nullptr, 0);
  CloseStgFile();
}

void CheckPictures(const char* name) {
  if (!Exists(name)) return Fault(name, "missing");
  FileHeadPic head;
  const int16_t h = OpenPic(name, &head);
  if (h < 0) return Fault(name, "its key or picture count cannot be read");
  uint8_t pal[kPicPalBytes];
  if (!ReadPicPal(h, &head, pal)) Fault(name, "the palette cannot be read");
  const long long size = SizeOf(name);
  for (int16_t n = 0; n < static_cast<int16_t>(head.Nelm); ++n) {
    PicIdx idx;
    if (!ReadPicIdx(h, &head, n, &idx)) {
      Fault(name, "picture " + std::to_string(n) + ": its index entry cannot be read");
      break;
    }
    if (idx.length == 0) continue;  // no picture at this number
    if (static_cast<long long>(idx.offset) + idx.length > size) {
      Fault(name, "picture " + std::to_string(n) + ": lies outside the file");
      continue;
    }
    Img* img = LoadPicImg(h, &head, n);
    if (!img) Fault(name, "picture " + std::to_string(n) + ": does not unpack");
    else FarFree(img);
  }
  ClosePic(h, &head);
}

void CheckTileBank(const char* name) {
  if (!Exists(name)) return Fault(name, "missing");
  TileBank bank{};
  const int16_t h = OpenTileBank(name, &bank);
  if (h < 0) return Fault(name, "not a tile bank, or its head is cut short");
  if (!LoadTileBank(h, &bank)) Fault(name, "its tiles do not lie inside the file");
  CloseTileBank(h, &bank);
}

void CheckKeyed(const char* name, int16_t ofs, int16_t size) {
  if (!Exists(name)) return Fault(name, "missing");
  FileHead head;
  const int16_t h = OpenDatFile(name, &head, ofs, size);
  if (h < 0) return Fault(name, "its head or key cannot be read");
  FreeCod(&head);
  DosClose(h);
}

void CheckDialogue() {
  if (!Exists("MIREL.DLG")) return Fault("MIREL.DLG", "missing");
  DlgFiles.DlgFile = OpenDatFile("MIREL.DLG", &DlgFiles.FileHeadDlg, kDlgFileHeadOfs, kDlgDraHeadSize);
  if (DlgFiles.DlgFile < 0) return Fault("MIREL.DLG", "its head or key cannot be read");
  for (int16_t n = 0; n < static_cast<int16_t>(DlgFiles.FileHeadDlg.Nelm); ++n) {
    // An index entry of size 0 is a number without a record.
    const FileHead& head = DlgFiles.FileHeadDlg;
    uint8_t raw[8];
    if (DosSeek(DlgFiles.DlgFile, static_cast<int32_t>(head.IndexOfs + 8u * n), kSeekSet) < 0 ||
        !XorRead(DlgFiles.DlgFile, raw, 8, head.Cod, head.CodLen)) {
      Fault("MIREL.DLG", "record " + std::to_string(n) + ": its index entry cannot be read");
      break;
    }
    if (raw[6] == 0 && raw[7] == 0) continue;
    DlgIndexEntry e{};
    if (!LoadDlg(n, &e)) {
      Fault("MIREL.DLG", "record " + std::to_string(n) +
                             ": a check byte is wrong, or an offset or line lies outside the record");
      continue;
    }
    FreeDlg(&e);
  }
  FreeCod(&DlgFiles.FileHeadDlg);
  DosClose(DlgFiles.DlgFile);
  DlgFiles.DlgFile = -1;
}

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
    if (s == kDamAni) continue;
    for (int16_t n = 0; n < static_cast<int16_t>(FileHeadDam[s].Nelm); ++n) {
      uint32_t ofs = 0;
      uint16_t len = 0;
      if (!ReadDamEntry(s, n, &ofs, &len)) {
        Fault("MIREL.DAM", std::string(kSection[s]) + " record " + std::to_string(n) +
                               ": its index entry cannot be read");
        break;
      }
      if (static_cast<long long>(ofs) + len > size)
        Fault("MIREL.DAM", std::string(kSection[s]) + " record " + std::to_string(n) + ": lies outside the file");
    }
  }
  // Every menu loads, with every picture it names.
  PicFiles.zov = Exists("ZOV.PIC") ? OpenPic("ZOV.PIC", &PicFiles.zovHead) : -1;
  if (FileHeadDam[kDamMenu].Cod && PicFiles.zov >= 0) {
    for (int16_t n = 0; n < static_cast<int16_t>(FileHeadDam[kDamMenu].Nelm); ++n) {
      uint32_t ofs = 0;
      uint16_t len = 0;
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
  const size_t before = faults->size();
  CheckPresent();
  CheckState();
  CheckPictures("SITE.PIC");
  CheckPictures("ZOV.PIC");
  CheckTileBank("MOV0.PIC");
  CheckTileBank("FRG0.PIC");
  CheckDialogue();
  CheckKeyed("MIREL.GRD", kGrdHeadOfs, kGrdHeadSize);
  CheckKeyed("MIREL.EGM", kEgmHeadOfs, kEgmHeadSize);
  CheckKeyed("MIREL.KBD", kKbdHeadOfs, kKbdHeadSize);
  CheckDam();
  return static_cast<int>(faults->size() - before);
}
