/*
 * Edits the item and ally lists of CurStg in memory; no function here writes the state file. The
 * list lengths are the Len fields of menu cursors 10 and 11, changed through the references
 * ItemCount and AllyCount return, so a menu's length follows its list at once.
 */
#include "engine/data/party.h"

#include <cstring>

void AddItems(const PartyItem* items, int16_t n) {
  if (!items || n <= 0) return;
  uint16_t& count = ItemCount(CurStg);
  // A count beyond the list (a damaged state) takes nothing.
  const int16_t room = count >= kMaxItems ? 0 : static_cast<int16_t>(kMaxItems - count);
  const int16_t k = n < room ? n : room;
  for (int16_t i = 0; i < k; ++i) CurStg.PartyItem[count + i] = items[i];
  count = static_cast<uint16_t>(count + k);
  // The scan covers the places filled just above too, so a consumable appended by this call can be
  // replaced by a later record.
  int16_t p = 0;
  for (int16_t i = k; i < n; ++i) {
    if (items[i].Type == kItemConsumable) continue;
    while (p < kMaxItems && CurStg.PartyItem[p].Type != kItemConsumable) ++p;
    if (p >= kMaxItems) continue;
    CurStg.PartyItem[p++] = items[i];
  }
}

void DelItems(const int16_t* ids, int16_t n) {
  uint16_t& count = ItemCount(CurStg);
  if (count > kMaxItems) count = kMaxItems;
  for (int16_t j = static_cast<int16_t>(n - 1); ids && j >= 0; --j) {
    // Going down, the entry that slides into place i has already been compared, so neighbours with
    // the same id are both removed.
    for (int16_t i = static_cast<int16_t>(count - 1); i >= 0; --i) {
      if (CurStg.PartyItem[i].Pic != ids[j]) continue;
      memmove(&CurStg.PartyItem[i], &CurStg.PartyItem[i + 1], sizeof(PartyItem) * (count - 1 - i));
      --count;
    }
  }
  CurStg.MenuCursor[10].Item = 0;
  CurStg.MenuCursor[10].Page = 0;
}

void SetAllyList(const AllyRec* list, int16_t n, int16_t guard) {
  if (!list || n < 0) n = 0;
  if (n > kMaxAllies) n = kMaxAllies;
  uint16_t& count = AllyCount(CurStg);
  int16_t old = -1;
  // The old index must be found before the copy below overwrites the keys it is searched by.
  for (int16_t i = 0; i < count && i < kMaxAllies; ++i)
    if (CurStg.AllyRec[i].Act == CurStg.ActAtk) {
      old = i;
      break;
    }
  for (int16_t i = 0; i < n; ++i) CurStg.AllyRec[i] = list[i];
  count = static_cast<uint16_t>(n);
  CurStg.ActGuard = guard;
  // An empty list still sets count and guard, but ActAlt and ActAtk keep their former keys.
  if (n == 0) return;
  CurStg.ActAlt = CurStg.AllyRec[0].Act;
  int16_t atk = CurStg.GameMode == 0 ? static_cast<int16_t>(n - 1) : (old >= 1 ? old : 1);
  // An index the new list does not reach names its last entry.
  if (atk >= n) atk = static_cast<int16_t>(n - 1);
  CurStg.ActAtk = CurStg.AllyRec[atk].Act;
}
