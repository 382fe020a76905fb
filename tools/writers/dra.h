// MIREL.DRA, a keyed table of the same build as MIREL.DLG that the programs
// open and close but never read a record from.
//
//   bytes 0..26   a plain signature
//   27            FileHead: CodLen, Cod (0), index offset, Nelm (plain)
//   37            the key (plain)
//   index         Nelm RecIndexEntry of 6 bytes, each one keyed transfer:
//                 uint32 record offset, uint16 record size (0 = no record)
//   records       each one keyed transfer of its size
//
// The only word of a record the reader looks at is the one at offset 4: an
// offset from the record's start (0 = none). The demo records are
// uint16 number, uint16 0, uint16 offset of a NUL-terminated label (6), the
// label.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint16_t { kDraHeadOfs = 27, kDraHeadSize = 10, kDraEntrySize = 6 };

// A demo record: number and label.
std::string MakeDraRec(uint16_t number, const std::string& label);

// The file from plain record bytes by number (an empty string: an entry of
// size 0). Nelm is one more than the highest number.
bool MakeDraFile(const std::map<uint16_t, std::string>& records, const std::vector<uint8_t>& key, std::string* image);
bool WriteDraFile(const std::string& path, const std::map<uint16_t, std::string>& records,
                  const std::vector<uint8_t>& key);
