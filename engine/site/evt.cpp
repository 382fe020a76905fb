/*
 * Loads a site's event records from the EGM file and plays them on the display. LoadSiteEvts fills
 * EvtTable through LoadEvtRec and then attaches pictures or bank tiles by event type; FreeSiteEvts
 * undoes this. The players compose on page B over background taken from page A, with ImgBuf as the
 * carrier between them, and copy the finished rectangle to the display. SiteHead has to be in
 * place before loading and keep its event count until the table is freed.
 */
#include "engine/site/evt.h"

#include <cstring>

#include "engine/data/imgbuf.h"
#include "engine/data/party.h"
#include "engine/pic/tilebank.h"
#include "engine/scene/pace.h"
#include "engine/scene/pages.h"
#include "engine/site/grd.h"
#include "engine/site/site.h"
#include "gfxlib/draw.h"
#include "gfxlib/image.h"
#include "gfxlib/text.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/le.h"

int16_t EgmFile = -1;
FileHead FileHeadEgm;
// Indexed by event number minus SiteHead.FirstEvt. It is null for a site without events, and an
// entry is null where the file has an empty slot.
EvtRec** EvtTable = nullptr;

namespace {

int16_t LeInt(const uint8_t* p) { return static_cast<int16_t>(GetLe16(p)); }

bool SeekTo(int16_t h, uint32_t ofs) {
  // DosSeek takes a signed offset, so anything above 0x7FFFFFFF would turn negative.
  if (ofs > 0x7FFFFFFFu) return false;
  return DosSeek(h, static_cast<int32_t>(ofs), kSeekSet) == static_cast<int32_t>(ofs);
}

// A list of count entries of `stride` bytes at ofs lies inside a record of
// `size` bytes; offset 0 is no list and then holds no entries.
bool ListInside(uint16_t ofs, int16_t count, uint32_t stride, uint16_t size) {
  if (count < 0) return false;
  if (ofs == 0) return count == 0;
  // Formed in 32 bits: a 16-bit sum could wrap round and make a list past the end look as if it
  // fitted.
  return static_cast<uint32_t>(ofs) + stride * static_cast<uint32_t>(count) <= size;
}

// A text at ofs ends with a NUL inside the record.
bool TextInside(const uint8_t* rec, uint16_t ofs, uint16_t size) {
  // The search is bounded by the record's size, so an unterminated text is rejected without
  // reading beyond the record.
  return ofs == 0 || (ofs < size && memchr(rec + ofs, 0, size - ofs) != nullptr);
}

// A text box row is drawn from x 0 of page B: of its bytes (8 pixels each)
// the first 40 can show on the 320-pixel screen, and the 41st and 42nd
// when a Big5 character straddles the edge. The line buffer takes those;
// the rest of a row would be drawn past the edge, where nothing shows.
enum : int16_t { kLineMax = 42 };

// The w x h block at x, y cut to the screen; false when nothing is left.
bool CutToScreen(int16_t x, int16_t y, int32_t* w, int32_t* h) {
  if (x < 0 || y < 0 || x >= 320 || y >= 200) return false;
  // A block 40 wide at x 300 is cut to 20. Blocks starting left of or above the screen are
  // refused, not shifted.
  if (x + *w > 320) *w = 320 - x;
  if (y + *h > 200) *h = 200 - y;
  // Pixels plus 4 bytes must fit ImgBuf, since callers pass the cut size straight to GetImg.
  return *w > 0 && *h > 0 && *w * *h + 4 <= static_cast<int32_t>(ImgBufSize);
}

void DrawOn(VScr* page) {
  SetVScr(page);
  SetDrawVScr(1);
}

// One frame of an event animation: the frame's rectangle of page A at 32,32
// of page B, the picture (and overlay block) drawn there, the rectangle to
// the display.
void ShowEvtFrame(const EvtFrame& f, bool tile) {
  int32_t w = f.W, h = f.H;
  if (!AniReady() || !CutToScreen(f.X, f.Y, &w, &h)) return;
  DrawOn(&PageA);
  // Page A is only read, so each frame starts from the same background and leaves no trace of the
  // one before. SprX and SprY are page B coordinates; parts of a picture that stick out of the
  // rectangle at 32,32 stay on page B and are not copied.
  GetImg(f.X, f.Y, static_cast<int16_t>(w), static_cast<int16_t>(h), ImgBuf);
  SetVScr(&PageB);
  PutImg(32, 32, ImgBuf);
  if (tile) {
    if (f.Tile) PutTileT(f.SprX, f.SprY, f.Tile);
  } else {
    if (f.Ref.img) PutImgT(f.SprX, f.SprY, f.Ref.img);
    DrawOverlayBlock(f);
  }
  SetDrawVScr(0);
  VScrToScrXY(f.X, f.Y, static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 32);
  SceneFrameShown();
}

// The types whose frames own loaded pictures. The list must match the cases in LoadSiteEvts that
// call LoadSprList, because FreeEvtRec uses it to decide what to release.
bool PicturesOfType(int16_t type) { return type == kEvtStop || type == kEvtStopOnce || type == kEvtDecor; }

}  // namespace

