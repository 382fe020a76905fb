// Menu records: loading with the cursor from the game state, the pictures,
// freeing.
#include "engine/menu/menu.h"

#include <cstring>

#include "engine/data/dam.h"
#include "engine/data/stg.h"
#include "platform/dos.h"
#include "platform/le.h"

MenuRec* MenuObj = nullptr;

namespace {

// The head's words by their byte offsets.
// clang-format off
enum : uint16_t {
  // The gaps are parts the loader skips: the background's image slot at 0x08, and the five words
  // from 0x22 to 0x2a (Marked, MarkedPage, ListLen, Cur, CurPage), whose values come from the game
  // state or start afresh.
  kHKind = 0x00, kHX = 0x02, kHY = 0x04, kHBg = 0x06, kHNItem = 0x0c, kHItems = 0x0e,
  kHNGrp1 = 0x10, kHGrp1 = 0x12, kHNGrp2 = 0x14, kHGrp2 = 0x16, kHNPage = 0x18, kHPages = 0x1a,
  kHNRow = 0x1c, kHRows = 0x1e, kHLayout = 0x20, kHPageCount = 0x34, kHPageIdx = 0x36, kHSwap = 0x2c,
};
// clang-format on

int16_t S16(const uint8_t* p) { return static_cast<int16_t>(GetLe16(p)); }

// The record as read and what its tables hold, while the menu is built.
struct RawMenu {
  const uint8_t* b;
  uint16_t size;
  uint16_t itemsOfs;
  int16_t nItem;
  uint16_t rowsOfs;
  int16_t nRow;
};

// The item at a non-zero offset: true with its index when the offset is an
// item of the item table; 0 gives -1.
bool ItemAt(const RawMenu& r, uint16_t ofs, int16_t* k) {
  *k = -1;
  if (ofs == 0) return true;
  // An offset has to land on the start of an entry. With the table at 56, offset 124 is 68 bytes
  // in and gives item 2, while 126 leaves a remainder of 2 and is refused.
  if (r.nItem <= 0 || ofs < r.itemsOfs || (ofs - r.itemsOfs) % kMenuItemSize != 0) return false;
  int32_t i = (ofs - r.itemsOfs) / kMenuItemSize;
  if (i >= r.nItem) return false;
  *k = static_cast<int16_t>(i);
  return true;
}

bool RowAt(const RawMenu& r, uint16_t ofs, int16_t* k) {
  *k = -1;
  if (ofs == 0) return true;
  if (r.nRow <= 0 || ofs < r.rowsOfs || (ofs - r.rowsOfs) % kMenuRowSize != 0) return false;
  int32_t i = (ofs - r.rowsOfs) / kMenuRowSize;
  if (i >= r.nRow) return false;
  *k = static_cast<int16_t>(i);
  return true;
}

// How many items and rows a page can show from where it points.
int16_t ItemsFrom(const MenuRec* m, const MenuItem* first) {
  // With 23 items and a page starting at item 14, 9 remain. A null start gives 0, so a page
  // without a table cannot keep a count.
  return first ? static_cast<int16_t>(m->NItem - (first - m->Items)) : 0;
}
int16_t RowsFrom(const MenuRec* m, const MenuRow* first) {
  return first ? static_cast<int16_t>(m->RowCount - (first - m->Rows)) : 0;
}
int16_t Min16(int32_t a, int32_t b) { return static_cast<int16_t>(a < b ? a : b); }

void SetPageCounts(MenuRec* m, MenuPage* p, int16_t v) {
  p->NItem = Min16(v, ItemsFrom(m, p->Items));
  p->NRow = Min16(v, RowsFrom(m, p->Rows));
}

// Copies the raw record into a fresh block, or returns null on a bad offset or count. Nothing in
// the result points back into b, so the caller can free it at once.
MenuRec* Build(const uint8_t* b, uint16_t size, int16_t n) {
  RawMenu r{b, size, GetLe16(b + kHItems), S16(b + kHNItem), GetLe16(b + kHRows), 0};
  const int16_t nGrp1 = S16(b + kHNGrp1), nGrp2 = S16(b + kHNGrp2), nPage = S16(b + kHNPage);
  const uint16_t pagesOfs = GetLe16(b + kHPages);
  // Negative counts go first, because the casts to unsigned below would make them huge.
  if (r.nItem < 0 || nGrp1 < 0 || nGrp2 < 0 || nPage < 0) return nullptr;
  // The product is taken in 32 bits: 2000 items are 68000 bytes, which would wrap in 16 bits and
  // pass as a small table.
  if (r.nItem > 0 && (r.itemsOfs == 0 || r.itemsOfs + r.nItem * uint32_t{kMenuItemSize} > size)) return nullptr;
  if (nPage > 0 && (pagesOfs == 0 || pagesOfs + nPage * uint32_t{kMenuPageSize} > size)) return nullptr;
  if (r.rowsOfs > size) return nullptr;
  // The row table is taken to run to the end of the record. 90 bytes from its offset make 9 rows,
  // and this figure, not the stored NRow, bounds row access.
  if (r.rowsOfs != 0) r.nRow = static_cast<int16_t>((size - r.rowsOfs) / kMenuRowSize);

  int16_t g1, g2;
  if (!ItemAt(r, GetLe16(b + kHGrp1), &g1) || !ItemAt(r, GetLe16(b + kHGrp2), &g2)) return nullptr;
  // Index -1 means the offset was 0, which is accepted only with a count of 0. Otherwise the whole
  // group must fit: start 3 and count 2 need at least 5 items.
  if ((g1 < 0 && nGrp1 > 0) || (g1 >= 0 && g1 + nGrp1 > r.nItem)) return nullptr;
  if ((g2 < 0 && nGrp2 > 0) || (g2 >= 0 && g2 + nGrp2 > r.nItem)) return nullptr;

  // One allocation holds the record, then items, pages and rows, so a single FarFree releases the
  // lot. The pointers below must follow the same order as this sum.
  const uint32_t bytes = sizeof(MenuRec) + sizeof(MenuItem) * static_cast<uint32_t>(r.nItem) +
                         sizeof(MenuPage) * static_cast<uint32_t>(nPage) +
                         sizeof(MenuRow) * static_cast<uint32_t>(r.nRow);
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(bytes));
  if (!block) return nullptr;
  MenuRec* m = reinterpret_cast<MenuRec*>(block);
  MenuItem* items = reinterpret_cast<MenuItem*>(block + sizeof(MenuRec));
  MenuPage* pages = reinterpret_cast<MenuPage*>(items + r.nItem);
  MenuRow* rows = reinterpret_cast<MenuRow*>(pages + nPage);

