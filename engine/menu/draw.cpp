// Menu drawing: the whole menu composed on page B, single items composed in
// page B's corner, and the hit test.
#include "gfxlib/draw.h"
#include "engine/data/imgbuf.h"
#include "engine/data/stg.h"
#include "engine/menu/menu.h"
#include "engine/scene/pages.h"
#include "gfxlib/image.h"

namespace {

// Makes the page the target of later drawing. SetDrawVScr(0) must follow before anything is meant
// for the display, which is why DrawMenu resets it on its failure paths too.
void DrawOn(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}

// An item may lack any of its pictures; a null one simply draws nothing.
void Put(int16_t x, int16_t y, const SprRef& ref) {
  if (ref.img) PutImg(x, y, ref.img);
}
void PutT(int16_t x, int16_t y, const SprRef& ref) {
  if (ref.img) PutImgT(x, y, ref.img);
}

// The item's block fits the image buffer and the pages.
bool BlockFits(const MenuItem* it) {
  if (!it || !AniReady() || it->W == 0 || it->H == 0) return false;
  if (it->X0 >= PageA.w || it->Y0 >= PageA.h || it->W > PageB.w || it->H > PageB.h) return false;
  // A picture is a 4-byte header and one byte per pixel, so an item of 40 by 16 needs 644 bytes.
  return static_cast<uint32_t>(it->W) * it->H + 4 <= ImgBufSize;
}

// Page A's block of the item into page B's corner, put opaque or
// transparently; leaves page B the target. False when it does not fit.
bool BlockToCorner(const MenuItem* it, bool transparent) {
  // Page A holds the panel without the marks and lit pictures drawn later, so starting from its
  // block wipes the item's earlier look.
  if (!BlockFits(it)) return false;
  DrawOn(&PageA);
  GetImg(static_cast<int16_t>(it->X0), static_cast<int16_t>(it->Y0), static_cast<int16_t>(it->W),
         static_cast<int16_t>(it->H), ImgBuf);
  DrawOn(&PageB);
  if (transparent)
    PutImgT(0, 0, ImgBuf);
  else
    PutImg(0, 0, ImgBuf);
  return true;
}

// Page B's corner to the display at the item's place.
void CornerToScreen(const MenuItem* it) {
  // PageB has to be selected first, because VScrToScrXY copies from the selected page. Drawing is
  // back on the display afterwards, and callers rely on that.
  SetVScr(&PageB);
  SetDrawVScr(0);
  VScrToScrXY(static_cast<int16_t>(it->X0), static_cast<int16_t>(it->Y0), static_cast<int16_t>(it->W),
              static_cast<int16_t>(it->H), 0, 0);
  SceneFrameShown();
}

// The whole of one page to another through the image buffer.
bool CopyPage(VScr* from, VScr* to) {
  if (!AniReady() || 320u * 200u + 4 > ImgBufSize) return false;
  DrawOn(from);
  GetImg(0, 0, 320, 200, ImgBuf);
  DrawOn(to);
  PutImg(0, 0, ImgBuf);
  return true;
}

}  // namespace

bool OnCurPage(const MenuRec* menu, const MenuItem* item) {
  if (!menu || !item || !menu->CurPage || !menu->CurPage->Items) return false;
  const MenuItem* first = menu->CurPage->Items;
  // Marked can point into a page that is not shown; the half-open pointer range tells such an item
  // apart.
  return item >= first && item < first + menu->CurPage->NItem;
}

// Composes everything on page B and copies it to the display in one go, so no half-drawn menu is
// seen. Returns -1, or 0 when the page copy or a picture read fails, and then the display has not
// been touched.
int16_t DrawMenu(MenuRec* menu) {
  if (!menu || !CopyPage(&PageA, &PageB)) {
    SetDrawVScr(0);
    return 0;
  }
  for (int16_t k = 0; k < menu->NGrp2 && menu->Grp2; ++k) {
    const MenuItem& it = menu->Grp2[k];
    PutT(static_cast<int16_t>(it.X0), static_cast<int16_t>(it.Y0), it.Normal);
  }
  const MenuPage* page = menu->CurPage;
  if (page) {
    for (int16_t k = 0; k < page->NItem && page->Items; ++k) {
      MenuItem* it = &page->Items[k];
      if (it == menu->Marked) {
        // The mark goes under the normal picture, so it shows only where that picture is
        // transparent.
        PutT(static_cast<int16_t>(it->X0), static_cast<int16_t>(it->Y0), it->Pressed);
        if (menu->Kind == kMenuItems && !DrawItemPic(menu, it)) {
          SetDrawVScr(0);
          return 0;
        }
      }
      PutT(static_cast<int16_t>(it->X0), static_cast<int16_t>(it->Y0), it->Normal);
    }
    for (int16_t k = 0; k < page->NRow && page->Rows; ++k) {
      const MenuRow& row = page->Rows[k];
      if (row.Id < 0) continue;
      // Each row picture replaces the last one in ImgBuf, so it must be drawn before the next
      // read.
      if (!ReadPicImg(PicFiles.zov, &PicFiles.zovHead, row.Id, ImgBuf, ImgBufSize)) {
        SetDrawVScr(0);
        return 0;
      }
      PutImgT(row.X, row.Y, ImgBuf);
    }
  }
  // The lit cursor belongs to keyboard use; with the mouse on, an item is lit only by a click.
  if (CurStg.MouseOn == 0 && menu->Cur && menu->Cur->Mode != 0)
    PutT(static_cast<int16_t>(menu->Cur->X0), static_cast<int16_t>(menu->Cur->Y0), menu->Cur->Lit);
  SetVScr(&PageB);
  SetDrawVScr(0);
  VScrToScrXY(0, 0, 320, 200, 0, 0);
  SceneFrameShown();
  return -1;
}

