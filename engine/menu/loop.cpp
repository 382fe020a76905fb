// The menu loops: the mouse loop for every layout, the keyboard loops for
// button menus (layout 0) and list menus (layouts 1 to 4), the command codes
// and the sub-menu over a running menu.
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/scene/pages.h"
#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "gfxlib/music.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

// Called by PopMenuScreen when the pause menu returns; while it is null, that step is left out.
void (*MenuBarsHook)() = nullptr;

namespace {

bool QuitAsked() { return Machine().quitRequested.load() != 0; }

// The window was closed or Ctrl+C pressed: leave every menu, end the game.
int16_t QuitNow() {
  // MenuLeave is what makes the parent menus close too: after a sub-menu ends, each parent loop
  // tests it and returns.
  QuitFlag = -1;
  MenuLeave = -1;
  return -1;
}

// The save and load lists offer the five save slots only.
int16_t SlotIndex(const MenuRec* menu) {
  const int16_t i = MarkedListIndex(menu);
  // Index 4 is the last one accepted; 5 gives -1. That keeps slot 6, which LoadStgSlot fills with
  // the running state, out of reach of these lists.
  return i >= 0 && i <= 4 ? i : -1;
}

// The engine's negative codes: kMenuGoOn, or the loop's result.
int16_t EngineCommand(MenuRec* menu, int16_t cmd) {
  MenuItem* cur = menu->Cur;
  switch (cmd) {
    case CmdSaveSlot: {
      PressItem(menu, cur);
      const int16_t i = SlotIndex(menu);
      if (menu->Marked && i >= 0) SaveStgSlot(i);
      RedrawItem(menu, cur);
      return kMenuGoOn;
    }
    case CmdLoadSlot: {
      PressItem(menu, cur);
      const int16_t i = SlotIndex(menu);
      if (menu->Marked && i >= 0) {
        // LoadStgSlot answers -1 on success, and then every open menu closes. After a refused slot
        // the menu stays open and the item is released.
        LoadedFlag = LoadStgSlot(i);
        if (LoadedFlag) {
          MenuLeave = -1;
          return -1;
        }
      }
      RedrawItem(menu, cur);
      return kMenuGoOn;
    }
    case CmdUseItem:
    case CmdDropItem: UseMenuItem(menu, cmd); return kMenuGoOn;
    case CmdRetry:
      PressItem(menu, cur);
      // Without MenuLeave only this menu's loop ends, whereas CmdAbort closes the parents as well.
      RetryFlag = -1;
      return -1;
    case CmdAbort:
      PressItem(menu, cur);
      MenuLeave = -1;
      AbortFlag = -1;
      return -1;
    case CmdMusicOn:
      PressItem(menu, cur);
      CurStg.MusicOn = -1;
      return -1;
    case CmdMusicOff:
      PressItem(menu, cur);
      CurStg.MusicOn = 0;
      StopMus();
      return -1;
    case CmdBack:
      PressItem(menu, cur);
      // Back in a list menu only ends its loop; in a button menu it also sets QuitFlag. MenuLeave
      // stays 0, so a parent loop carries on.
      if (menu->Layout == 0) QuitFlag = -1;
      return -1;
    default: return kMenuGoOn;
  }
}

bool Is(uint16_t key, uint16_t a, uint16_t b) { return key == a || key == b; }

const MenuLoopParts kEngineParts{MenuCmdActs, EngineCommand};

// Carries out Cur's command for the loop of that column: kMenuGoOn, or the
// loop's result.
int16_t Act(MenuRec* menu, MenuColumn col, const MenuLoopParts& parts) {
  MenuItem* cur = menu->Cur;
  if (!cur) return kMenuGoOn;
  const int16_t cmd = cur->Cmd;
  // A command with no action in this kind of loop is ignored and the menu goes on.
  if (!parts.acts(cmd, col)) return kMenuGoOn;
  // A command of 0 or more is the number of the menu to open.
  if (cmd >= 0) {
    if (col == kColMouse || !parts.keySubNoPress) PressItem(menu, cur);
    // A sub-menu that cannot open, or a screen that cannot be brought back, ends this loop with 0.
    if (!OpenSubMenuWith(menu, cmd, parts)) return 0;
    if (MenuLeave) return -1;
    // Keys left over from the sub-menu must not act on this one.
    BiosFlushKeys();
    return kMenuGoOn;
  }
  // These three are handled here, so parts.command is not called for them.
  if (cmd == CmdPageUp || cmd == CmdPageDown || cmd == CmdMark) {
    MenuListCmd(menu, cmd);
    return kMenuGoOn;
  }
  return parts.command(menu, cmd);
}

}  // namespace

