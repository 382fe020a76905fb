/*
 * Reads a site's record and a recorded key list out of the open keyed files into globals that the
 * walk works on. A load goes from the index entry to the offset it names, seeks there and decodes
 * piece by piece; the first piece that fails ends it with 0. A site reload replaces the entry
 * list, and the grid comes out with null event pointers, to be filled in after the site's events
 * are loaded. Keys are then drawn one at a time by GetKbdKey until the list is used up.
 */
#include "engine/site/grd.h"

#include <cstdio>

#include "engine/site/step.h"
#include "platform/dos.h"
#include "platform/le.h"

int16_t GrdFile = -1;
FileHead FileHeadGrd;
int16_t KbdFile = -1;
FileHead FileHeadKbd;

SiteHeadRec SiteHead = {};
SiteCell SiteGrid[kGridCells] = {};
AniEntry AniTab[kAniCount] = {};
AniFrame* AniFrames = nullptr;
uint16_t AniFrameCount = 0;
uint16_t* KeyList = nullptr;
uint16_t KeyCount = 0;
uint16_t KeyPos = 0;

namespace {

// DosSeek takes a signed offset, so one above 0x7FFFFFFF would turn negative. Comparing the
// position reached with the one asked for catches a failed seek.
bool SeekTo(int16_t h, uint32_t ofs) {
  if (ofs > 0x7FFFFFFFu) return false;
  return DosSeek(h, static_cast<int32_t>(ofs), kSeekSet) == static_cast<int32_t>(ofs);
}

// A head whose Cod is not set refuses every number, so nothing is read before the header is there.
bool RecordNo(const FileHead& head, int16_t n) { return head.Cod && n >= 0 && n < head.Nelm; }

// The list ran out once; said once a list, since the walk then asks again
// on every step.
bool KeyListEndLogged = false;

}  // namespace

void FreeKeyList() {
  FarFree(KeyList);
  KeyList = nullptr;
  KeyCount = 0;
  KeyPos = 0;
  KeyListEndLogged = false;
}

void FreeAniFrames() {
  FarFree(AniFrames);
  AniFrames = nullptr;
  AniFrameCount = 0;
  // The entries point into the freed block, so they are emptied with it.
  for (AniEntry& e : AniTab) e = {};
  // The drawers' place inside the animation they were playing pointed into
  // the frames just freed: the next call of a drawer starts afresh.
  StepFrameNo = 0;
  StepFramePtr = nullptr;
}

void FreeEntryList() {
  FarFree(SiteHead.EntryList);
  SiteHead.EntryList = nullptr;
}

