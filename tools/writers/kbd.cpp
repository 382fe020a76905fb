/*
 * Builds the image of a keyed file of 16-bit word lists and saves it on request. PutKeyedTable
 * lays out header, key and index and asks the callback for each list in number order, passing the
 * offset where that list will start. The file is written only when the build succeeded.
 */
#include "tools/writers/kbd.h"

#include "platform/le.h"

namespace {
enum : uint32_t { kHeadOfs = 27, kHeadSize = 10, kEntryBytes = 6 };
}

bool BuildKbdImage(const KbdFileDesc& desc, KeyedImage* img, std::string* error) {
  *img = KeyedImage{};
  const KeyedTable table{.HeadOfs = kHeadOfs,
                         .HeadSize = kHeadSize,
                         .EntrySize = kEntryBytes,
                         .Key = desc.Key,
                         .Used = KeyedUsed(desc.Lists),
                         .NelmOverride = desc.NelmOverride,
                         .TooMany = "too many key lists"};
  return PutKeyedTable(
      *img, table,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string* err) {
        auto it = desc.Lists.find(static_cast<uint16_t>(n));
        // An empty list is stored like a missing one, as an entry of zeros, offset included.
        if (it == desc.Lists.end() || it->second.empty()) return true;
        // 0x7FFF words are 65534 bytes, the most whole words under 64 KB.
        if (it->second.size() > 0x7FFF || at > 0xFFFFFFFFu) {
          *err = "key list " + std::to_string(n) + " does not fit the format";
          return false;
        }
        std::string words;
        for (uint16_t w : it->second) AppendLe16(words, w);
        AppendLe16(row->Entry, static_cast<uint16_t>(it->second.size()));
        AppendLe32(row->Entry, static_cast<uint32_t>(at));
        row->Pieces = {words};
        return true;
      },
      error);
}

bool WriteKbdFile(const std::string& path, const KbdFileDesc& desc, std::string* error) {
  KeyedImage img;
  return BuildKbdImage(desc, &img, error) && SaveKeyedImage(img, path, error);
}
