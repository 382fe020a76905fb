/*
 * Turns a set of sites into one keyed file image and can save that image to a path. BuildGrdImage
 * describes the header to PutKeyedTable, which calls back once per site number with the offset the
 * record will get. The callback fills in the index entry and the record's pieces, and the table
 * code places and keys them. WriteGrdFile saves only after a successful build.
 */
#include "tools/writers/grd.h"

#include "platform/le.h"

namespace {
enum : uint32_t { kHeadOfs = 11, kHeadSize = 14, kHeadBytes = 16, kCells = 231 };
}

bool BuildGrdImage(const GrdFileDesc& desc, KeyedImage* img, std::string* error) {
  *img = KeyedImage{};
  // Extra and IndexOfs keep their defaults, so the four header bytes after Nelm are zeros and the
  // index follows the key: 11 + 14 + 3 = 28 with the default key.
  const KeyedTable table{.HeadOfs = kHeadOfs,
                         .HeadSize = kHeadSize,
                         .EntrySize = kHeadBytes,
                         .Key = desc.Key,
                         .Used = KeyedUsed(desc.Sites),
                         .NelmOverride = desc.NelmOverride,
                         .TooMany = "too many sites"};
  return PutKeyedTable(
      *img, table,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string* err) {
        auto it = desc.Sites.find(static_cast<uint16_t>(n));
        if (it == desc.Sites.end()) return true;
        const GrdSite& s = it->second;
        // 6553 entries of 10 bytes make 65530 bytes; one more would pass 65535.
        if (at > 0xFFFFFFFFu || s.Entries.size() > 6553) {
          *err = "site " + std::to_string(n) + " does not fit the format";
          return false;
        }
        // The override changes the stored count alone; the list below still holds all of Entries.
        const uint16_t count = s.EntryCountOverride >= 0 ? static_cast<uint16_t>(s.EntryCountOverride)
                                                         : static_cast<uint16_t>(s.Entries.size());
        std::vector<uint8_t>& head = row->Entry;
        AppendLe32(head, static_cast<uint32_t>(at));
        AppendLe16(head, count);
        AppendLe16(head, 0);
        AppendLe16(head, static_cast<uint16_t>(s.FirstEvt));
        AppendLe16(head, static_cast<uint16_t>(s.EvtCount));
        head.push_back(s.StepPeriod);
        head.push_back(0);
        AppendLe16(head, s.SitePic);
        // The grid and the entry points: two transfers.
        std::string grid, list;
        for (const GrdCell& c : s.Cells) {
          AppendLe16(grid, c.Mov);
          AppendLe16(grid, static_cast<uint16_t>(c.EvtA));
          AppendLe16(grid, static_cast<uint16_t>(c.EvtB));
          AppendLe16(grid, static_cast<uint16_t>(c.Tile));
        }
        for (const GrdEntry& e : s.Entries) {
          AppendLe16(list, static_cast<uint16_t>(e.X));
          AppendLe16(list, static_cast<uint16_t>(e.Y));
          AppendLe16(list, e.Move);
          AppendLe16(list, e.Unread[0]);
          AppendLe16(list, e.Unread[1]);
        }
        // The key starts afresh at the list, 231 * 8 = 1848 bytes into the record.
        row->Pieces = {grid, list};
        return true;
      },
      error);
}

bool WriteGrdFile(const std::string& path, const GrdFileDesc& desc, std::string* error) {
  KeyedImage img;
  return BuildGrdImage(desc, &img, error) && SaveKeyedImage(img, path, error);
}
