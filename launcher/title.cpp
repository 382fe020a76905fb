// The title menu and the launcher's own menu loops: twins of the engine's
// loops (engine/menu/loop.cpp) with the launcher's command set, Up and Down
// in the title kinds, sub-menus opened from the keyboard without a press,
// and the picture show run over a menu.
#include "engine/data/engflags.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/pic/swap.h"
#include "engine/scene/pages.h"
#include "chapters/frame/chain.h"
#include "gfxlib/cursor.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/mouse.h"
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/keywords.h"
#include "platform/machine.h"

int16_t TitleRunMenu(MenuRec* menu);
int16_t TitleRunMenuMouse(MenuRec* menu);
int16_t TitleRunMenuKey(MenuRec* menu);
int16_t TitleRunMenuKeyList(MenuRec* menu);
int16_t TitleOpenSubMenu(MenuRec* menu, int16_t n);
int16_t RunMenuShow(MenuRec* menu, int16_t (*show)());

namespace {

constexpr int16_t kGoOn = 1;

bool QuitAsked() { return Machine().quitRequested.load() != 0; }

int16_t QuitNow() {
  QuitFlag = -1;
  MenuLeave = -1;
  return -1;
}

bool Is(uint16_t key, uint16_t a, uint16_t b) { return key == a || key == b; }

// A new game from the template slot: the state becomes slot 5's with the
// chosen game mode, written to slot 6 again. -1, or 0 (nothing changed).
int16_t NewGame(int16_t mode) {
  if (!LoadStgSlot(kTemplateSlot)) return 0;
  CurStg.GameMode = mode;
  WriteWorkSlot(CurStg.Location);
  Launcher.OpeningFlag = -1;
  MenuLeave = -1;
  ChainFlag = -1;
  return -1;
}

// Which loop acts on a code: 'm' mouse, 'k' button keys, 'l' list keys.
bool Acts(int16_t cmd, char col) {
  if (cmd >= 0 || cmd == CmdBack) return true;
  switch (cmd) {
    case CmdLoadSlot:
    case CmdMark:
      return col != 'k';
    case CmdPicShow:
    case CmdNewGame0:
    case CmdNewGame1:
    case CmdKeyboard:
    case CmdMouse:
      return col != 'l';
    case CmdPageUp:
    case CmdPageDown:
      return col == 'm';
    default:
      return false;
  }
}

int16_t Act(MenuRec* menu, char col) {
  MenuItem* cur = menu->Cur;
  if (!cur || !Acts(cur->Cmd, col)) return kGoOn;
  const int16_t cmd = cur->Cmd;
  if (cmd >= 0) {
    if (col == 'm') PressItem(menu, cur);
    if (!TitleOpenSubMenu(menu, cmd)) return 0;
    if (MenuLeave) return -1;
    BiosFlushKeys();
    return kGoOn;
  }
  switch (cmd) {
    case CmdLoadSlot: {
      PressItem(menu, cur);
      // The list offers the five save slots only.
      const int16_t i = MarkedListIndex(menu);
      if (menu->Marked && i >= 0 && i <= 4 && LoadStgSlot(i)) {
        MenuLeave = -1;
        ChainFlag = -1;
        return -1;
      }
      RedrawItem(menu, cur);
      return kGoOn;
    }
    case CmdPicShow:
      return RunMenuShow(menu, PlayMenuShow) ? kGoOn : 0;
    case CmdNewGame0:
    case CmdNewGame1:
      PressItem(menu, cur);
      if (NewGame(cmd == CmdNewGame1 ? 1 : 0)) return -1;
      RedrawItem(menu, cur);
      return kGoOn;
    case CmdKeyboard:
      Launcher.InputModeChoice = 0;
      return -1;
    case CmdMouse:
      Launcher.InputModeChoice = 1;
      return -1;
    case CmdBack:
      PressItem(menu, cur);
      return -1;
    case CmdPageUp:
    case CmdPageDown:
    case CmdMark:
      MenuListCmd(menu, cmd);
      return kGoOn;
    default:
      return kGoOn;
  }
}

}  // namespace

int16_t TitleRunMenu(MenuRec* menu) {
  MenuLeave = 0;
  if (!menu) return 0;
  menu->PageIdx = 0;
  menu->CurPage = menu->Pages;
  if (menu->Layout < 0 || menu->Layout > 4) return -1;
  if (menu->NItem <= 0 || !menu->Items) return 0;
  if (menu->Layout == 0) {
    if (AniReady()) {
      SetVScr(&PageA);
      ScrToVScrXY(0, 0, 320, 200, 0, 0);
    }
    return CurStg.MouseOn ? TitleRunMenuMouse(menu) : TitleRunMenuKey(menu);
  }
  return CurStg.MouseOn ? TitleRunMenuMouse(menu) : TitleRunMenuKeyList(menu);
}

