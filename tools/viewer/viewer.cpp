/*
 * Sets up and tears down what a viewer tool needs to run game scenes, in a window or headless.
 * ViewerStart settles the folders and clock and hooks WriteFrame into the scene frames; ViewerOpen
 * then loads drivers, pictures and records by bare file name, so it depends on the working folder
 * set before it. ViewerClose releases them, and the global Viewer carries the output folder and
 * frame counts between the caller and the hook.
 */
#include "tools/viewer/viewer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/data/dam.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "gfxlib/draw.h"
#include "gfxlib/driver.h"
#include "gfxlib/graph.h"
#include "gfxlib/image.h"
#include "gfxlib/music.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/inputscript.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/vga.h"

ViewerRec Viewer;

namespace {

// Writes the first frame shown and then each every-th one. With every = 3, frames 1, 4 and 7
// become frame_00000, frame_00001 and frame_00002. The number advances after a failed capture too,
// and failed stays set. every must not be 0, as it is a divisor.
void WriteFrame() {
  ++Viewer.shown;
  if (Viewer.outDir.empty() || (Viewer.shown - 1) % Viewer.every != 0) return;
  char name[32];
  snprintf(name, sizeof name, "/frame_%05ld.png", Viewer.written);
  if (!CaptureScreenPng(Viewer.outDir + name)) Viewer.failed = true;
  ++Viewer.written;
}

}  // namespace

bool ViewerInWindow() { return Machine().frontEnd != 0; }

bool ViewerFolders(const char* tool, std::string data, std::string* out) {
  namespace fs = std::filesystem;
  if (!out->empty()) {
    std::error_code ec;
    // The output path is made absolute before the chdir below; a relative one would afterwards
    // point into the data folder.
    fs::create_directories(*out, ec);
    *out = fs::absolute(*out).string();
  }
  if (data.empty()) {
    std::error_code ec;
    // On Linux this link names the running binary. A tool in build/tools/x thus finds build/game.
    // If the link cannot be read, data stays empty and the working folder is kept.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) data = (self.parent_path() / ".." / ".." / "game").string();
  }
  if (!data.empty() && chdir(data.c_str()) != 0) {
    fprintf(stderr, "%s: cannot enter %s\n", tool, data.c_str());
    return false;
  }
  if (!ViewerInWindow()) ClockSetVirtual(true);
  return true;
}

bool ViewerStart(const char* tool, std::string data, const std::string& out) {
  std::string dir = out;
  if (!ViewerFolders(tool, std::move(data), &dir)) return false;
  // Takes the absolute path that ViewerFolders put in dir, not the caller's out, which may be
  // relative to the old working folder.
  Viewer.outDir = dir;
  SceneFrameHook = WriteFrame;
  InputScriptInstall();
  VgaArmCaptureAtExit();
  return true;
}

bool ViewerOpen(const char* tool) {
  if (!LoadVgaDrv(19) || InitGraph(19) != 19) {
    fprintf(stderr, "%s: no display driver or fonts (VGA328.DRV, *.FON)\n", tool);
    return false;
  }
  if (LoadMusDrv(1) != 1) {
    fprintf(stderr, "%s: no music driver for the tick counter (ADLIB.DRV)\n", tool);
    return false;
  }
  PicFiles.site = OpenPic("SITE.PIC", &PicFiles.siteHead);
  PicFiles.zov = OpenPic("ZOV.PIC", &PicFiles.zovHead);
  if (PicFiles.site < 0 || PicFiles.zov < 0 || !LoadPicPal(PicFiles.site, &PicFiles.siteHead)) {
    fprintf(stderr, "%s: cannot open SITE.PIC (with its palette) and ZOV.PIC\n", tool);
    return false;
  }
  SetTransp(255);
  SetCol(96);
  InitDissolveOrder();
  if (!OpenDamFile()) {
    fprintf(stderr, "%s: cannot open MIREL.DAM\n", tool);
    return false;
  }
  // Sections count from 0 here and from 1 in the message.
  for (int16_t s = 0; s < kDamSections; ++s)
    if (!ReadDamHead(s)) {
      fprintf(stderr, "%s: MIREL.DAM section %d has no header\n", tool, s + 1);
      return false;
    }
  // The screens a sub-menu pushes go to a swap file of the tool's own.
  SqnFile = DosCreate("VIEWER.SQN");
  return true;
}

void ViewerClose() {
  CloseDamFile();
  // The swap file is removed by its bare name, so the working folder must still be the one it was
  // created in. Setting the handle to -1 keeps a later call from closing it again.
  if (SqnFile >= 0) {
    DosClose(SqnFile);
    std::remove("VIEWER.SQN");
  }
  SqnFile = -1;
  ClosePic(PicFiles.site, &PicFiles.siteHead);
  ClosePic(PicFiles.zov, &PicFiles.zovHead);
  CloseGraph(1);
}

// Builds script lines stamped in milliseconds. At 2000 ms with a gap of 100, "a,,b" gives "2100
// key a" and "2200 key b"; an empty name is skipped and uses up no time.
bool ViewerKeys(const std::string& keys, int gapMs, std::string* err) {
  std::string text, key;
  uint64_t t = ClockNowUs() / 1000 + static_cast<uint64_t>(gapMs);
  std::istringstream in(keys);
  while (std::getline(in, key, ','))
    if (!key.empty()) {
      text += std::to_string(t) + " key " + key + "\n";
      t += static_cast<uint64_t>(gapMs);
    }
  return InputScriptSetText(text, err);
}