// Tells which commands count in the mouse loop, the button key loop and the list key loop. Paging
// is for the mouse only, because list menus page with PgUp and PgDn in MenuListMoveKey. An unknown
// negative code does nothing anywhere.
bool MenuCmdActs(int16_t cmd, MenuColumn col) {
  if (cmd >= 0) return true;
  switch (cmd) {
    case CmdBack: return true;
    case CmdRetry:
    case CmdAbort: return col != kColList;
    case CmdSaveSlot:
    case CmdLoadSlot:
    case CmdUseItem:
    case CmdDropItem:
    case CmdMusicOn:
    case CmdMusicOff:
    case CmdMark: return col != kColKey0;
    case CmdPageUp:
    case CmdPageDown: return col == kColMouse;
    default: return false;
  }
}

// These run the loops with the engine's own commands; the forms ending in With take the rules and
// actions from the caller.
int16_t RunMenu(MenuRec* menu) { return RunMenuWith(menu, kEngineParts); }
int16_t RunMenuMouse(MenuRec* menu) { return RunMenuMouseWith(menu, kEngineParts); }
int16_t RunMenuKey(MenuRec* menu) { return RunMenuKeyWith(menu, kEngineParts); }
int16_t RunMenuKeyList(MenuRec* menu) { return RunMenuKeyListWith(menu, kEngineParts); }
int16_t OpenSubMenu(MenuRec* menu, int16_t n) { return OpenSubMenuWith(menu, n, kEngineParts); }

int16_t RunMenuWith(MenuRec* menu, const MenuLoopParts& parts) {
  // Cleared on each run, sub-menus included, so a request left from an earlier menu does not close
  // this one.
  MenuLeave = 0;
  if (!menu) return 0;
  menu->PageIdx = 0;
  // Pages and their index stay in step when a menu object runs again.
  menu->CurPage = menu->Pages;
  if (menu->Layout > 4) return -1;
  if (menu->NItem <= 0 || !menu->Items) return 0;
  if (menu->Layout == 0) {
    if (AniReady()) {
      // A button menu lies over whatever is on the display, so that is copied to page A, the
      // background for all later redraws. List menus use page A as it stands.
      SetVScr(&PageA);
      ScrToVScrXY(0, 0, 320, 200, 0, 0);
    }
    return CurStg.MouseOn ? RunMenuMouseWith(menu, parts) : RunMenuKeyWith(menu, parts);
  }
  return CurStg.MouseOn ? RunMenuMouseWith(menu, parts) : RunMenuKeyListWith(menu, parts);
}

int16_t RunMenuMouseWith(MenuRec* menu, const MenuLoopParts& parts) {
  // The pointer is hidden around all drawing, and every way out of the loop leaves it hidden.
  HideCur();
  StartMenuLoop(menu);
  ShowCur();
  for (;;) {
    if (QuitAsked()) {
      HideCur();
      return QuitNow();
    }
    if (BiosKeyWaiting()) {
      // Keys other than Esc are read and dropped. The retry menu ignores Esc too, so it has to be
      // answered.
      const uint16_t key = BiosReadKey();
      if (key == kKeyEsc) {
        if (menu->Kind == kMenuRetry) continue;
        HideCur();
        DrawItemNormal(menu, menu->Cur);
        if (menu->Layout >= 1) PressItem(menu, menu->Items);
        return -1;
      }
    }
    int16_t x, y;
    const uint16_t buttons = GetMouse(&x, &y) & kMouseButtons;
    if (!buttons) continue;
    int16_t rx, ry;
    // The click counts when the button is released, but at the place where it was pressed. The
    // quit test keeps a held button from blocking the end of the program.
    while (GetMouse(&rx, &ry) & buttons) {
      if (QuitAsked()) break;
    }
    // Exact equality drops the right button and both buttons together.
    if (buttons != kMouseLeft) continue;
    MenuItem* hit = HitMenu(menu, x, y);
    if (!hit) continue;
    HideCur();
    if (hit != menu->Cur) {
      DrawItemNormal(menu, menu->Cur);
      menu->Cur = hit;
      // The first click on such an item only lights it, and a second one carries out its command.
      // Items of Mode 0 act at once. With list entries 16 apart from y 24, two clicks at y 76 mark
      // index 3.
      if (hit->Mode == 1 || hit->Mode == 2) {
        DrawItemLit(menu, hit);
        ShowCur();
        continue;
      }
    } else if (hit->Mode == 2) {
      // The old mark is wiped now, because Act is about to move Marked to this item.
      DrawMarkedItem(menu, hit);
    }
    const int16_t r = Act(menu, kColMouse, parts);
    if (r != kMenuGoOn) return r;
    ShowCur();
  }
}

