// The site menu of the battle programs: menu record 0 with its pictures,
// loaded with the site and never run during the walk.
#include "engine/menu/menu.h"
#include "engine/site/site.h"

namespace {
MenuRec* SiteMenuRec = nullptr;
}

int16_t LoadSiteMenu() {
  SiteMenuRec = NewMenu(56, 0);
  if (!SiteMenuRec) return 0;
  return LoadMenuPics(SiteMenuRec);
}

void FreeSiteMenu() {
  DeleteMenu(SiteMenuRec, 3);
  SiteMenuRec = nullptr;
}
