#include "tools/writers/dra.h"

#include "platform/le.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/keyed.h"

std::string MakeDraRec(uint16_t number, const std::string& label) {
  std::string rec;
  AppendLe16(rec, number);
  AppendLe16(rec, 0);
  AppendLe16(rec, 6);
  rec += label;
  rec.push_back('\0');
  return rec;
}

bool MakeDraFile(const std::map<uint16_t, std::string>& records, const std::vector<uint8_t>& key,
                 std::string* image) {
  // The signature, padded with zeros up to the header.
  static const char kSignature[kDraHeadOfs] = "MIREL DRA FILE\x1A";
  KeyedImage img;
  KeyedPutPlain(img, 0, kSignature, kDraHeadOfs);
  KeyedTable table;
  table.HeadOfs = kDraHeadOfs;
  table.HeadSize = kDraHeadSize;
  table.EntrySize = kDraEntrySize;
  table.Key = key;
  table.Used = KeyedUsed(records);
  std::string error;
  const bool ok = PutKeyedTable(img, table, [&](uint32_t n, uint64_t at, KeyedRow* row, std::string*) {
    auto it = records.find(static_cast<uint16_t>(n));
    if (it == records.end() || it->second.empty()) return true;
    const std::string& bytes = it->second;
    if (bytes.size() > 0xFFFF || at > 0xFFFFFFFFu) return false;
    AppendLe32(row->Entry, static_cast<uint32_t>(at));
    AppendLe16(row->Entry, static_cast<uint16_t>(bytes.size()));
    row->Pieces = {bytes};
    return true;
  }, &error);
  if (!ok) return false;
  image->assign(img.bytes.begin(), img.bytes.end());
  return true;
}

bool WriteDraFile(const std::string& path, const std::map<uint16_t, std::string>& records,
                  const std::vector<uint8_t>& key) {
  std::string image;
  return MakeDraFile(records, key, &image) && WriteBytesFile(path, image);
}
