/*
 * Reads the keyed sections of MIREL.DAM through one shared handle and one header per section.
 * OpenDamFile comes first, then ReadDamHead for each section wanted; ReadDamEntry then looks a
 * record up in the index and ReadDamPiece fetches its bytes. Results are -1 for success and 0 for
 * failure.
 */
#include "engine/data/dam.h"

#include "platform/dos.h"
#include "platform/le.h"

int16_t DamFile = -1;
FileHead FileHeadDam[kDamSections];

uint32_t DamHeadOfs(int16_t section) {
  static const uint32_t kOfs[kDamSections] = {kDamAniHeadOfs, kDamBattleHeadOfs, kDamActHeadOfs, kDamMenuHeadOfs};
  return section >= 0 && section < kDamSections ? kOfs[section] : 0;
}

int16_t OpenDamFile() {
  // Only read: a missing file is not made (an empty one would only fail
  // later, at its first head).
  DamFile = DosOpen("MIREL.DAM", kOpenReadWrite);
  return DamFile >= 0 ? -1 : 0;
}

int16_t ReadDamHead(int16_t section) {
  if (section < 0 || section >= kDamSections || DamFile < 0) return 0;
  // A key from an earlier load is released first, as the new header overwrites its pointer.
  FreeDamHead(section);
  return ReadCodHead(DamFile, &FileHeadDam[section], DamHeadOfs(section),
                     section == kDamAni ? kDamAniHeadSize : kDamHeadSize);
}

void FreeDamHead(int16_t section) {
  if (section < 0 || section >= kDamSections) return;
  FreeCod(&FileHeadDam[section]);
}

void CloseDamFile() {
  for (int16_t s = 0; s < kDamSections; ++s) {
    FreeDamHead(s);
    FileHeadDam[s] = FileHead{};
  }
  if (DamFile >= 0) DosClose(DamFile);
  DamFile = -1;
}

// The key starts again at its first byte on every call, so data must be read in the same pieces in
// which it was keyed.
int16_t ReadDamPiece(int16_t section, uint32_t ofs, void* dst, uint16_t n) {
  if (section < 0 || section >= kDamSections || DamFile < 0) return 0;
  const FileHead& head = FileHeadDam[section];
  if (!head.Cod || ofs > 0x7FFFFFFFu) return 0;
  if (DosSeek(DamFile, static_cast<int32_t>(ofs), kSeekSet) == static_cast<int32_t>(ofs) &&
      XorRead(DamFile, dst, n, head.Cod, head.CodLen))
    return -1;
  DosNoteRefused(DamFile);  // cut short
  return 0;
}

int16_t ReadDamEntry(int16_t section, int16_t n, uint32_t* ofs, uint16_t* size) {
  if (section < kDamBattle || section >= kDamSections) return 0;
  const FileHead& head = FileHeadDam[section];
  if (n < 0 || static_cast<uint16_t>(n) >= head.Nelm) {
    DosNoteRefused(DamFile);  // a record the section does not hold
    return 0;
  }
  uint8_t raw[kDamEntrySize];
  // Computed in 64 bits so a large IndexOfs cannot wrap. Example: IndexOfs 3000 and n 5 give 3030.
  uint64_t at = head.IndexOfs + static_cast<uint64_t>(kDamEntrySize) * static_cast<uint16_t>(n);
  if (at > 0x7FFFFFFFu || !ReadDamPiece(section, static_cast<uint32_t>(at), raw, kDamEntrySize)) return 0;
  *ofs = GetLe32(raw);
  *size = GetLe16(raw + 4);
  return -1;
}
