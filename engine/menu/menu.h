// Menus: records of section 4 of MIREL.DAM. A menu holds no text of its
// own; its background, buttons and list rows are ZOV.PIC pictures. The
// record's offsets become pointers when it is loaded, and its cursor (the
// marked item, its page and the list length) comes from the game state's
// MenuCursor entry of the same number.
//
// On disk a record is a 56-byte head, then the tables it points to:
//   head   Kind, X, Y, Bg id, Bg image (4), NItem, Items, NGrp1, Grp1,
//          NGrp2, Grp2, NPage, Pages, NRow, Rows, Layout, Marked,
//          MarkedPage, ListLen, Cur, CurPage, SwapRec (8), PageCount,
//          PageIdx
//   item   34 bytes: X0, Y0, X1, Y1 (hit box, inclusive), W, H (redrawn
//          block), Mode, Cmd, then the normal, lit and pressed pictures,
//          each an id and a 4-byte image slot
//   page   8 bytes: NItem, Items, NRow, Rows
//   row    10 bytes: picture id (< 0 empty), 4-byte slot, x, y
// Offsets count from the record's first byte; 0 means none.
#pragma once
#include "platform/keywords.h"
#include <cstdint>

#include "engine/data/engflags.h"
#include "engine/pic/pic.h"
#include "engine/pic/swap.h"

enum : uint16_t { kMenuHeadSize = 56, kMenuItemSize = 34, kMenuPageSize = 8, kMenuRowSize = 10 };
constexpr int16_t kMenuCursors = 20;
constexpr int16_t kMenuPageRows = 9;
constexpr int16_t kItemRowMax = 45;
constexpr int16_t kAllyRowMax = 6;

// Kinds the routines tell apart.
enum : int16_t {
  kMenuPause = 1,
  kMenuItems = 10,
  kMenuAllies = 11,
  kMenuRetry = 12,
  kMenuTitle = 13,
  kMenuTitle2 = 14,
};

// Command codes of the items: 0 or more opens that menu record.
enum : int16_t {
  CmdSaveSlot = -2000,
  CmdLoadSlot = -1999,
  CmdUseItem = -1998,
  CmdDropItem = -1997,
  CmdRetry = -1996,
  CmdPicShow = -1995,
  CmdNewGame0 = -1994,
  CmdNewGame1 = -1993,
  CmdKeyboard = -1992,
  CmdMouse = -1991,
  CmdAbort = -1990,
  CmdMusicOn = -1989,
  CmdMusicOff = -1988,
  CmdBack = -999,
  CmdPageUp = -998,
  CmdPageDown = -997,
  CmdMark = -996,
};

struct MenuItem {
  uint16_t X0, Y0, X1, Y1;
  uint16_t W, H;
  int16_t Mode;  // 0 plain, 1 highlightable, 2 markable
  int16_t Cmd;
  SprRef Normal;
  SprRef Lit;
  SprRef Pressed;
  uint16_t Ofs;  // its offset in the record
};

struct MenuRow {
  int16_t Id;
  uint8_t Slot[4];  // carried along with the id, never drawn from
  int16_t X, Y;
};

struct MenuPage {
  int16_t NItem;
  MenuItem* Items;
  int16_t NRow;
  MenuRow* Rows;
  uint16_t Ofs;  // its offset in the record
};

// The loaded record (one block with its tables).
struct MenuRec {
  int16_t Kind;
  int16_t X, Y;
  SprRef Bg;
  int16_t NItem;
  MenuItem* Items;
  int16_t NGrp1;
  MenuItem* Grp1;
  int16_t NGrp2;
  MenuItem* Grp2;
  int16_t NPage;
  MenuPage* Pages;
  int16_t NRow;
  MenuRow* Rows;
  int16_t Layout;
  MenuItem* Marked;
  MenuPage* MarkedPage;
  int16_t ListLen;
  MenuItem* Cur;
  MenuPage* CurPage;
  SwapRec Swap;
  int16_t PageCount;
  int16_t PageIdx;
  // What the tables hold: the record's number and size, the rows of the
  // row table.
  int16_t Number;
  uint16_t Size;
  int16_t RowCount;
};

