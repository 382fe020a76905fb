#include "engine/scene/dlg.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/le.h"

DlgFilesRec DlgFiles;

namespace {

bool SeekTo(int16_t h, uint32_t ofs) {
  if (ofs > 0x7FFFFFFFu) return false;
  return DosSeek(h, static_cast<int32_t>(ofs), kSeekSet) == static_cast<int32_t>(ofs);
}

// The DRA block: a hidden word in front of the record holds its size, so
// DraRecPtr can check the offset word against it.
enum : uint32_t { kDraPrefix = 8 };

int16_t ReadDlgRec(int16_t n, DlgIndexEntry* entry) {
  if (!entry) return 0;
  entry->Lines = nullptr;
  const FileHead& head = DlgFiles.FileHeadDlg;
  // The index entry (one keyed transfer).
  uint8_t raw[8];
  uint32_t at = head.IndexOfs + 8u * static_cast<uint16_t>(n);
  if (!head.Cod || !SeekTo(DlgFiles.DlgFile, at) || !XorRead(DlgFiles.DlgFile, raw, 8, head.Cod, head.CodLen)) return 0;
  entry->Offset = GetLe32(raw);
  entry->Nstr = GetLe16(raw + 4);
  entry->Size = GetLe16(raw + 6);
  const uint16_t size = entry->Size, nstr = entry->Nstr;
  // A record holds at least its offset words and the check byte.
  if (size == 0 || 2u * nstr > static_cast<uint32_t>(size) - 1) return 0;
  // One block: the line pointers, then the record as read.
  const uint32_t listBytes = static_cast<uint32_t>(nstr) * sizeof(const char*);
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(listBytes + size));
  if (!block) return 0;
  uint8_t* rec = block + listBytes;
  if (!SeekTo(DlgFiles.DlgFile, entry->Offset) || !XorRead(DlgFiles.DlgFile, rec, size, head.Cod, head.CodLen) ||
      CheckXor(rec, static_cast<int16_t>(size - 1)) != 1) {
    FarFree(block);
    return 0;
  }
  // Every string starts inside the record and ends with a NUL before the
  // check byte.
  const char** lines = reinterpret_cast<const char**>(block);
  for (uint16_t k = 0; k < nstr; ++k) {
    uint16_t ofs = GetLe16(rec + 2 * k);
    if (ofs >= size - 1 || !memchr(rec + ofs, 0, static_cast<size_t>(size - 1 - ofs))) {
      FarFree(block);
      return 0;
    }
    lines[k] = reinterpret_cast<const char*>(rec + ofs);
  }
  entry->Lines = lines;
  return -1;
}

uint8_t* ReadDraRec(int16_t NoDra, DraRefusal* why);

}  // namespace

// A record that does not load is noted against the file (DosNoteRefused).
int16_t LoadDlg(int16_t n, DlgIndexEntry* entry) {
  const int16_t r = ReadDlgRec(n, entry);
  if (!r && entry) DosNoteRefused(DlgFiles.DlgFile);
  return r;
}

uint8_t* LoadDra(int16_t NoDra) {
  DraRefusal why;
  return LoadDraWhy(NoDra, &why);
}

uint8_t* LoadDraWhy(int16_t NoDra, DraRefusal* why) {
  uint8_t* rec = ReadDraRec(NoDra, why);
  if (!rec) DosNoteRefused(DlgFiles.DraFile);
  return rec;
}

const char* DlgLine(const DlgIndexEntry& entry, int32_t i) {
  if (!entry.Lines || i < 0 || i >= entry.Nstr || !entry.Lines[i]) return "";
  return entry.Lines[i];
}

void FreeDlg(DlgIndexEntry* entry) {
  if (!entry) return;
  FarFree(entry->Lines);
  entry->Lines = nullptr;
}

namespace {
uint8_t* ReadDraRec(int16_t NoDra, DraRefusal* why) {
  const FileHead& head = DlgFiles.FileHeadDra;
  *why = DraRefusal::kNumber;
  if (NoDra < 0 || static_cast<uint16_t>(NoDra) >= head.Nelm) return nullptr;
  *why = DraRefusal::kDamaged;
  uint8_t raw[6];
  if (!head.Cod || !SeekTo(DlgFiles.DraFile, head.IndexOfs + 6u * static_cast<uint16_t>(NoDra)) ||
      !XorRead(DlgFiles.DraFile, raw, 6, head.Cod, head.CodLen))
    return nullptr;
  uint32_t ofs = GetLe32(raw);
  uint16_t size = GetLe16(raw + 4);
  *why = DraRefusal::kNoRecord;
  if (size == 0) return nullptr;
  *why = DraRefusal::kMemory;
  uint8_t* block = static_cast<uint8_t*>(FarAlloc(kDraPrefix + size));
  if (!block) return nullptr;
  *why = DraRefusal::kDamaged;
  uint8_t* rec = block + kDraPrefix;
  memcpy(block, &size, sizeof size);
  if (!SeekTo(DlgFiles.DraFile, ofs) || !XorRead(DlgFiles.DraFile, rec, size, head.Cod, head.CodLen)) {
    FarFree(block);
    return nullptr;
  }
  // The offset word must name a byte of the record.
  if (size >= 6) {
    uint16_t w = GetLe16(rec + 4);
    if (w != 0 && w >= size) {
      FarFree(block);
      return nullptr;
    }
  }
  *why = DraRefusal::kNone;
  return rec;
}
}  // namespace

const uint8_t* DraRecPtr(const uint8_t* rec) {
  if (!rec) return nullptr;
  uint16_t size;
  memcpy(&size, rec - kDraPrefix, sizeof size);
  if (size < 6) return nullptr;
  uint16_t w = GetLe16(rec + 4);
  return w ? rec + w : nullptr;
}

void FreeDra(uint8_t* rec) {
  if (rec) FarFree(rec - kDraPrefix);
}