int16_t LoadGrd(int16_t n) {
  const FileHead& head = FileHeadGrd;
  if (!RecordNo(head, n)) return 0;
  // Freed after the number check: a refused number leaves the loaded site as it was, while a later
  // failure leaves SiteHead partly overwritten.
  FreeEntryList();
  uint8_t raw[kSiteHeadBytes];
  if (!SeekTo(GrdFile, head.IndexOfs + static_cast<uint32_t>(kSiteHeadBytes) * static_cast<uint16_t>(n)) ||
      !XorRead(GrdFile, raw, kSiteHeadBytes, head.Cod, head.CodLen))
    return 0;
  SiteHead.SiteOfs = GetLe32(raw);
  SiteHead.EntryCount = GetLe16(raw + 4);
  SiteHead.FirstEvt = static_cast<int16_t>(GetLe16(raw + 8));
  SiteHead.EvtCount = static_cast<int16_t>(GetLe16(raw + 10));
  SiteHead.StepPeriod = raw[12];
  SiteHead.SitePic = GetLe16(raw + 14);

  static uint8_t grid[kGridBytes];
  if (!SeekTo(GrdFile, SiteHead.SiteOfs) || !XorRead(GrdFile, grid, kGridBytes, head.Cod, head.CodLen)) return 0;
  for (int16_t i = 0; i < kGridCells; ++i) {
    const uint8_t* c = grid + kCellBytes * i;
    SiteGrid[i] = SiteCell{GetLe16(c),
                           static_cast<int16_t>(GetLe16(c + 2)),
                           static_cast<int16_t>(GetLe16(c + 4)),
                           static_cast<int16_t>(GetLe16(c + 6)),
                           nullptr,
                           nullptr};
  }

  const uint16_t count = SiteHead.EntryCount;
  // The transfer length is 16 bits wide: 6553 entries make 65530 bytes and pass, 6554 make 65540
  // and are refused.
  if (count == 0 || static_cast<uint32_t>(count) * kEntryBytes > 0xFFFFu) return 0;
  SiteHead.EntryList = static_cast<SiteEntry*>(FarAlloc(static_cast<uint32_t>(count) * sizeof(SiteEntry)));
  if (!SiteHead.EntryList) return 0;
  // The list is its own transfer, read on from the end of the grid.
  const uint16_t bytes = static_cast<uint16_t>(count * kEntryBytes);
  // If this or a later step fails, EntryList stays allocated in SiteHead until FreeEntryList or
  // the next load.
  uint8_t* list = static_cast<uint8_t*>(FarAlloc(bytes));
  if (!list) return 0;
  bool ok = XorRead(GrdFile, list, bytes, head.Cod, head.CodLen) != 0;
  for (uint16_t k = 0; ok && k < count; ++k) {
    const uint8_t* e = list + kEntryBytes * k;
    SiteEntry& s = SiteHead.EntryList[k];
    s = SiteEntry{static_cast<int16_t>(GetLe16(e)),
                  static_cast<int16_t>(GetLe16(e + 2)),
                  GetLe16(e + 4),
                  {GetLe16(e + 6), GetLe16(e + 8)}};
    // A hero placed outside the grid would walk through memory that is no cell.
    if (!CellInside(s.X, s.Y)) ok = false;
  }
  FarFree(list);
  return ok ? -1 : 0;
}

int16_t LoadKbd(int16_t n) {
  // Emptied before any check, so every failure below leaves a list that yields only kKeyEsc.
  FreeKeyList();
  KeyListEndLogged = false;
  const FileHead& head = FileHeadKbd;
  if (!RecordNo(head, n)) return 0;
  uint8_t raw[kKbdEntryBytes];
  if (!SeekTo(KbdFile, head.IndexOfs + static_cast<uint32_t>(kKbdEntryBytes) * static_cast<uint16_t>(n)) ||
      !XorRead(KbdFile, raw, kKbdEntryBytes, head.Cod, head.CodLen))
    return 0;
  const uint16_t count = GetLe16(raw);
  const uint32_t ofs = GetLe32(raw + 2);
  if (count == 0) return -1;
  // 0x7FFF keys are 65534 bytes, the most whose length still fits the 16-bit count of XorRead.
  if (count > 0x7FFF || !SeekTo(KbdFile, ofs)) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(FarAlloc(2u * count));
  if (!bytes) return 0;
  if (!XorRead(KbdFile, bytes, static_cast<uint16_t>(2 * count), head.Cod, head.CodLen)) {
    FarFree(bytes);
    return 0;
  }
  // The words in host order, in place.
  KeyList = reinterpret_cast<uint16_t*>(bytes);
  // Each word is read whole before it is written back to the same two bytes, so no second buffer
  // is needed.
  for (uint16_t k = 0; k < count; ++k) KeyList[k] = GetLe16(bytes + 2 * k);
  KeyCount = count;
  KeyPos = 0;
  return -1;
}

uint16_t GetKbdKey() {
  // An empty list (KeyCount 0, KeyList null) ends here too, before the pointer is used.
  if (KeyPos >= KeyCount) {
    if (!KeyListEndLogged) {
      fprintf(stderr, "walk: the key list ran out after %u keys; the hero stands\n", static_cast<unsigned>(KeyCount));
      KeyListEndLogged = true;
    }
    return kKeyEsc;
  }
  return KeyList[KeyPos++];
}