// The engine's one menu slot: the site menu while a site is loaded, the
// pause menu during a battle, the retry menu while it runs.
extern MenuRec* MenuObj;
// Tests: MenuObj deleted and the bars hook cleared, as at a program's start.
void ResetMenuForTest();

// Reads and prepares record n: the menu, or null when n is not 0 <= n <
// min(Nelm, 20) (the cursor lives in the 20 MenuCursor entries), the record
// cannot be read or allocated, or the record is damaged: shorter than its
// head, a negative count, a table that does not lie inside the record, a
// group or page whose items are not items of the item table, a page whose
// rows are not rows of the row table, or a layout-1/2 page count beyond the
// page table. A state cursor whose marked item is not an item of the record
// loads as nothing marked. Page refills and the rows taken from the party's
// items or allies are clamped to what the record holds.
MenuRec* LoadMenu(int16_t n);
// The same; size is the head size callers pass (56), not read.
MenuRec* NewMenu(int16_t size, int16_t n);
// The background, then the normal, lit and pressed pictures of every item:
// -1, or 0 at the first picture set that fails (the sets before it stay
// loaded and FreeMenuPics frees them).
int16_t LoadMenuPics(MenuRec* menu);
// Frees what LoadMenuPics loaded and nulls the pointers.
void FreeMenuPics(MenuRec* menu);
// FreeMenuPics and, with bit 0 of flags, FreeMenuRec (nothing for null).
void DeleteMenu(MenuRec* menu, int16_t flags);
void FreeMenuRec(MenuRec* menu);

// An item's list index: its distance from the first item of the first page
// in items, or -1 when the menu has no first page with items or the item
// lies before it.
int16_t MenuListIndex(const MenuRec* menu, const MenuItem* item);
// The marked item's list index when it is 0 <= i < ListLen, else -1.
int16_t MarkedListIndex(const MenuRec* menu);
// Writes the menu's cursor into MenuCursor entry n of the game state
// (offsets of the marked item and page, the list length); nothing for n
// outside 0..19.
void PutMenuCursor(const MenuRec* menu, int16_t n);

// ---- Drawing and the hit test (engine/menu/draw.cpp) --------------------------
// Page A holds the screen behind the menu with its background; page B is
// where the menu is composed, its corner the scratch block of one item.
// Every routine leaves the display as the drawing target.

// Composes the whole menu on page B and shows it: -1, or 0 when the pages
// are missing or a row picture cannot be read.
int16_t DrawMenu(MenuRec* menu);
// Kind 10: the large picture of the item's party item at (38, 122) on the
// current target, when the item's list index is below ListLen and the
// picture id is not negative. -1, or 0 when the picture cannot be read.
int16_t DrawItemPic(MenuRec* menu, MenuItem* item);
// Takes the mark off the previously marked item when another item than this
// one is marked and the marked one lies on the current page.
void DrawMarkedItem(MenuRec* menu, MenuItem* item);
// Modes 1 and 2: the item normal (with its mark over it when marked).
void DrawItemNormal(MenuRec* menu, MenuItem* item);
// Modes 1 and 2: the lit picture at the item's place on the current target.
void DrawItemLit(MenuRec* menu, MenuItem* item);
// The item pressed; in the ally menu a mode-2 press chooses the marked
// ally's action record.
void PressItem(MenuRec* menu, MenuItem* item);
// The button shown again after its action.
void RedrawItem(MenuRec* menu, MenuItem* item);
// The first of the n items from `items` whose box holds x, y (inclusive,
// compared unsigned), or null.
MenuItem* HitItem(MenuRec* menu, int16_t x, int16_t y, MenuItem* items, int16_t n);
// True when the item is one of the current page's items.
bool OnCurPage(const MenuRec* menu, const MenuItem* item);

// ---- The loops and commands (engine/menu/loop.cpp) --------------------------
// The flag words the commands set: MenuLeave (leave every open menu),
// QuitFlag (the game is to end), LoadedFlag (a save was loaded), AbortFlag
// (give up: the battle counts as lost), RetryFlag (fight again); see
// engine/data/engflags.h.

// Key words the loops know: platform/keywords.h.

