// The dialogue file MIREL.DLG and the DRA file MIREL.DRA: keyed tables of
// one record per scene. A dialogue record is a list of Big5 caption lines.
#pragma once
#include <cstdint>

#include "engine/data/keyed.h"

// The program's open dialogue files and their headers (opened at start-up
// with OpenDatFile at offsets 15 and 27, 10-byte headers). Handles -1 while
// closed.
struct DlgFilesRec {
  int16_t DlgFile = -1;
  FileHead FileHeadDlg;
  int16_t DraFile = -1;
  FileHead FileHeadDra;
};
extern DlgFilesRec DlgFiles;

enum : uint16_t { kDlgFileHeadOfs = 15, kDraFileHeadOfs = 27, kDlgDraHeadSize = 10 };

// A dialogue index entry as the caller holds it. After a successful LoadDlg,
// Lines is the list of Nstr line pointers (each into the same block) and
// Size the record's size on disk; the caller frees the block with FreeDlg.
struct DlgIndexEntry {
  const char** Lines;
  uint32_t Offset;
  uint16_t Nstr;
  uint16_t Size;
};

// Loads dialogue record n. -1 with entry->Lines the line list, or 0 with
// entry->Lines null: when the index entry or record cannot be read whole,
// the block cannot be allocated, the check byte fails, or an offset or
// string of the record does not lie inside it.
int16_t LoadDlg(int16_t n, DlgIndexEntry* entry);
// Frees what a successful LoadDlg gave (nothing when Lines is null).
void FreeDlg(DlgIndexEntry* entry);
// Line i of a loaded record; "" for an index outside it (or no record), so a
// scene that names a line the record lacks speaks an empty line.
const char* DlgLine(const DlgIndexEntry& entry, int32_t i);

// Loads DRA record NoDra: the record (freed with FreeDra), or null for a
// number not below Nelm, an empty entry, an unreadable record, a failed
// allocation, or a record whose word at offset 4 is an offset outside it.
// DraRecPtr gives the pointer that word turns into (null for 0).
uint8_t* LoadDra(int16_t NoDra);
// The same, saying why a record was not loaded (the launcher reports the
// number and the memory, TitleLoadDra).
enum class DraRefusal { kNone, kNumber, kNoRecord, kMemory, kDamaged };
uint8_t* LoadDraWhy(int16_t NoDra, DraRefusal* why);
const uint8_t* DraRecPtr(const uint8_t* rec);
void FreeDra(uint8_t* rec);
