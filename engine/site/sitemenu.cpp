// The site menu of the battle programs, made from menu record 0.
#include "engine/site/site.h"

// TODO(menu): NewMenu(56, 0) and LoadMenuPics here, DeleteMenu(menu, 3) in
// FreeSiteMenu, once the menu record module is in.
int16_t LoadSiteMenu() { return -1; }
void FreeSiteMenu() {}