  m->Kind = S16(b + kHKind);
  m->X = S16(b + kHX);
  m->Y = S16(b + kHY);
  m->Bg = {S16(b + kHBg), nullptr};
  m->NItem = r.nItem;
  m->Items = r.nItem > 0 ? items : nullptr;
  m->NGrp1 = nGrp1;
  m->Grp1 = g1 >= 0 ? items + g1 : nullptr;
  m->NGrp2 = nGrp2;
  m->Grp2 = g2 >= 0 ? items + g2 : nullptr;
  m->NPage = nPage;
  m->Pages = nPage > 0 ? pages : nullptr;
  m->NRow = S16(b + kHNRow);
  m->Rows = r.nRow > 0 ? rows : nullptr;
  m->RowCount = r.nRow;
  m->Layout = S16(b + kHLayout);
  m->Cur = nullptr;
  m->CurPage = m->Pages;
  m->Swap.unused = GetLe16(b + kHSwap);
  m->Swap.length = GetLe16(b + kHSwap + 2);
  m->Swap.offset = GetLe32(b + kHSwap + 4);
  m->PageCount = S16(b + kHPageCount);
  m->PageIdx = S16(b + kHPageIdx);
  m->Number = n;
  m->Size = size;

  for (int16_t k = 0; k < r.nItem; ++k) {
    const uint8_t* p = b + r.itemsOfs + kMenuItemSize * k;
    MenuItem& it = items[k];
    it.X0 = GetLe16(p);
    it.Y0 = GetLe16(p + 2);
    it.X1 = GetLe16(p + 4);
    it.Y1 = GetLe16(p + 6);
    it.W = GetLe16(p + 8);
    it.H = GetLe16(p + 10);
    it.Mode = S16(p + 12);
    it.Cmd = S16(p + 14);
    // Each picture takes 6 bytes, an id and a 4-byte slot that is skipped, hence 16, 22 and 28.
    // The null pointers mark pictures not loaded yet.
    it.Normal = {S16(p + 16), nullptr};
    it.Lit = {S16(p + 22), nullptr};
    it.Pressed = {S16(p + 28), nullptr};
    it.Ofs = static_cast<uint16_t>(r.itemsOfs + kMenuItemSize * k);
  }
  for (int16_t k = 0; k < r.nRow; ++k) {
    const uint8_t* p = b + r.rowsOfs + kMenuRowSize * k;
    rows[k].Id = S16(p);
    memcpy(rows[k].Slot, p + 2, 4);
    rows[k].X = S16(p + 6);
    rows[k].Y = S16(p + 8);
  }
  bool ok = true;
  for (int16_t k = 0; k < nPage && ok; ++k) {
    const uint8_t* p = b + pagesOfs + kMenuPageSize * k;
    int16_t fi = -1, fr = -1;
    ok = ItemAt(r, GetLe16(p + 2), &fi) && RowAt(r, GetLe16(p + 6), &fr);
    pages[k] = {S16(p), fi >= 0 ? items + fi : nullptr, S16(p + 4), fr >= 0 ? rows + fr : nullptr,
                static_cast<uint16_t>(pagesOfs + kMenuPageSize * k)};
  }

