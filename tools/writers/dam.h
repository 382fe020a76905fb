// Writer of MIREL.DAM, the file of four keyed sections at fixed offsets:
//
//   23      section 1 header (12 bytes plain: CodLen, Cod 0, table offset,
//           animation count, frame count), its key after it
//   2010    section 2 header (10 bytes: CodLen, Cod 0, index offset, Nelm)
//           and key: battle records
//   23733   section 3 header and key: hero action records
//   27018   section 4 header and key: menu records
//
// Everything else follows the last key, so no section's data can run into a
// later header. Section 1 is two keyed transfers at its table offset: the
// animation table (4 bytes an entry: uint16 frame count, uint16 byte offset
// into the frame block) and the frame block (10 bytes a frame: 4 unread
// bytes, dx, dy, MOV0.PIC sprite id). Sections 2 to 4 have an index of
// 6-byte entries (uint32 record offset, uint16 record size), each one keyed
// transfer; a record is stored as the pieces its reader reads, each piece
// its own keyed transfer, the entry's size their total.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/dam.h"
#include "platform/le.h"
#include "tools/writers/keyed.h"

struct DamAniEntry {
  uint16_t Count = 0;
  uint16_t ByteOfs = 0;  // into the frame block, a multiple of 10
};

struct DamAniFrame {
  uint32_t Unread = 0;  // the reader's sprite pointer; stored as given
  int16_t Dx = 0;
  int16_t Dy = 0;
  int16_t Sprite = 0;  // MOV0.PIC id
};

// One record of sections 2 to 4 as the reader reads it: its pieces in
// order. A record with no pieces is stored as an index entry of zeros.
struct DamRecord {
  std::vector<std::string> Pieces;
};

struct DamSection {
  std::vector<uint8_t> Key = std::vector<uint8_t>(4, 0x5D);
  std::map<uint16_t, DamRecord> Records;
  // Nelm as stored; -1: one more than the highest record number.
  int32_t NelmOverride = -1;
};

struct DamFileDesc {
  // Section 1: the caller's table (the game uses 27 entries) and frames.
  std::vector<uint8_t> AniKey = std::vector<uint8_t>(4, 0xA3);
  std::vector<DamAniEntry> Anis;
  std::vector<DamAniFrame> Frames;
  // Sections 2, 3 and 4, in that order.
  DamSection Battles;
  DamSection Acts;
  DamSection Menus;
};

// The file's bytes. False with `error` set on an empty key, a key that
// would run into the next section's header, a record or index that does not
// fit the format's 16- and 32-bit fields.
bool BuildDamImage(const DamFileDesc& desc, KeyedImage* img, std::string* error);
bool WriteDamFile(const std::string& path, const DamFileDesc& desc, std::string* error);

// The section of a desc by its number 2, 3 or 4 (null otherwise).
DamSection* DamSectionOf(DamFileDesc& desc, int section);