int16_t RunMenuKeyWith(MenuRec* menu, const MenuLoopParts& parts) {
  int16_t pos = 0;
  // Set before StartMenuLoop so that its DrawMenu lights the first item. The item list must not be
  // empty, which RunMenuWith has checked.
  menu->Cur = menu->Items;
  StartMenuLoop(menu);
  // The title kinds may move with Up and Down, the others with Left and Right.
  const bool upDown = parts.titleUpDown && (menu->Kind == kMenuTitle || menu->Kind == kMenuTitle2);
  for (;;) {
    if (QuitAsked()) return QuitNow();
    if (!BiosKeyWaiting()) continue;
    const uint16_t key = BiosReadKey();
    if (key == kKeyEsc) {
      if (menu->Kind == kMenuRetry) continue;
      return -1;
    }
    if (key == kKeyEnter) {
      const int16_t r = Act(menu, kColKey0, parts);
      if (r != kMenuGoOn) return r;
      continue;
    }
    const bool back = upDown ? Is(key, kKeyUp, kKeyUp8) : Is(key, kKeyLeft, kKeyLeft4);
    const bool on = upDown ? Is(key, kKeyDown, kKeyDown2) : Is(key, kKeyRight, kKeyRight6);
    if (!back && !on) continue;
    // The highlight goes while Cur is still the old item; afterwards pos and Cur move together.
    DrawItemNormal(menu, menu->Cur);
    // Wraps at both ends: with 4 items, back from 0 gives 3 and on from 3 gives 0.
    pos = back ? (pos == 0 ? menu->NItem - 1 : pos - 1) : (pos + 1 >= menu->NItem ? 0 : pos + 1);
    menu->Cur = &menu->Items[pos];
    DrawItemLit(menu, menu->Cur);
  }
}

int16_t RunMenuKeyListWith(MenuRec* menu, const MenuLoopParts& parts) {
  MenuListGroup g;
  // Comes before StartMenuLoop, since it chooses the Cur that the first DrawMenu lights.
  StartMenuListGroup(menu, &g);
  StartMenuLoop(menu);
  for (;;) {
    if (QuitAsked()) return QuitNow();
    if (!BiosKeyWaiting()) continue;
    const uint16_t key = BiosReadKey();
    if (key == kKeyEsc) {
      PressItem(menu, menu->Items);
      return -1;
    }
    if (key == kKeyEnter) {
      // Layout 2 has no cursor movement and no Enter; of the keys, only paging and Esc do
      // anything.
      if (menu->Layout == 2 || !menu->Cur) continue;
      if (menu->Cur->Mode == 2) DrawMarkedItem(menu, menu->Cur);
      const int16_t r = Act(menu, kColList, parts);
      if (r != kMenuGoOn) return r;
    } else {
      MenuListMoveKey(menu, &g, key);
    }
  }
}

namespace {

void SetGroup(MenuRec* menu, MenuListGroup* g, MenuItem* first, int16_t n, bool pageItems) {
  g->first = first;
  // An empty group has no items and a null Cur, which Act and the drawing functions accept.
  g->n = first ? n : 0;
  g->pos = 0;
  g->pageItems = pageItems;
  menu->Cur = first;
}

}  // namespace