// A null result has two meanings, told apart by ok: -1 for an empty slot, 0 for a failure.
EvtRec* LoadEvtRec(int16_t n, int16_t* ok) {
  *ok = -1;
  const FileHead& head = FileHeadEgm;
  if (!head.Cod || n < 0 || n >= head.Nelm) {
    *ok = 0;
    return nullptr;
  }
  uint8_t ent[kEgmEntrySize];
  if (!SeekTo(EgmFile, head.IndexOfs + static_cast<uint32_t>(kEgmEntrySize) * static_cast<uint16_t>(n)) ||
      !XorRead(EgmFile, ent, kEgmEntrySize, head.Cod, head.CodLen)) {
    *ok = 0;
    return nullptr;
  }
  // An index entry holds the record's 32-bit offset and, after it, its 16-bit size.
  const uint32_t ofs = GetLe32(ent);
  const uint16_t size = GetLe16(ent + 4);
  if (size == 0) return nullptr;
  *ok = 0;
  if (size < kEvtHeadBytes || !SeekTo(EgmFile, ofs)) return nullptr;
  uint8_t* raw = static_cast<uint8_t*>(FarAlloc(size));
  if (!raw) return nullptr;
  if (!XorRead(EgmFile, raw, size, head.Cod, head.CodLen)) {
    FarFree(raw);
    return nullptr;
  }
  const int16_t nFrames = LeInt(raw + 8), nBoxes = LeInt(raw + 12), nItems = LeInt(raw + 16);
  const uint16_t frameOfs = GetLe16(raw + 10), boxOfs = GetLe16(raw + 14), itemOfs = GetLe16(raw + 18);
  // These checks come before any list is read. They also bound the counts by the 16-bit record
  // size, so the block arithmetic below cannot overflow.
  bool good = ListInside(frameOfs, nFrames, kEvtFrameBytes, size) && ListInside(boxOfs, nBoxes, kTextBoxBytes, size) &&
              ListInside(itemOfs, nItems, kPartyItemBytes, size);
  for (int16_t b = 0; good && b < nBoxes; ++b)
    good = TextInside(raw, GetLe16(raw + boxOfs + kTextBoxBytes * b + 8), size);
  if (!good) {
    FarFree(raw);
    return nullptr;
  }
  // One block: the record, its lists in memory form and its bytes.
  const uint32_t framesAt = sizeof(EvtRec);
  const uint32_t boxesAt = framesAt + sizeof(EvtFrame) * static_cast<uint32_t>(nFrames);
  const uint32_t itemsAt = boxesAt + sizeof(TextBox) * static_cast<uint32_t>(nBoxes);
  const uint32_t rawAt = itemsAt + sizeof(PartyItem) * static_cast<uint32_t>(nItems);
  // A single allocation means that a single FarFree releases the record, its lists and its texts.
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(rawAt + size));
  if (!block) {
    FarFree(raw);
    return nullptr;
  }
  EvtRec* evt = reinterpret_cast<EvtRec*>(block);
  evt->Raw = block + rawAt;
  // The file bytes stay with the record because the text pointers of its boxes point into them.
  memcpy(evt->Raw, raw, size);
  FarFree(raw);
  const uint8_t* r = evt->Raw;
  evt->FlagNo = LeInt(r);
  evt->Type = LeInt(r + 2);
  evt->Battle = LeInt(r + 4);
  evt->View = LeInt(r + 6);
  evt->FrameCount = nFrames;
  evt->BoxCount = nBoxes;
  evt->ItemCount = nItems;
  evt->Size = size;
  evt->Frames = frameOfs ? reinterpret_cast<EvtFrame*>(block + framesAt) : nullptr;
  evt->Boxes = boxOfs ? reinterpret_cast<TextBox*>(block + boxesAt) : nullptr;
  evt->Items = itemOfs ? reinterpret_cast<PartyItem*>(block + itemsAt) : nullptr;
  for (int16_t k = 0; k < nFrames; ++k) {
    const uint8_t* f = r + frameOfs + kEvtFrameBytes * k;
    // The pointer bytes of the file are never used: pictures are loaded by id.
    evt->Frames[k] = EvtFrame{{LeInt(f), nullptr}, nullptr,       LeInt(f + 6),  LeInt(f + 8),
                              LeInt(f + 10),       LeInt(f + 12), LeInt(f + 14), LeInt(f + 16),
                              LeInt(f + 18),       LeInt(f + 20), LeInt(f + 22), LeInt(f + 24)};
  }
  for (int16_t k = 0; k < nBoxes; ++k) {
    const uint8_t* b = r + boxOfs + kTextBoxBytes * k;
    const uint16_t t = GetLe16(b + 8);
    // The text offset becomes a pointer into Raw; offset 0 means a box without text, which
    // ShowTextBox skips.
    evt->Boxes[k] = TextBox{LeInt(b), LeInt(b + 2), LeInt(b + 4), LeInt(b + 6),
                            t ? reinterpret_cast<const char*>(r + t) : nullptr};
  }
  if (nItems > 0) memcpy(evt->Items, r + itemOfs, static_cast<size_t>(kPartyItemBytes) * nItems);
  *ok = -1;
  return evt;
}

