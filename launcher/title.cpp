#include "engine/menu/menu.h"
#include "engine/scene/pages.h"
#include "launcher/launcher.h"

// The title menu, record 13 of the menu section. Its loops (the launcher's
// own command set) are not built yet: the menu is loaded and shown, and
// the title ends as if it had been left, which ends the launcher without
// starting anything.
int16_t RunTitle() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  MenuRec* menu = NewMenu(kMenuHeadSize, kMenuTitle);
  if (!menu || !LoadMenuPics(menu)) return 0;
  DeleteMenu(menu, 3);
  if (Launcher.OpeningFlag && !PlayOpeningTalk()) return 0;
  FreeAni();
  return -1;
}