// The cursor starts on the Grp2 buttons if there are any, otherwise on the first page's entries,
// otherwise nowhere.
void StartMenuListGroup(MenuRec* menu, MenuListGroup* g) {
  menu->CurPage = menu->Pages;
  if (menu->Grp2 && menu->NGrp2 > 0)
    SetGroup(menu, g, menu->Grp2, menu->NGrp2, false);
  else if (menu->Pages && menu->Pages[0].Items)
    SetGroup(menu, g, menu->Pages[0].Items, menu->Pages[0].NItem, true);
  else
    SetGroup(menu, g, nullptr, 0, false);
}

// Up and Down move within the group, Left goes to Grp2, Right to the page's entries, and PgUp and
// PgDn change the page. The result is true for each of these keys even when nothing moves, and
// false only for other keys.
bool MenuListMoveKey(MenuRec* menu, MenuListGroup* g, uint16_t key) {
  const bool layout2 = menu->Layout == 2;
  if (Is(key, kKeyUp, kKeyUp8) || Is(key, kKeyDown, kKeyDown2)) {
    if (layout2 || g->n < 2) return true;
    DrawItemNormal(menu, menu->Cur);
    const bool up = Is(key, kKeyUp, kKeyUp8);
    g->pos = up ? (g->pos == 0 ? g->n - 1 : g->pos - 1) : (g->pos + 1 >= g->n ? 0 : g->pos + 1);
    menu->Cur = &g->first[g->pos];
    DrawItemLit(menu, menu->Cur);
  } else if (Is(key, kKeyLeft, kKeyLeft4)) {
    if (layout2 || !menu->Grp2 || menu->NGrp2 <= 0 || (g->first == menu->Grp2 && !g->pageItems)) return true;
    DrawItemNormal(menu, menu->Cur);
    SetGroup(menu, g, menu->Grp2, menu->NGrp2, false);
    DrawItemLit(menu, menu->Cur);
  } else if (Is(key, kKeyRight, kKeyRight6)) {
    if (layout2 || !menu->Pages || menu->Pages[0].NItem <= 0 || g->pageItems || !menu->CurPage || !menu->CurPage->Items)
      return true;
    DrawItemNormal(menu, menu->Cur);
    SetGroup(menu, g, menu->CurPage->Items, menu->CurPage->NItem, true);
    DrawItemLit(menu, menu->Cur);
  } else if (Is(key, kKeyPgUp, kKeyPgUp9) || Is(key, kKeyPgDn, kKeyPgDn3)) {
    const bool upKey = Is(key, kKeyPgUp, kKeyPgUp9);
    // Items[1] and Items[2] are pressed as the page buttons below, so at least three items are
    // needed.
    if (menu->NGrp1 <= 1 || !menu->CurPage || menu->NItem < 3) return true;
    // PageIdx and CurPage are both checked, as the page count and the array's length are separate
    // fields. With PageCount 2, PgDn goes from 0 to 1 and is then refused, since 1 < 1 is false.
    if (upKey ? !(menu->PageIdx > 0 && menu->CurPage > menu->Pages)
              : !(menu->PageIdx < menu->PageCount - 1 && menu->CurPage + 1 < menu->Pages + menu->NPage))
      return true;
    PressItem(menu, &menu->Items[upKey ? 1 : 2]);
    menu->CurPage += upKey ? -1 : 1;
    menu->PageIdx = static_cast<int16_t>(menu->PageIdx + (upKey ? -1 : 1));
    // A cursor on a page entry would point into the page just left, so it moves to the first entry
    // of the new one. This must happen before DrawMenu draws the lit item.
    if (menu->Cur && menu->Cur->Mode == 2) SetGroup(menu, g, menu->CurPage->Items, menu->CurPage->NItem, true);
    DrawMenu(menu);
  } else {
    return false;
  }
  return true;
}