void FreeEvtRec(EvtRec* evt) {
  if (!evt) return;
  // Pictures go first: the frames that point to them lie inside the block freed next.
  if (PicturesOfType(evt->Type) && evt->Frames) FreeSprList(evt->Frames, sizeof(EvtFrame), evt->FrameCount);
  FarFree(evt);
}

int16_t FindEvtTiles(EvtFrame* frames, int16_t n) {
  for (int16_t k = 0; frames && k < n; ++k) {
    EvtFrame& f = frames[k];
    // A negative id is a frame without a tile. It counts as success, and ShowEvtFrame then shows
    // the bare background.
    if (f.Ref.id < 0) {
      f.Tile = nullptr;
      continue;
    }
    f.Tile = FindTile(&TileBanks.frgBank, f.Ref.id);
    if (!f.Tile) return 0;
  }
  return -1;
}

int16_t LoadSiteEvts() {
  EvtTable = nullptr;
  const int16_t count = SiteHead.EvtCount;
  if (count <= 0) return -1;
  EvtTable = static_cast<EvtRec**>(FarAlloc(sizeof(EvtRec*) * static_cast<uint32_t>(count)));
  if (!EvtTable) return 0;
  for (int16_t i = 0; i < count; ++i) {
    // The sum is 32-bit because event numbers are 16-bit: FirstEvt 32760 with i = 8 gives 32768,
    // which is not loaded, and ok stays 0.
    const int32_t n = static_cast<int32_t>(SiteHead.FirstEvt) + i;
    int16_t ok = 0;
    EvtRec* evt = n <= 0x7FFF ? LoadEvtRec(static_cast<int16_t>(n), &ok) : nullptr;
    // Stored before the pictures are loaded, so the record can be reached through the table even
    // if that step fails.
    EvtTable[i] = evt;
    if (!ok) return 0;
    if (!evt) continue;
    switch (static_cast<uint16_t>(evt->Type)) {
      case kEvtStop:
      case kEvtStopOnce:
      case kEvtDecor:
        if (evt->Frames && !LoadSprList(evt->Frames, sizeof(EvtFrame), evt->FrameCount)) return 0;
        break;
      case kEvtItems:
        if (!FindEvtTiles(evt->Frames, evt->FrameCount)) return 0;
        break;
      default: break;
    }
  }
  return -1;
}

