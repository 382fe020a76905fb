// Using or dropping the marked item of the item menu.
#include <cstring>

#include "engine/data/stg.h"
#include "engine/menu/menu.h"

namespace {

int16_t Clamp16(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

// CmdUseItem applies the item's gains first; with another command the item just leaves the list.
// Without a marked item inside the list, or with an item whose Type is not 1, nothing changes, so
// such items cannot be dropped either.
void UseMenuItem(MenuRec* menu, int16_t cmd) {
  if (!menu || !menu->Marked) return;
  const int16_t i = MarkedListIndex(menu);
  if (i < 0 || i >= kItemRowMax) return;
  PartyItem& item = CurStg.PartyItem[i];
  if (item.Type != 1) return;
  PressItem(menu, menu->Cur);
  if (cmd == CmdUseItem) {
    int16_t gain = item.GaugeGain;
    // Halving rounds toward zero: a gain of 7 counts as 3, and a gauge of 45 becomes 48 instead of
    // reaching the cap of 50.
    if (CurStg.GameMode != 0) gain = static_cast<int16_t>(gain / 2);
    int16_t gauge = static_cast<int16_t>(CurStg.PowerGauge + gain);
    if (gauge > 50) gauge = 50;
    CurStg.PowerGauge = gauge;
    const int16_t hp = static_cast<int16_t>(CurStg.Hp + item.HpGain);
    CurStg.Hp = Clamp16(hp, 0, CurStg.MaxHp < 0 ? 0 : CurStg.MaxHp);
  }
  // The item leaves the list: the pictures move up one row, the items
  // behind it down one place (the last place keeps its bytes).
  const int16_t len = menu->ListLen > kItemRowMax ? kItemRowMax : menu->ListLen;
  // With 12 items and i = 3, places 4 to 11 move to 3 to 10. Only Id and Slot move between rows,
  // as the coordinates belong to the place on the screen.
  for (int16_t j = i; j + 1 < len; ++j) {
    if (j + 1 < menu->RowCount) {
      menu->Rows[j].Id = menu->Rows[j + 1].Id;
      memcpy(menu->Rows[j].Slot, menu->Rows[j + 1].Slot, 4);
    }
    CurStg.PartyItem[j] = CurStg.PartyItem[j + 1];
  }
  menu->ListLen = static_cast<int16_t>(menu->ListLen - 1);
  int16_t pages = static_cast<int16_t>((menu->ListLen + 8) / 9);
  menu->PageCount = pages > menu->NPage ? menu->NPage : pages;
  int16_t rest = menu->ListLen;
  // The loop stops only after a page with fewer than nine entries, so going from 19 items to 18
  // writes 9, 9 and 0. That 0 is what makes the step back below leave an emptied last page.
  for (int16_t k = 0; k < menu->NPage; ++k) {
    MenuPage& p = menu->Pages[k];
    const int16_t v = rest >= kMenuPageRows ? kMenuPageRows : rest;
    const int16_t items = p.Items ? static_cast<int16_t>(menu->NItem - (p.Items - menu->Items)) : 0;
    const int16_t rows = p.Rows ? static_cast<int16_t>(menu->RowCount - (p.Rows - menu->Rows)) : 0;
    p.NItem = v < items ? v : items;
    p.NRow = v < rows ? v : rows;
    if (rest < kMenuPageRows) break;
    rest = static_cast<int16_t>(rest - kMenuPageRows);
  }
  menu->Marked = nullptr;
  menu->MarkedPage = nullptr;
  // CurPage and PageIdx must move together. An empty list stays on the first page.
  if (menu->CurPage && menu->CurPage->NItem <= 0 && menu->CurPage > menu->Pages) {
    --menu->CurPage;
    --menu->PageIdx;
  }
  DrawMenu(menu);
}
