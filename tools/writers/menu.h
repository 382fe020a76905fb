// Writer of menu records (section 4 of MIREL.DAM): a 56-byte head, the item
// table (34 bytes an item), the page table (8 bytes an entry) and the row
// table (10 bytes a row), in that order, every offset counted from the
// record's first byte, 0 for none. The whole record is one transfer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MenuItemDesc {
  uint16_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  uint16_t W = 0, H = 0;
  int16_t Mode = 0;
  int16_t Cmd = 0;
  int16_t Normal = -1, Lit = -1, Pressed = -1;  // ZOV.PIC ids
};

// A page: a run of items of the item table and a run of rows (-1: none).
struct MenuPageDesc {
  int16_t NItem = 0;
  int16_t FirstItem = -1;
  int16_t NRow = 0;
  int16_t FirstRow = -1;
};

struct MenuRowDesc {
  int16_t Id = -1;
  int16_t X = 0, Y = 0;
};

struct MenuRecDesc {
  int16_t Kind = 0;
  int16_t X = 0, Y = 0;
  int16_t Bg = -1;
  int16_t Layout = 0;
  std::vector<MenuItemDesc> Items;
  // Groups as runs of the item table (-1: none).
  int16_t Grp1First = -1, NGrp1 = 0;
  int16_t Grp2First = -1, NGrp2 = 0;
  std::vector<MenuPageDesc> Pages;
  std::vector<MenuRowDesc> Rows;
  int16_t PageCount = 0;
  // The stored cursor (the game replaces it with the state's on load).
  int16_t MarkedItem = -1, MarkedPage = -1, ListLen = 0;
};

// Where the writer puts an item, a page entry and a row (0 for -1).
uint16_t MenuItemOfs(const MenuRecDesc& desc, int16_t item);
uint16_t MenuPageOfs(const MenuRecDesc& desc, int16_t page);
uint16_t MenuRowOfs(const MenuRecDesc& desc, int16_t row);

// The record's bytes; false with `error` when it would not fit 16-bit
// offsets or an index names no item, page or row of its table.
bool MakeMenuRec(const MenuRecDesc& desc, std::string* bytes, std::string* error);

// ---- The readable source (content/menus/*.txt) -------------------------------
// One record starts with "menu <n> <title>"; its lines follow ('#' starts a
// comment, blank lines are skipped):
//   kind <k>            layout <l>          place <x> <y>
//   background <id>     pagecount <n>
//   item <label> <x> <y> <w> <h> <mode> <cmd> <normal> <lit> <pressed>
//   list <label> <count> <x> <y> <w> <h> <dy> <mode> <cmd> <normal> <lit> <pressed> [every <k>]
//                       count items <label>.0, <label>.1, ... stepping down by
//                       dy, back to y after every k of them
//                       w and h size the hit box and the block redrawn for
//                       the item; an item or list line may end (before
//                       "every") in "block <w> <h>", a smaller block at the
//                       box's top left (a list's row pictures beside it stay)
//   group1 <label> <count>     group2 <label> <count>
//   row <id> <x> <y>
//   rows <count> <id> <x> <y> <dy> [every <k>]
//   page <label|-> <nitem> <row|-> <nrow>
//   pages <count> <label> <row>   pages of 9 items from <label>.0 and 9 rows
//                                 from row <row>, page p at 9p
//   cursor <label|-> <page|-> <len>   the stored cursor
// A command is a number (0 or more opens that menu) or a name: save load
// use drop retry picshow newgame0 newgame1 keyboard mouse abort musicon
// musicoff back pageup pagedown mark.
struct MenuSourceRec {
  std::string Title;
  int Line = 0;  // where it starts
  MenuRecDesc Desc;
  std::vector<std::string> ItemNames;  // the label of each item, in order
};
bool ParseMenuSource(const std::string& text, const std::string& fileName, std::map<uint16_t, MenuSourceRec>* records,
                     std::string* error);
// The code of a command name, or false.
bool MenuCommandCode(const std::string& name, int16_t* code);