void FreeSiteEvts() {
  if (!EvtTable) return;
  for (int16_t i = 0; i < SiteHead.EvtCount; ++i) FreeEvtRec(EvtTable[i]);
  FarFree(EvtTable);
  EvtTable = nullptr;
}

// Copies at most n bytes and then adds the NUL, so dst needs room for n + 1.
void StrNCopy(char* dst, const char* src, int16_t n) {
  int16_t k = 0;
  for (; k < n && src[k]; ++k) dst[k] = src[k];
  dst[k] = '\0';
}

// Shows the text in rows of Cols bytes, holds it, then puts the background back. With Cols 10 a
// text of 25 bytes has rows starting at 0, 10 and 20, the last with 5 bytes; further rows stay
// blank. Text beyond the last row is not drawn but still lengthens the hold.
void ShowTextBox(const TextBox* box) {
  if (!box || !box->Text) return;
  const int16_t cols = box->Cols < 0 ? 0 : box->Cols;
  const int16_t rows = box->Rows < 0 ? 0 : box->Rows;
  const size_t len = strlen(box->Text);
  int32_t w = 16 * cols, h = 16 * rows;
  const bool shown = AniReady() && CutToScreen(box->X, box->Y, &w, &h);
  if (shown) {
    DrawOn(&PageA);
    GetImg(box->X, box->Y, static_cast<int16_t>(w), static_cast<int16_t>(h), ImgBuf);
    SetVScr(&PageB);
    PutImg(0, 0, ImgBuf);
    char line[kLineMax + 1];
    // Rows past page B's foot would not show.
    for (int16_t i = 0; i < rows && 16 * i < PageB.h; ++i) {
      const size_t start = static_cast<size_t>(i) * cols;
      if (start < len) {
        StrNCopy(line, box->Text + start, cols < kLineMax ? cols : static_cast<int16_t>(kLineMax));
      } else {
        line[0] = '\0';
      }
      PutStrXY(0, static_cast<int16_t>(16 * i), line);
    }
    SetDrawVScr(0);
    VScrToScrXY(box->X, box->Y, static_cast<int16_t>(w), static_cast<int16_t>(h), 0, 0);
    SceneFrameShown();
  }
  // Two units a byte, so 25 bytes hold for 50 and a double-byte character for 4. The wait is kept
  // even when the box cannot be shown.
  Delay64(static_cast<int16_t>(2 * len));
  if (shown) {
    SetDrawVScr(0);
    // ImgBuf still holds the background fetched from page A, so nothing may use that buffer
    // between the drawing and this line.
    PutImg(box->X, box->Y, ImgBuf);
    SceneFrameShown();
  }
}

// Plays the first text box, if there is one, and then each frame for 2 units. The tile size is 16
// x 16 only while frames are drawn and goes back to 32 x 32 for whatever draws next.
void PlayEvtAni(const EvtRec* evt) {
  if (!evt) return;
  if (evt->Boxes && evt->BoxCount > 0) ShowTextBox(&evt->Boxes[0]);
  SetTileSize(16, 16);
  for (int16_t k = 0; evt->Frames && k < evt->FrameCount; ++k) {
    // Keys pressed before this frame are dropped and do not reach whatever reads the keyboard
    // later.
    BiosFlushKeys();
    ShowEvtFrame(evt->Frames[k], false);
    Delay64(2);
  }
  SetTileSize(32, 32);
}

void PlayEvtItems(const EvtRec* evt) {
  if (!evt) return;
  SetTileSize(16, 16);
  for (int16_t k = 0; evt->Frames && k < evt->FrameCount; ++k) {
    BiosFlushKeys();
    ShowEvtFrame(evt->Frames[k], true);
    if (k == 0) {
      uint8_t* flag = EvtLocFlag(evt);
      // Items are handed over only while the event's flag is set, and clearing it keeps a second
      // playing from giving them again. This happens once the first frame is on display, and that
      // frame alone is held for 10 units.
      if (flag && *flag) {
        AddItems(evt->Items, evt->Items ? evt->ItemCount : 0);
        *flag = 0;
      }
      Delay64(10);
    }
  }
  SetTileSize(32, 32);
}

// Null for a null event; PlayEvtItems also checks the result before reading through it.
uint8_t* EvtLocFlag(const EvtRec* evt) { return evt ? FlagPtr(evt->FlagNo) : nullptr; }
