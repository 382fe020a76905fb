// What the battle and menu viewers share: the game folder, the display and
// tick counter, the picture and record files, and the frames written as
// PNG files while they are shown.
#pragma once
#include <string>

struct ViewerRec {
  std::string outDir;  // empty: no frames written
  int every = 1;
  long shown = 0;
  long written = 0;
  bool failed = false;
};
extern ViewerRec Viewer;

// Makes the output folder (*out becomes its absolute path), enters the
// data folder (default: the build's game folder beside the tool) and turns
// the virtual clock on when no window front end runs the tool. False with a
// message on stderr.
bool ViewerFolders(const char* tool, std::string data, std::string* out);
// ViewerFolders, then the frame hook writing into Viewer.outDir and the
// input script. Enters the data folder (default: the build's game folder beside the
// tool), makes the output folder, turns the virtual clock on when no window
// front end runs the tool, installs the input script and the frame hook.
// False with a message on stderr.
bool ViewerStart(const char* tool, std::string data, const std::string& out);
// Display driver, fonts, music driver (the tick counter), SITE.PIC with its
// palette, ZOV.PIC, MIREL.DAM with its four sections, the swap file.
bool ViewerOpen(const char* tool);
void ViewerClose();
// Key events every `gapMs` from now on: names as the input script takes
// them, separated by commas.
bool ViewerKeys(const std::string& keys, int gapMs, std::string* err);
// True when a window front end runs the tool.
bool ViewerInWindow();
