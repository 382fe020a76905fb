/*
 * Serialises events into records and packs records into a keyed file image. A record is built
 * front to back: its head goes in with zero offsets, which are patched once the position of each
 * list or text is known. The image builder takes finished record bytes by number, so events must
 * be serialised first. Saving happens only after the whole image has been built.
 */
#include "tools/writers/egm.h"

#include "platform/le.h"

namespace {
enum : uint32_t { kHeadOfs = 13, kHeadSize = 10, kEntryBytes = 6, kRecHead = 20 };

// A word of a record being built, taken modulo 2^16 as stored.
void Le16(std::string* s, int32_t v) { AppendLe16(*s, static_cast<uint16_t>(v)); }
// Overwrites two bytes in place, so both must already be in the string.
void SetLe16(std::string* s, size_t at, uint32_t v) {
  PutLe16(reinterpret_cast<uint8_t*>(&(*s)[at]), static_cast<uint16_t>(v));
}
}  // namespace

bool MakeEgmRec(const EgmEvent& evt, std::string* rec) {
  std::string r;
  Le16(&r, evt.FlagNo);
  Le16(&r, evt.Type);
  Le16(&r, evt.Battle);
  Le16(&r, evt.View);
  Le16(&r, static_cast<int32_t>(evt.Frames.size()));
  Le16(&r, 0);
  Le16(&r, static_cast<int32_t>(evt.Boxes.size()));
  Le16(&r, 0);
  Le16(&r, static_cast<int32_t>(evt.Items.size()));
  Le16(&r, 0);
  // An empty list keeps offset 0; frames, when present, start right after the head, at 20.
  if (!evt.Frames.empty()) SetLe16(&r, 10, static_cast<uint32_t>(r.size()));
  for (const EgmFrame& f : evt.Frames) {
    Le16(&r, f.Pic);
    r.append(4, '\0');
    for (int16_t v : {f.SprX, f.SprY, f.X, f.Y, f.W, f.H, f.Col, f.Row, f.BlockX, f.BlockY}) Le16(&r, v);
  }
  const size_t boxesAt = r.size();
  if (!evt.Boxes.empty()) SetLe16(&r, 14, static_cast<uint32_t>(boxesAt));
  for (const EgmBox& b : evt.Boxes) {
    for (int16_t v : {b.X, b.Y, b.Cols, b.Rows}) Le16(&r, v);
    // Holds the place of the text offset and stays 0 for a box without text.
    Le16(&r, 0);
  }
  if (!evt.Items.empty()) SetLe16(&r, 18, static_cast<uint32_t>(r.size()));
  for (const EgmItem& it : evt.Items) {
    Le16(&r, it.Pic);
    r.append(4, '\0');
    for (int16_t v : {it.BigPic, it.Data[0], it.Data[1], it.Type, it.HpGain, it.GaugeGain}) Le16(&r, v);
  }
  for (size_t k = 0; k < evt.Boxes.size(); ++k) {
    const EgmBox& b = evt.Boxes[k];
    if (!b.HasText) continue;
    // The text is stored NUL-terminated, so a NUL inside it would cut it short.
    if (b.Text.find('\0') != std::string::npos) return false;
    // Boxes are 10 bytes with the offset in the last word: for k = 1 it is at boxesAt + 18. An
    // empty text still gets an offset and its NUL.
    SetLe16(&r, boxesAt + 10 * k + 8, static_cast<uint32_t>(r.size()));
    r += b.Text;
    r.push_back('\0');
  }
  // Offsets were cut to 16 bits while patching, so the total length is checked before *rec is
  // touched.
  if (r.size() > 0xFFFF || evt.Frames.size() > 0x7FFF) return false;
  *rec = r;
  return true;
}

bool BuildEgmImage(const EgmFileDesc& desc, KeyedImage* img, std::string* error) {
  *img = KeyedImage{};
  const KeyedTable table{.HeadOfs = kHeadOfs,
                         .HeadSize = kHeadSize,
                         .EntrySize = kEntryBytes,
                         .Key = desc.Key,
                         .Used = KeyedUsed(desc.Records),
                         .NelmOverride = desc.NelmOverride,
                         .TooMany = "too many event records"};
  return PutKeyedTable(
      *img, table,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string* err) {
        auto it = desc.Records.find(static_cast<uint16_t>(n));
        if (it == desc.Records.end()) return true;
        const std::string& rec = it->second;
        // Tested before the empty case, so a position past 32 bits fails even for an empty record.
        if (rec.size() > 0xFFFF || at > 0xFFFFFFFFu) {
          *err = "event record " + std::to_string(n) + " does not fit the format";
          return false;
        }
        if (rec.empty()) return true;
        KeyedOfsSizeEntry(row, at, rec.size());
        row->Pieces = {rec};
        return true;
      },
      error);
}

bool WriteEgmFile(const std::string& path, const EgmFileDesc& desc, std::string* error) {
  KeyedImage img;
  return BuildEgmImage(desc, &img, error) && SaveKeyedImage(img, path, error);
}