int16_t TitleRunMenuMouse(MenuRec* menu) {
  HideCur();
  StartMenuLoop(menu);
  ShowCur();
  for (;;) {
    if (QuitAsked()) {
      HideCur();
      return QuitNow();
    }
    if (BiosKeyWaiting() && BiosReadKey() == kKeyEsc && menu->Kind != kMenuRetry) {
      HideCur();
      DrawItemNormal(menu, menu->Cur);
      if (menu->Layout >= 1) PressItem(menu, menu->Items);
      return -1;
    }
    int16_t x, y;
    const uint16_t buttons = GetMouse(&x, &y) & kMouseButtons;
    if (!buttons) continue;
    int16_t rx, ry;
    while ((GetMouse(&rx, &ry) & buttons) && !QuitAsked()) {
    }
    if (buttons != kMouseLeft) continue;
    MenuItem* hit = HitMenu(menu, x, y);
    if (!hit) continue;
    HideCur();
    if (hit != menu->Cur) {
      DrawItemNormal(menu, menu->Cur);
      menu->Cur = hit;
      if (hit->Mode == 1 || hit->Mode == 2) {
        DrawItemLit(menu, hit);
        ShowCur();
        continue;
      }
    } else if (hit->Mode == 2) {
      DrawMarkedItem(menu, hit);
    }
    const int16_t r = Act(menu, 'm');
    if (r != kGoOn) return r;
    ShowCur();
  }
}

int16_t TitleRunMenuKey(MenuRec* menu) {
  int16_t pos = 0;
  menu->Cur = menu->Items;
  StartMenuLoop(menu);
  // The title kinds move with Up and Down, the others with Left and Right.
  const bool title = menu->Kind == kMenuTitle || menu->Kind == kMenuTitle2;
  for (;;) {
    if (QuitAsked()) return QuitNow();
    if (!BiosKeyWaiting()) continue;
    const uint16_t key = BiosReadKey();
    if (key == kKeyEsc) {
      if (menu->Kind == kMenuRetry) continue;
      return -1;
    }
    if (key == kKeyEnter) {
      const int16_t r = Act(menu, 'k');
      if (r != kGoOn) return r;
      continue;
    }
    const bool back = title ? Is(key, kKeyUp, kKeyUp8) : Is(key, kKeyLeft, kKeyLeft4);
    const bool on = title ? Is(key, kKeyDown, kKeyDown2) : Is(key, kKeyRight, kKeyRight6);
    if (!back && !on) continue;
    DrawItemNormal(menu, menu->Cur);
    pos = back ? (pos == 0 ? menu->NItem - 1 : pos - 1) : (pos + 1 >= menu->NItem ? 0 : pos + 1);
    menu->Cur = &menu->Items[pos];
    DrawItemLit(menu, menu->Cur);
  }
}

int16_t TitleRunMenuKeyList(MenuRec* menu) {
  MenuListGroup g;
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
      if (menu->Layout == 2 || !menu->Cur) continue;
      if (menu->Cur->Mode == 2) DrawMarkedItem(menu, menu->Cur);
      const int16_t r = Act(menu, 'l');
      if (r != kGoOn) return r;
    } else {
      MenuListMoveKey(menu, &g, key);
    }
  }
}

int16_t TitleOpenSubMenu(MenuRec* menu, int16_t n) {
  if (!menu || !AniReady()) return 0;
  PushMenuScreen(menu);
  MenuRec* sub = NewMenu(kMenuHeadSize, n);
  if (!sub) return 0;
  if (!LoadMenuPics(sub)) {
    DeleteMenu(sub, 3);
    return 0;
  }
  TitleRunMenu(sub);  // a 0 here goes no further: the sub-menu just closes
  PutMenuCursor(sub, n);
  DeleteMenu(sub, 3);
  if (MenuLeave) return -1;
  return PopMenuScreen(menu);
}

int16_t RunMenuShow(MenuRec* menu, int16_t (*show)()) {
  PressItem(menu, menu->Cur);
  PushMenuScreen(menu);
  if (!show()) return 0;
  return PopMenuScreen(menu);
}

int16_t RunTitle() {
  if (!InitAni(320, 200, 320, 200)) return 0;
  MenuRec* menu = NewMenu(kMenuHeadSize, kMenuTitle);
  if (!menu || !LoadMenuPics(menu)) return 0;
  if (!TitleRunMenu(menu)) return 0;
  DeleteMenu(menu, 3);
  if (Launcher.OpeningFlag && !PlayOpeningTalk()) return 0;
  FreeAni();
  return -1;
}
