/*
 * Lays out numbered plain records as a keyed table image in memory, then saves it. The shared
 * table helper drives the layout and calls back with an entry number and a file position. The
 * callback looks the number up and fills in the row.
 */
#include "tools/writers/dra.h"

#include "platform/le.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/keyed.h"

std::string MakeDraRec(uint16_t number, const std::string& label) {
  std::string rec;
  AppendLe16(rec, number);
  AppendLe16(rec, 0);
  // Three words come before the label, so it starts at byte 6; the label "AB" gives a 9-byte
  // record.
  AppendLe16(rec, 6);
  rec += label;
  rec.push_back('\0');
  return rec;
}

bool MakeDraFile(const std::map<uint16_t, std::string>& records, const std::vector<uint8_t>& key, std::string* image) {
  // The signature, padded with zeros up to the header.
  static const char kSignature[kDraHeadOfs] = "MIREL DRA FILE\x1A";
  const KeyedTable table{.HeadOfs = kDraHeadOfs,
                         .HeadSize = kDraHeadSize,
                         .EntrySize = kDraEntrySize,
                         .Key = key,
                         .Used = KeyedUsed(records)};
  return MakeSignedKeyedFile(
      kSignature, kDraHeadOfs, table,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string*) {
        auto it = records.find(static_cast<uint16_t>(n));
        // A gap in the numbering is no error: the row stays as it was handed in.
        if (it == records.end() || it->second.empty()) return true;
        // The entry has 16 bits for the size, so 65535 bytes pass and 65536 fail the build.
        if (it->second.size() > 0xFFFF || at > 0xFFFFFFFFu) return false;
        KeyedOfsSizeEntry(row, at, it->second.size());
        row->Pieces = {it->second};
        return true;
      },
      image);
}

bool WriteDraFile(const std::string& path, const std::map<uint16_t, std::string>& records,
                  const std::vector<uint8_t>& key) {
  std::string image;
  return MakeDraFile(records, key, &image) && WriteBytesFile(path, image);
}
