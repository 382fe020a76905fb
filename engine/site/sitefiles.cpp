/*
 * Opens the picture files, tile banks and data files a site needs and shuts them again, keeping
 * handles and heads in shared globals. Opening runs in stages and gives up with 0 at the first
 * stage that fails. CloseSiteFiles is still needed after such a failure, because nothing is undone
 * on the way out.
 */
#include "engine/site/sitefiles.h"

#include "engine/data/dam.h"
#include "engine/pic/pic.h"
#include "engine/pic/tilebank.h"
#include "engine/site/evt.h"
#include "engine/site/grd.h"
#include "gfxlib/image.h"
#include "platform/dos.h"

namespace {
// The handle becomes -1 after closing, so a second call skips DosClose; a handle that is already
// negative only has its head freed.
void CloseDat(int16_t* h, FileHead* head) {
  FreeCod(head);
  if (*h >= 0) DosClose(*h);
  *h = -1;
}
}  // namespace

int16_t OpenSiteFiles(bool allDamSections) {
  PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  TileBanks.mov = OpenTileBank("MOV0.PIC", &TileBanks.movBank);
  TileBanks.frg = OpenTileBank("FRG0.PIC", &TileBanks.frgBank);
  if (PicFiles.site < 0 || PicFiles.zov < 0 || TileBanks.mov < 0 || TileBanks.frg < 0) return 0;
  if (!LoadPicPal(PicFiles.site, &PicFiles.siteHead)) return 0;
  SetTransp(255);
  GrdFile = OpenDatFile("MIREL.GRD", &FileHeadGrd, kGrdHeadOfs, kGrdHeadSize);
  EgmFile = OpenDatFile("MIREL.EGM", &FileHeadEgm, kEgmHeadOfs, kEgmHeadSize);
  KbdFile = OpenDatFile("MIREL.KBD", &FileHeadKbd, kKbdHeadOfs, kKbdHeadSize);
  if (GrdFile < 0 || EgmFile < 0 || KbdFile < 0 || !OpenDamFile()) return 0;
  for (int16_t k = 0; k < (allDamSections ? kDamSections : 1); ++k)
    if (!ReadDamHead(k)) return 0;
  return -1;
}

void CloseSiteFiles() {
  CloseDamFile();
  CloseDat(&GrdFile, &FileHeadGrd);
  CloseDat(&EgmFile, &FileHeadEgm);
  CloseDat(&KbdFile, &FileHeadKbd);
  ClosePic(PicFiles.site, &PicFiles.siteHead);
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  PicFiles = PicFilesRec{};
  CloseTileBank(TileBanks.mov, &TileBanks.movBank);
  CloseTileBank(TileBanks.frg, &TileBanks.frgBank);
  TileBanks = TileBanksRec{};
}
