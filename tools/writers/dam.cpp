/*
 * Builds the whole of MIREL.DAM as an image in memory and saves it only when every part fitted.
 * Headers and keys sit at fixed offsets, while tables and records are appended behind the last key
 * through one running offset, `at`. Section 1 is written by hand because it has no index; the
 * other three share one routine. Each part stores `at` in its header before moving it on, so the
 * parts must be written one after another.
 */
#include "tools/writers/dam.h"

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Writes a section 2-4 head, index and records at `at`; moves `at` past them.
bool PutSection(KeyedImage& img, int16_t section, const DamSection& sec, uint32_t* at, std::string* error) {
  // Sections count from 0 in the constants but from 1 in messages and in the file's description.
  const std::string name = "MIREL.DAM section " + std::to_string(section + 1);
  const KeyedTable table{.HeadOfs = DamHeadOfs(section),
                         .HeadSize = kDamHeadSize,
                         .EntrySize = kDamEntrySize,
                         .Key = sec.Key,
                         .IndexOfs = *at,
                         .Used = KeyedUsed(sec.Records),
                         .NelmOverride = sec.NelmOverride,
                         .TooMany = name + ": too many records"};
  return PutKeyedTable(
      img, table,
      [&](uint32_t n, uint64_t recOfs, KeyedRow* row, std::string* err) {
        auto it = sec.Records.find(static_cast<uint16_t>(n));
        uint64_t size = 0;
        if (it != sec.Records.end())
          for (const std::string& p : it->second.Pieces) size += p.size();
        if (size > 0xFFFF) return Fail(err, name + ": record " + std::to_string(n) + " is over 65535 bytes");
        // The sum is taken in 64 bits and so cannot wrap; the limit keeps record ends within a
        // signed 32-bit offset.
        if (recOfs + size > 0x7FFFFFFFu) return Fail(err, name + ": the file is too large");
        // A number missing from the map, or a record without bytes, leaves the row empty and takes
        // no space.
        if (!size) return true;
        KeyedOfsSizeEntry(row, recOfs, static_cast<size_t>(size));
        row->Pieces = it->second.Pieces;
        return true;
      },
      error, at);
}

}  // namespace

// Takes the numbers 2 to 4, not the zero-based constants used for building; section 1 has another
// type and gives null.
DamSection* DamSectionOf(DamFileDesc& desc, int section) {
  switch (section) {
    case 2: return &desc.Battles;
    case 3: return &desc.Acts;
    case 4: return &desc.Menus;
  }
  return nullptr;
}

bool BuildDamImage(const DamFileDesc& desc, KeyedImage* img, std::string* error) {
  const std::vector<uint8_t>* keys[kDamSections] = {&desc.AniKey, &desc.Battles.Key, &desc.Acts.Key, &desc.Menus.Key};
  for (int16_t s = 0; s < kDamSections; ++s) {
    const uint32_t headSize = static_cast<uint32_t>(s == kDamAni ? kDamAniHeadSize : kDamHeadSize);
    // Section 1's key starts at 23 + 12 = 35, so it may hold up to 1975 bytes before it meets the
    // header at 2010. The last section has no header after it and is bound by the 16-bit length
    // alone.
    const uint64_t end = DamHeadOfs(s) + headSize + keys[s]->size();
    if (keys[s]->empty()) return Fail(error, "MIREL.DAM: a section key is empty");
    if (s + 1 < kDamSections && end > DamHeadOfs(static_cast<int16_t>(s + 1)))
      return Fail(error, "MIREL.DAM: a section key runs into the next section's header");
    if (keys[s]->size() > 0xFFFF) return Fail(error, "MIREL.DAM: a section key is too long");
  }
  // A frame takes 10 bytes and is found by a 16-bit byte offset: 6553 frames make 65530 bytes,
  // which still fits.
  if (desc.Anis.size() > 0xFFFF || desc.Frames.size() > 0xFFFF / 10)
    return Fail(error, "MIREL.DAM section 1: too many animations or frames");
  *img = KeyedImage{};
  // Data starts after the last key.
  uint32_t at = static_cast<uint32_t>(kDamMenuHeadOfs) + static_cast<uint32_t>(kDamHeadSize) +
                static_cast<uint32_t>(desc.Menus.Key.size());

  // Section 1: the table, then the frame block, two transfers.
  std::vector<uint8_t> extra;
  // The frame count is the last word of this header, which the other sections' 10-byte headers
  // lack.
  AppendLe16(extra, static_cast<uint16_t>(desc.Frames.size()));
  KeyedPutHead(*img, kDamAniHeadOfs, kDamAniHeadSize, at, static_cast<uint16_t>(desc.Anis.size()), desc.AniKey, extra);
  std::vector<uint8_t> table, frames;
  for (const DamAniEntry& e : desc.Anis) {
    AppendLe16(table, e.Count);
    AppendLe16(table, e.ByteOfs);
  }
  for (const DamAniFrame& f : desc.Frames) {
    AppendLe32(frames, f.Unread);
    AppendLe16(frames, static_cast<uint16_t>(f.Dx));
    AppendLe16(frames, static_cast<uint16_t>(f.Dy));
    AppendLe16(frames, static_cast<uint16_t>(f.Sprite));
  }
  // With 4-byte keys the table lies at 27018 + 10 + 4 = 27032; 27 entries take 108 bytes, so the
  // frames begin at 27140.
  KeyedPut(*img, at, table.data(), table.size());
  at += static_cast<uint32_t>(table.size());
  KeyedPut(*img, at, frames.data(), frames.size());
  at += static_cast<uint32_t>(frames.size());

  if (!PutSection(*img, kDamBattle, desc.Battles, &at, error)) return false;
  if (!PutSection(*img, kDamAct, desc.Acts, &at, error)) return false;
  if (!PutSection(*img, kDamMenu, desc.Menus, &at, error)) return false;
  return true;
}

bool WriteDamFile(const std::string& path, const DamFileDesc& desc, std::string* error) {
  KeyedImage img;
  return BuildDamImage(desc, &img, error) && SaveKeyedImage(img, path, error);
}
