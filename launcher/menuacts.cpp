// Which of the launcher's menu loops acts on a command code (the content
// compiler checks the launcher's menus against it too).
#include "engine/menu/menu.h"
#include "launcher/launcher.h"

bool TitleMenuActs(int16_t cmd, MenuColumn col) {
  if (cmd >= 0 || cmd == CmdBack) return true;
  switch (cmd) {
    case CmdLoadSlot:
    case CmdMark: return col != kColKey0;
    case CmdPicShow:
    case CmdNewGame0:
    case CmdNewGame1:
    case CmdKeyboard:
    case CmdMouse: return col != kColList;
    case CmdPageUp:
    case CmdPageDown: return col == kColMouse;
    default: return false;
  }
}