// Runs a loaded menu with the mouse (MouseOn set) or the keyboard until it
// is left: -1, or 0 when a sub-menu could not be opened or its screen not
// restored, or when the menu has no item (its loops would have no item to
// start from). A layout above 4 runs nothing; any other but 0 is a list. A window close or Ctrl+C ends it with QuitFlag
// and MenuLeave set.
int16_t RunMenu(MenuRec* menu);
int16_t RunMenuMouse(MenuRec* menu);
int16_t RunMenuKey(MenuRec* menu);
int16_t RunMenuKeyList(MenuRec* menu);
// Runs menu record n over this one, with page A pushed onto the swap stack;
// writes its cursor back into the state. -1, or 0 on a failure (a push
// that could not be written opens no menu, as a record that does not load).
int16_t OpenSubMenu(MenuRec* menu, int16_t n);
// The parts of the loops above that a program with its own command set
// (the launcher) changes: which loop acts on a code, what a negative code
// other than the page and mark commands does (kMenuGoOn to let the loop go
// on, else the loop's result), whether the keyboard loops open a sub-menu
// without showing its item pressed first, and whether the title kinds move
// with Up and Down in the button loop. Sub-menus run with the same parts.
constexpr int16_t kMenuGoOn = 1;
enum MenuColumn : int16_t;
struct MenuLoopParts {
  bool (*acts)(int16_t cmd, MenuColumn col);
  int16_t (*command)(MenuRec* menu, int16_t cmd);
  bool keySubNoPress = false;
  bool titleUpDown = false;
};
int16_t RunMenuWith(MenuRec* menu, const MenuLoopParts& parts);
int16_t RunMenuMouseWith(MenuRec* menu, const MenuLoopParts& parts);
int16_t RunMenuKeyWith(MenuRec* menu, const MenuLoopParts& parts);
int16_t RunMenuKeyListWith(MenuRec* menu, const MenuLoopParts& parts);
int16_t OpenSubMenuWith(MenuRec* menu, int16_t n, const MenuLoopParts& parts);
// Pieces of these loops that other code uses too: the start of a loop
// (the background on page A and the display, the menu drawn, the
// type-ahead emptied); the item under the mouse (first group, second
// group, the current page's items); the page and mark commands; the screen
// of page A pushed onto the swap stack with the menu's pictures freed (-1,
// or 0 when it could not be written), and popped back with them loaded and
// the menu redrawn (-1, or 0).
void StartMenuLoop(MenuRec* menu);
MenuItem* HitMenu(MenuRec* menu, int16_t x, int16_t y);
void MenuListCmd(MenuRec* menu, int16_t cmd);  // CmdPageUp, CmdPageDown, CmdMark
int16_t PushMenuScreen(MenuRec* menu);
int16_t PopMenuScreen(MenuRec* menu);
// The keyboard list loop's current group (a run of items and Cur's place
// in it) and its moving keys, shared with the launcher's list loop. The
// start makes the first page current and picks group 2, else the first
// page's items, else none, with Cur its first item. The keys: Up and Down
// within the group, Left to group 2, Right to the current page's items,
// PgUp and PgDn turning pages (with the page buttons, items 1 and 2, shown
// pressed) when group 1 has more than one item; true when the key is one
// of these, whether it moved or not.
struct MenuListGroup {
  MenuItem* first = nullptr;
  int16_t n = 0;
  int16_t pos = 0;
  bool pageItems = false;
};
void StartMenuListGroup(MenuRec* menu, MenuListGroup* g);
bool MenuListMoveKey(MenuRec* menu, MenuListGroup* g, uint16_t key);
// Called after a sub-menu of a kind-1 menu closes, to redraw the hit-point
// bars on page A (the battle sets it).
extern void (*MenuBarsHook)();

// Which loop acts: the command table has a column for each.
enum MenuColumn : int16_t { kColMouse = 0, kColKey0 = 1, kColList = 2 };
// True when the loop of that column acts on the code.
bool MenuCmdActs(int16_t cmd, MenuColumn col);

// ---- Items in use (engine/menu/useitem.cpp) --------------------------------
// Uses (CmdUseItem) or drops (CmdDropItem) the marked consumable of the
// item menu: the hit points and gauge it gives, the list closed up, the
// pages refilled and the menu redrawn.
void UseMenuItem(MenuRec* menu, int16_t cmd);
