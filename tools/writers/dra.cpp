/*
 * Builds a keyed record table in memory and saves it. MakeDraFile lays out a plain signature, the
 * head with the key, an index with one entry per number, and then the record bytes packed in
 * number order. It takes records as ready bytes, such as those MakeDraRec makes. WriteDraFile
 * writes the image out, and does so only when building it succeeded.
 */
#include "tools/writers/dra.h"

#include "platform/le.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/keyed.h"

std::string MakeDraRec(uint16_t number, const std::string& label) {
  std::string rec;
  AppendLe16(rec, number);
  AppendLe16(rec, 0);
  // The label follows the three words directly, so its offset is 2 + 2 + 2 = 6.
  AppendLe16(rec, 6);
  rec += label;
  rec.push_back('\0');
  return rec;
}

bool MakeDraFile(const std::map<uint16_t, std::string>& records, const std::vector<uint8_t>& key,
                 std::string* image) {
  if (key.empty() || key.size() > 0xFFFF) return false;
  // The map is sorted, so its last key is the highest number. Gaps count too: records 2 and 5 give
  // 6 entries.
  uint32_t nelm = records.empty() ? 0 : static_cast<uint32_t>(records.rbegin()->first) + 1;
  if (nelm > 0xFFFF) return false;
  // The signature, padded with zeros up to the header.
  static const char kSignature[kDraHeadOfs] = "MIREL DRA FILE\x1A";
  KeyedImage img;
  KeyedPutPlain(img, 0, kSignature, kDraHeadOfs);
  const uint32_t indexOfs = kDraHeadOfs + kDraHeadSize + static_cast<uint32_t>(key.size());
  KeyedPutHead(img, kDraHeadOfs, kDraHeadSize, indexOfs, static_cast<uint16_t>(nelm), key);
  uint64_t at = indexOfs + static_cast<uint64_t>(kDraEntrySize) * nelm;
  for (uint32_t n = 0; n < nelm; ++n) {
    // Six zero bytes, offset 0 and size 0, remain the entry of a number that is absent or has an
    // empty record.
    std::vector<uint8_t> entry(kDraEntrySize, 0);
    auto it = records.find(static_cast<uint16_t>(n));
    if (it != records.end() && !it->second.empty()) {
      const std::string& bytes = it->second;
      if (bytes.size() > 0xFFFF || at > 0xFFFFFFFFu) return false;
      entry.clear();
      AppendLe32(entry, static_cast<uint32_t>(at));
      AppendLe16(entry, static_cast<uint16_t>(bytes.size()));
      KeyedPut(img, static_cast<uint32_t>(at), bytes.data(), bytes.size());
      at += bytes.size();
    }
    KeyedPut(img, indexOfs + kDraEntrySize * n, entry.data(), entry.size());
  }
  image->assign(img.bytes.begin(), img.bytes.end());
  return true;
}

bool WriteDraFile(const std::string& path, const std::map<uint16_t, std::string>& records,
                  const std::vector<uint8_t>& key) {
  std::string image;
  return MakeDraFile(records, key, &image) && WriteBytesFile(path, image);
}
