// The files a site is loaded from, opened from the current folder for the
// tools and tests that walk the game's own data (the chapter programs open
// them in their start-up's order, among their other files).
#pragma once
#include <cstdint>

// SITE.PIC and ZOV.PIC, the MOV0.PIC and FRG0.PIC banks, the main palette
// (set), transparency 255, MIREL.GRD, MIREL.EGM, MIREL.KBD and the heads of
// MIREL.DAM: all four sections, or only the animation table's. -1, or 0
// when one of them cannot be opened (what was opened stays until
// CloseSiteFiles).
int16_t OpenSiteFiles(bool allDamSections);
void CloseSiteFiles();
