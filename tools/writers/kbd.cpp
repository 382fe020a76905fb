/*
 * Builds the key-list file as an image in memory, then saves it. The plain head and key go in
 * first, because placing them sets the key that the later transfers use. One pass over the record
 * numbers then writes each index entry and its list, so the lists end up packed behind the index
 * in number order.
 */
#include "tools/writers/kbd.h"

#include "platform/le.h"

namespace {
enum : uint32_t { kHeadOfs = 27, kHeadSize = 10, kEntryBytes = 6 };
}

bool BuildKbdImage(const KbdFileDesc& desc, KeyedImage* img, std::string* error) {
  if (desc.Key.empty() || desc.Key.size() > 0xFFFF) {
    *error = "the key must hold 1 to 65535 bytes";
    return false;
  }
  const uint32_t last = desc.Lists.empty() ? 0 : desc.Lists.rbegin()->first + 1u;
  const uint32_t nelm = desc.NelmOverride >= 0 ? static_cast<uint32_t>(desc.NelmOverride) : last;
  // Without an override, a list numbered 65535 makes the count 65536, one more than the head's
  // 16-bit field holds.
  if (nelm > 0xFFFF) {
    *error = "too many key lists";
    return false;
  }
  *img = KeyedImage{};
  const uint32_t indexOfs = kHeadOfs + kHeadSize + static_cast<uint32_t>(desc.Key.size());
  KeyedPutHead(*img, kHeadOfs, kHeadSize, indexOfs, static_cast<uint16_t>(nelm), desc.Key);
  // The index gets room for the larger of the stored and the real count: an override of 1 with a
  // highest number of 4 still reserves 5 entries, 30 bytes.
  uint64_t at = indexOfs + static_cast<uint64_t>(kEntryBytes) * (nelm > last ? nelm : last);
  for (uint32_t n = 0; n < (nelm > last ? nelm : last); ++n) {
    auto it = desc.Lists.find(static_cast<uint16_t>(n));
    std::vector<uint8_t> entry, words;
    if (it != desc.Lists.end()) {
      if (it->second.size() > 0x7FFF || at > 0xFFFFFFFFu) {
        *error = "key list " + std::to_string(n) + " does not fit the format";
        return false;
      }
      for (uint16_t w : it->second) AppendLe16(words, w);
    }
    AppendLe16(entry, static_cast<uint16_t>(words.size() / 2));
    AppendLe32(entry, words.empty() ? 0 : static_cast<uint32_t>(at));
    KeyedPut(*img, indexOfs + kEntryBytes * n, entry.data(), entry.size());
    if (!words.empty()) {
      KeyedPut(*img, static_cast<uint32_t>(at), words.data(), words.size());
      at += words.size();
    }
  }
  return true;
}

bool WriteKbdFile(const std::string& path, const KbdFileDesc& desc, std::string* error) {
  KeyedImage img;
  if (!BuildKbdImage(desc, &img, error)) return false;
  if (!SaveKeyedImage(img, path)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}
