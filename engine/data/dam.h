// MIREL.DAM: four independent keyed tables in one file, each with its own
// plain header and key at a fixed offset. Section 1 holds the hero's
// animation table and frames (12-byte header, no index); sections 2, 3 and
// 4 (battle records, hero action records, menu records) have 10-byte
// headers and an index of 6-byte entries (uint32 record offset, uint16
// record size), each entry one keyed transfer.
#pragma once
#include <cstdint>

#include "engine/data/keyed.h"

enum : uint32_t {
  kDamAniHeadOfs = 23,
  kDamBattleHeadOfs = 2010,
  kDamActHeadOfs = 23733,
  kDamMenuHeadOfs = 27018,
};
enum : int16_t { kDamAniHeadSize = 12, kDamHeadSize = 10, kDamEntrySize = 6 };
// FileHeadDam[k] is the header of section k + 1.
enum : int16_t { kDamAni = 0, kDamBattle = 1, kDamAct = 2, kDamMenu = 3, kDamSections = 4 };

// The open file (-1 while closed) and the headers of its sections (a header
// whose key is not loaded reads nothing).
extern int16_t DamFile;
extern FileHead FileHeadDam[kDamSections];

// The file offset of each section's header.
uint32_t DamHeadOfs(int16_t section);

// Opens the existing MIREL.DAM read/write (read-only when it may not be
// written) into DamFile: -1, or 0 when it is missing.
int16_t OpenDamFile();
// Loads the header and key of one section (kDamAni .. kDamMenu): -1, or 0
// when they cannot be read whole, the key length is 0 or the key cannot be
// allocated.
int16_t ReadDamHead(int16_t section);
// Frees the key of one section (nothing when none is loaded).
void FreeDamHead(int16_t section);
// Frees every section key and closes the file.
void CloseDamFile();

// Index entry n of section 2, 3 or 4: -1 with the record's offset and size,
// or 0 when the file or key is missing, n is not 0 <= n < Nelm, or the
// entry cannot be read whole.
int16_t ReadDamEntry(int16_t section, int16_t n, uint32_t* ofs, uint16_t* size);
// One keyed transfer of n bytes at file offset ofs of a section: -1, or 0
// when the file or key is missing or the bytes cannot be read whole.
int16_t ReadDamPiece(int16_t section, uint32_t ofs, void* dst, uint16_t n);