int16_t OpenSubMenuWith(MenuRec* menu, int16_t n, const MenuLoopParts& parts) {
  if (!menu || !AniReady()) return 0;
  DosClearFail();  // what the sub-menu fails on is noted from here
  // A screen that cannot be put aside could not come back: no sub-menu.
  if (!PushMenuScreen(menu)) return 0;
  // From here the parent's pictures are freed and its screen is packed away in Swap; PopMenuScreen
  // undoes both.
  MenuRec* sub = NewMenu(kMenuHeadSize, n);
  if (!sub) return 0;
  if (!LoadMenuPics(sub)) {
    DeleteMenu(sub, 3);
    return 0;
  }
  RunMenuWith(sub, parts);  // its result goes no further: the sub-menu just closes
  // The sub-menu's cursor is stored while its record still exists, so this has to come before
  // DeleteMenu.
  PutMenuCursor(sub, n);
  DeleteMenu(sub, 3);
  // When all menus are closing, the parent's screen is not brought back, because its own loop ends
  // next.
  if (MenuLeave) return -1;
  return PopMenuScreen(menu);
}

void StartMenuLoop(MenuRec* menu) {
  if (menu->Bg.img && AniReady()) {
    // The panel goes onto page A as well as the display, because every later redraw takes its
    // background from page A.
    SetVScr(&PageA);
    SetDrawVScr(1);
    PutImgT(menu->X, menu->Y, menu->Bg.img);
    SetDrawVScr(0);
    PutImgT(menu->X, menu->Y, menu->Bg.img);
  }
  DrawMenu(menu);
  // Drops keys typed before the menu appeared, such as a repeat of the Enter that opened it.
  BiosFlushKeys();
}

// Where areas overlap, Grp1 wins over Grp2 and both win over the entries. Only entries of the page
// on show can be hit.
MenuItem* HitMenu(MenuRec* menu, int16_t x, int16_t y) {
  MenuItem* hit = HitItem(menu, x, y, menu->Grp1, menu->NGrp1);
  if (!hit) hit = HitItem(menu, x, y, menu->Grp2, menu->NGrp2);
  if (!hit && menu->CurPage) hit = HitItem(menu, x, y, menu->CurPage->Items, menu->CurPage->NItem);
  return hit;
}

void MenuListCmd(MenuRec* menu, int16_t cmd) {
  MenuItem* cur = menu->Cur;
  switch (cmd) {
    case CmdPageUp:
      if (menu->NGrp1 > 1 && menu->PageIdx > 0 && menu->CurPage > menu->Pages) {
        PressItem(menu, cur);
        // Page pointer and index change together, and before DrawMenu, which draws CurPage.
        --menu->CurPage;
        --menu->PageIdx;
        DrawMenu(menu);
      }
      break;
    case CmdPageDown:
      if (menu->NGrp1 > 1 && menu->PageIdx < menu->PageCount - 1 && menu->CurPage &&
          menu->CurPage + 1 < menu->Pages + menu->NPage) {
        PressItem(menu, cur);
        ++menu->CurPage;
        ++menu->PageIdx;
        DrawMenu(menu);
      }
      break;
    case CmdMark:
      // Marking the marked entry again does nothing. Otherwise Marked is set first, because
      // PressItem works out the ally's action from it.
      if (cur != menu->Marked) {
        menu->Marked = cur;
        menu->MarkedPage = menu->CurPage;
        PressItem(menu, cur);
      }
      break;
    default: break;
  }
}

int16_t PushMenuScreen(MenuRec* menu) {
  // Freeing the pictures first leaves more memory for the packed screen. The caller must have
  // checked AniReady, as ImgBuf is used here without a test.
  FreeMenuPics(menu);
  SetVScr(&PageA);
  SetDrawVScr(1);
  GetImg(0, 0, 320, 200, ImgBuf);
  SetDrawVScr(0);
  return SaveRleImg(ImgBuf, &menu->Swap);
}

int16_t PopMenuScreen(MenuRec* menu) {
  // On 0 nothing has been redrawn and the parent's loop ends.
  if (!AniReady() || !PopRleImg(&menu->Swap, ImgBuf, ImgBufSize)) return 0;
  SetVScr(&PageA);
  SetDrawVScr(1);
  PutImg(0, 0, ImgBuf);
  SetDrawVScr(0);
  if (menu->Kind == kMenuPause && MenuBarsHook) MenuBarsHook();
  // PushMenuScreen freed the pictures, so they must be loaded again before DrawMenu. The menu
  // itself is then composed over the restored page A.
  LoadMenuPics(menu);
  DrawMenu(menu);
  return -1;
}
