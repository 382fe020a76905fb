/*
 * Lays out the site file: plain head and key, a table of 16-byte site heads, then each site's grid
 * followed by its entry list. BuildGrdImage goes through the numbers in order, moving one running
 * offset past each block it puts, and WriteGrdFile saves the finished image. Both report failure
 * through *error and the return value.
 */
#include "tools/writers/grd.h"

#include "platform/le.h"

namespace {
enum : uint32_t { kHeadOfs = 11, kHeadSize = 14, kHeadBytes = 16, kCells = 231 };
}

bool BuildGrdImage(const GrdFileDesc& desc, KeyedImage* img, std::string* error) {
  if (desc.Key.empty() || desc.Key.size() > 0xFFFF) {
    *error = "the key must hold 1 to 65535 bytes";
    return false;
  }
  // A negative override means the count follows from the sites: one more than the highest number,
  // or 0 without sites.
  const uint32_t nelm = desc.NelmOverride >= 0 ? static_cast<uint32_t>(desc.NelmOverride)
                        : desc.Sites.empty()   ? 0
                                               : desc.Sites.rbegin()->first + 1u;
  if (nelm > 0xFFFF) {
    *error = "too many sites";
    return false;
  }
  *img = KeyedImage{};
  const uint32_t indexOfs = kHeadOfs + kHeadSize + static_cast<uint32_t>(desc.Key.size());
  KeyedPutHead(*img, kHeadOfs, kHeadSize, indexOfs, static_cast<uint16_t>(nelm), desc.Key);
  const uint32_t last = desc.Sites.empty() ? 0 : desc.Sites.rbegin()->first + 1u;
  uint64_t at = indexOfs + static_cast<uint64_t>(kHeadBytes) * (nelm > last ? nelm : last);
  // Room is made for the larger of the two counts, so a low override changes the head's count
  // while every site is still written. With sites up to 3 and an override of 1, four heads are
  // laid out.
  const uint32_t heads = nelm > last ? nelm : last;
  for (uint32_t n = 0; n < heads; ++n) {
    auto it = desc.Sites.find(static_cast<uint16_t>(n));
    std::vector<uint8_t> head;
    if (it == desc.Sites.end()) {
      // A number without a site still takes up its 16 bytes, as zeros, because heads are found by
      // position.
      head.assign(kHeadBytes, 0);
      KeyedPut(*img, indexOfs + kHeadBytes * n, head.data(), head.size());
      continue;
    }
    const GrdSite& s = it->second;
    // A list entry is 10 bytes, so 6553 entries make 65530 bytes, the most that stays within 16
    // bits.
    if (at > 0xFFFFFFFFu || s.Entries.size() > 6553) {
      *error = "site " + std::to_string(n) + " does not fit the format";
      return false;
    }
    // The override changes only the stored count; the list below is still written in full.
    const uint16_t count =
        s.EntryCountOverride >= 0 ? static_cast<uint16_t>(s.EntryCountOverride) : static_cast<uint16_t>(s.Entries.size());
    // Must be taken before the grid and list move `at` on. The fields add up to 4 + 2 + 2 + 2 + 2
    // + 1 + 1 + 2 = 16 bytes, the stride of the table.
    AppendLe32(head, static_cast<uint32_t>(at));
    AppendLe16(head, count);
    AppendLe16(head, 0);
    AppendLe16(head, static_cast<uint16_t>(s.FirstEvt));
    AppendLe16(head, static_cast<uint16_t>(s.EvtCount));
    head.push_back(s.StepPeriod);
    head.push_back(0);
    AppendLe16(head, s.SitePic);
    KeyedPut(*img, indexOfs + kHeadBytes * n, head.data(), head.size());
    std::vector<uint8_t> grid;
    for (const GrdCell& c : s.Cells) {
      AppendLe16(grid, c.Mov);
      AppendLe16(grid, static_cast<uint16_t>(c.EvtA));
      AppendLe16(grid, static_cast<uint16_t>(c.EvtB));
      AppendLe16(grid, static_cast<uint16_t>(c.Tile));
    }
    // Grid and list are separate keyed transfers, so they must not be joined into one buffer. The
    // head stores the grid's offset alone; the list has to start right behind the grid.
    KeyedPut(*img, static_cast<uint32_t>(at), grid.data(), grid.size());
    at += grid.size();
    std::vector<uint8_t> list;
    for (const GrdEntry& e : s.Entries) {
      AppendLe16(list, static_cast<uint16_t>(e.X));
      AppendLe16(list, static_cast<uint16_t>(e.Y));
      AppendLe16(list, e.Move);
      AppendLe16(list, e.Unread[0]);
      AppendLe16(list, e.Unread[1]);
    }
    KeyedPut(*img, static_cast<uint32_t>(at), list.data(), list.size());
    // The next site's grid starts directly after this list, with no padding.
    at += list.size();
  }
  return true;
}

bool WriteGrdFile(const std::string& path, const GrdFileDesc& desc, std::string* error) {
  KeyedImage img;
  // BuildGrdImage has already set *error when it fails, so the message is passed on as it is.
  if (!BuildGrdImage(desc, &img, error)) return false;
  if (!SaveKeyedImage(img, path)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}