  // The cursor from the game state; a marked item must be one of ours.
  const MenuCursor& c = CurStg.MenuCursor[n];
  int16_t mi = -1, mp = -1;
  // A page counts only together with a valid item. A stale item offset leaves both unset and the
  // load goes on, unlike a bad offset in the record itself.
  if (c.Item != 0 && ItemAt(r, c.Item, &mi) && mi >= 0) {
    if (c.Page != 0 && c.Page >= pagesOfs && nPage > 0 && (c.Page - pagesOfs) % kMenuPageSize == 0 &&
        (c.Page - pagesOfs) / kMenuPageSize < nPage)
      mp = static_cast<int16_t>((c.Page - pagesOfs) / kMenuPageSize);
  } else {
    mi = -1;
  }
  m->Marked = mi >= 0 ? items + mi : nullptr;
  m->MarkedPage = mp >= 0 ? pages + mp : nullptr;
  int16_t len = static_cast<int16_t>(c.Len);
  if (len < 0) len = 0;
  // The caps also bound the index into PartyItem and AllyRec in the copy at the end.
  if (m->Kind == kMenuItems) len = Min16(len, kItemRowMax);
  if (m->Kind == kMenuAllies) len = Min16(len, kAllyRowMax);
  m->ListLen = len;

  // Lists built on load: 9 entries a page.
  if (m->Layout == 3 || m->Layout == 4) {
    // Rounds up: 19 entries give 27 / 9 = 3 pages, 0 entries give none.
    m->PageCount = Min16((len + 8) / 9, nPage);
    int16_t rest = len;
    for (int16_t k = 0; k < nPage; ++k) {
      // A list of 12 gives 9 and 3, and one of 9 stops at the first page. Pages after the stop
      // keep the counts from the record.
      if (rest > kMenuPageRows) {
        SetPageCounts(m, &pages[k], kMenuPageRows);
        rest -= kMenuPageRows;
      } else {
        SetPageCounts(m, &pages[k], rest);
        break;
      }
    }
  } else {
    if (m->PageCount > nPage) m->PageCount = nPage;
    if (m->PageCount < 0) m->PageCount = 0;
  }
  // Runs after the refill, so in layouts 3 and 4 the counts a refill has replaced are no longer
  // judged.
  for (int16_t k = 0; k < nPage && ok; ++k)
    ok = pages[k].NItem >= 0 && pages[k].NRow >= 0 && pages[k].NItem <= ItemsFrom(m, pages[k].Items) &&
         pages[k].NRow <= RowsFrom(m, pages[k].Rows);
  if (!ok) {
    FarFree(block);
    return nullptr;
  }

  // The item and ally menus show the party's lists in their rows.
  if (m->Kind == kMenuItems || m->Kind == kMenuAllies) {
    // Rows past the list's length keep the ids from the record.
    const int16_t k = Min16(len, r.nRow);
    for (int16_t i = 0; i < k; ++i) {
      if (m->Kind == kMenuItems) {
        rows[i].Id = CurStg.PartyItem[i].Pic;
        memcpy(rows[i].Slot, CurStg.PartyItem[i].Img, 4);
      } else {
        rows[i].Id = CurStg.AllyRec[i].Pic;
        memcpy(rows[i].Slot, CurStg.AllyRec[i].Img, 4);
      }
    }
  }
  return m;
}

