// The title menu and the launcher's own menu loops: the engine's loops
// (engine/menu/loop.cpp) run with the launcher's command set, Up and Down in
// the title kinds, sub-menus opened from the keyboard without a press, and
// the picture show run over a menu.
#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "engine/data/engflags.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/scene/pages.h"
#include "launcher/launcher.h"
#include "platform/dos.h"
#include "platform/program.h"

int16_t TitleRunMenu(MenuRec* menu);
int16_t TitleRunMenuMouse(MenuRec* menu);
int16_t TitleRunMenuKey(MenuRec* menu);
int16_t TitleRunMenuKeyList(MenuRec* menu);
int16_t TitleOpenSubMenu(MenuRec* menu, int16_t n);
int16_t RunMenuShow(MenuRec* menu, int16_t (*show)());

namespace {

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

// The launcher's negative codes: kMenuGoOn, or the loop's result (a 0 from
// the show ends the launcher).
int16_t Command(MenuRec* menu, int16_t cmd) {
  MenuItem* cur = menu->Cur;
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
      return kMenuGoOn;
    }
    case CmdPicShow: return RunMenuShow(menu, PlayMenuShow) ? kMenuGoOn : 0;
    case CmdNewGame0:
    case CmdNewGame1:
      PressItem(menu, cur);
      if (NewGame(cmd == CmdNewGame1 ? 1 : 0)) return -1;
      RedrawItem(menu, cur);
      return kMenuGoOn;
    case CmdKeyboard: Launcher.InputModeChoice = 0; return -1;
    case CmdMouse: Launcher.InputModeChoice = 1; return -1;
    case CmdBack: PressItem(menu, cur); return -1;
    default: return kMenuGoOn;
  }
}

const MenuLoopParts kTitleParts{TitleMenuActs, Command, true, true};

}  // namespace

int16_t TitleRunMenu(MenuRec* menu) { return RunMenuWith(menu, kTitleParts); }
int16_t TitleRunMenuMouse(MenuRec* menu) { return RunMenuMouseWith(menu, kTitleParts); }
int16_t TitleRunMenuKey(MenuRec* menu) { return RunMenuKeyWith(menu, kTitleParts); }
int16_t TitleRunMenuKeyList(MenuRec* menu) { return RunMenuKeyListWith(menu, kTitleParts); }
int16_t TitleOpenSubMenu(MenuRec* menu, int16_t n) { return OpenSubMenuWith(menu, n, kTitleParts); }

int16_t RunMenuShow(MenuRec* menu, int16_t (*show)()) {
  DosClearFail();  // what the show fails on is noted from here
  PressItem(menu, menu->Cur);
  if (!PushMenuScreen(menu) || !show()) return 0;
  return PopMenuScreen(menu);
}

namespace {
int16_t RunTitleMenu() {
  DosClearFail();
  MenuRec* menu = NewMenu(kMenuHeadSize, kMenuTitle);
  if (!menu) return StepFailed("MIREL.DAM", "the title menu's record cannot be read");
  int16_t r = LoadMenuPics(menu);
  if (!r) StepFailed("ZOV.PIC", "the title menu's pictures cannot be loaded");
  if (r) {
    DosClearFail();
    r = TitleRunMenu(menu);
    if (!r) StepFailed(nullptr, "the title menu failed (a sub-menu, the picture show or the screen swap file)");
  }
  // Whatever loaded goes, on every path.
  DeleteMenu(menu, 3);
  return r;
}
}  // namespace

int16_t RunTitle() {
  DosClearFail();
  if (!InitAni(320, 200, 320, 200)) {
    FreeAni();
    return StepFailed(nullptr, "the work pages cannot be allocated");
  }
  int16_t r = RunTitleMenu();
  if (r && Launcher.OpeningFlag) {
    DosClearFail();
    r = PlayOpeningTalk();
    if (!r) StepFailed("MIREL.DLG", "the opening talk cannot be played");
  }
  FreeAni();
  return r ? -1 : 0;
}