// Draws on whichever target is set: page B from DrawMenu, the display from PressItem. Returns -1
// also when there is nothing to draw, and 0 only when the picture cannot be read.
int16_t DrawItemPic(MenuRec* menu, MenuItem* item) {
  const int16_t i = MenuListIndex(menu, item);
  if (i < 0 || i >= menu->ListLen || i >= kItemRowMax) return -1;
  const int16_t id = CurStg.PartyItem[i].BigPic;
  if (id < 0) return -1;
  if (!ImgBuf || !ReadPicImg(PicFiles.zov, &PicFiles.zovHead, id, ImgBuf, ImgBufSize)) return 0;
  PutImgT(38, 122, ImgBuf);
  return -1;
}

// Takes the old mark off the display before the mark moves to item. It must run while Marked still
// points to the old entry; nothing is done if that is item itself or lies on another page.
void DrawMarkedItem(MenuRec* menu, MenuItem* item) {
  if (!menu) return;
  MenuItem* m = menu->Marked;
  if (!m || m == item || !OnCurPage(menu, m)) return;
  if (!BlockToCorner(m, false)) return;
  PutT(0, 0, m->Normal);
  CornerToScreen(m);
}

void DrawItemNormal(MenuRec* menu, MenuItem* item) {
  // Items of Mode 0 are never lit, so they have no highlight to take away.
  if (!menu || !item || (item->Mode != 1 && item->Mode != 2)) return;
  if (!BlockToCorner(item, false)) return;
  PutT(0, 0, item->Normal);
  if (item == menu->Marked) PutT(0, 0, item->Pressed);
  CornerToScreen(item);
}

void DrawItemLit(MenuRec* /*menu*/, MenuItem* item) {
  if (!item || (item->Mode != 1 && item->Mode != 2)) return;
  PutT(static_cast<int16_t>(item->X0), static_cast<int16_t>(item->Y0), item->Lit);
}

void PressItem(MenuRec* menu, MenuItem* item) {
  if (!menu || !item) return;
  switch (item->Mode) {
    case 0:
      SetDrawVScr(0);
      // The pressed picture goes straight to the display and page A keeps the released look, which
      // RedrawItem copies back.
      Put(static_cast<int16_t>(item->X0), static_cast<int16_t>(item->Y0), item->Pressed);
      SceneFrameShown();
      break;
    case 1:
      if (!BlockFits(item)) return;
      DrawOn(&PageB);
      PutT(0, 0, item->Pressed);
      PutT(0, 0, item->Normal);
      PutT(0, 0, item->Lit);
      CornerToScreen(item);
      break;
    case 2: {
      if (!BlockToCorner(item, true)) return;
      PutT(0, 0, item->Pressed);
      PutT(0, 0, item->Lit);
      CornerToScreen(item);
      if (menu->Kind == kMenuItems) DrawItemPic(menu, item);
      // The index comes from Marked, not from item, so the caller must set Marked before it
      // presses the entry. An ally with Act 9 and AltFlag 0 sets ActAtk to 9.
      const int16_t i = MarkedListIndex(menu);
      if (menu->Kind == kMenuAllies && i >= 0 && i < kAllyRowMax) {
        const AllyRec& a = CurStg.AllyRec[i];
        if (a.AltFlag != 0)
          CurStg.ActAlt = a.Act;
        else
          CurStg.ActAtk = a.Act;
      }
      break;
    }
    default: break;
  }
}

void RedrawItem(MenuRec* menu, MenuItem* item) {
  if (!menu || !item) return;
  if (item->Mode == 0) {
    if (!BlockFits(item)) return;
    SetVScr(&PageA);
    SetDrawVScr(0);
    VScrToScrXY(static_cast<int16_t>(item->X0), static_cast<int16_t>(item->Y0), static_cast<int16_t>(item->W),
                static_cast<int16_t>(item->H), static_cast<int16_t>(item->X0), static_cast<int16_t>(item->Y0));
    SceneFrameShown();
  } else if (item->Mode == 1 || item->Mode == 2) {
    if (!BlockToCorner(item, false)) return;
    PutT(0, 0, item->Normal);
    PutT(0, 0, item->Lit);
    CornerToScreen(item);
  }
}

MenuItem* HitItem(MenuRec* /*menu*/, int16_t x, int16_t y, MenuItem* items, int16_t n) {
  if (!items) return nullptr;
  // As unsigned values, negative coordinates become large: -1 turns into 65535 and lies beyond
  // ordinary items. Both edges count as inside, and the first match wins where items overlap.
  const uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  for (int16_t k = 0; k < n; ++k) {
    const MenuItem& it = items[k];
    if (it.X0 <= ux && ux <= it.X1 && it.Y0 <= uy && uy <= it.Y1) return &items[k];
  }
  return nullptr;
}