// Frees a picture set (FreeSprList nulls its pointers).
void FreeSet(SprRef* first, size_t stride, int16_t n) {
  if (!first || n <= 0) return;
  FreeSprList(first, stride, n);
}

}  // namespace

MenuRec* LoadMenu(int16_t n) {
  if (n < 0 || n >= kMenuCursors) return nullptr;
  uint32_t ofs = 0;
  uint16_t size = 0;
  if (!ReadDamEntry(kDamMenu, n, &ofs, &size)) return nullptr;
  // Build reads the head without checking its length, up to PageIdx at 0x36, so 56 bytes must be
  // there.
  if (size < kMenuHeadSize) {
    DosNoteRefused(DamFile);
    return nullptr;
  }
  uint8_t* raw = static_cast<uint8_t*>(FarAlloc(size));
  if (!raw) return nullptr;
  MenuRec* m = ReadDamPiece(kDamMenu, ofs, raw, size) ? Build(raw, size, n) : nullptr;
  if (!m) DosNoteRefused(DamFile);
  FarFree(raw);
  return m;
}

MenuRec* NewMenu(int16_t /*size*/, int16_t n) { return LoadMenu(n); }

int16_t LoadMenuPics(MenuRec* menu) {
  if (!menu) return 0;
  if (!LoadSprList(&menu->Bg, sizeof(SprRef), 1)) return 0;
  if (menu->NItem <= 0) return -1;
  MenuItem* it = menu->Items;
  if (!LoadSprList(&it->Normal, sizeof(MenuItem), menu->NItem)) return 0;
  if (!LoadSprList(&it->Lit, sizeof(MenuItem), menu->NItem)) return 0;
  if (!LoadSprList(&it->Pressed, sizeof(MenuItem), menu->NItem)) return 0;
  return -1;
}

void FreeMenuPics(MenuRec* menu) {
  if (!menu) return;
  FreeSet(&menu->Bg, sizeof(SprRef), 1);
  if (menu->NItem <= 0) return;
  FreeSet(&menu->Items->Normal, sizeof(MenuItem), menu->NItem);
  FreeSet(&menu->Items->Lit, sizeof(MenuItem), menu->NItem);
  FreeSet(&menu->Items->Pressed, sizeof(MenuItem), menu->NItem);
}

void DeleteMenu(MenuRec* menu, int16_t flags) {
  if (!menu) return;
  // Pictures go first, since their pointers live in the record. With flags 2 the record survives,
  // with 1 or 3 it is freed.
  FreeMenuPics(menu);
  if (flags & 1) FreeMenuRec(menu);
}

void FreeMenuRec(MenuRec* menu) { FarFree(menu); }

int16_t MenuListIndex(const MenuRec* menu, const MenuItem* item) {
  if (!menu || !item || !menu->Pages || !menu->Pages[0].Items) return -1;
  // Pointer subtraction counts items, so the item has to belong to this menu. With the first page
  // at item 4, item 15 has index 11.
  ptrdiff_t i = item - menu->Pages[0].Items;
  return i < 0 || i > 0x7FFF ? -1 : static_cast<int16_t>(i);
}

int16_t MarkedListIndex(const MenuRec* menu) {
  if (!menu || !menu->Marked) return -1;
  int16_t i = MenuListIndex(menu, menu->Marked);
  return i >= 0 && i < menu->ListLen ? i : -1;
}

void PutMenuCursor(const MenuRec* menu, int16_t n) {
  if (!menu || n < 0 || n >= kMenuCursors) return;
  MenuCursor& c = CurStg.MenuCursor[n];
  // Offsets are stored because pointers die with the block; Build looks them up again on the next
  // load. Without a marked item the page is written as 0 too.
  c.Item = menu->Marked ? menu->Marked->Ofs : 0;
  c.Page = menu->Marked && menu->MarkedPage ? menu->MarkedPage->Ofs : 0;
  c.Len = static_cast<uint16_t>(menu->ListLen);
}

void ResetMenuForTest() {
  DeleteMenu(MenuObj, 3);
  MenuObj = nullptr;
  MenuBarsHook = nullptr;
}
