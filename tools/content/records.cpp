/*
 * Judges records by their index entries alone, without loading picture or record data.
 */
#include "tools/content/records.h"

#include "engine/data/dam.h"

bool HasPicture(int16_t handle, const FileHeadPic* head, int16_t n) {
  PicIdx idx{};
  // Testing n first keeps a negative number from reaching ReadPicIdx.
  return n >= 0 && ReadPicIdx(handle, head, n, &idx) && idx.length > 0;
}

bool HasDamRecord(int16_t section, int16_t n) {
  uint32_t ofs = 0;
  uint16_t size = 0;
  return ReadDamEntry(section, n, &ofs, &size) && size > 0;
}

std::array<int16_t, 6> TurnPictures(const TalkTurn& turn, const PortraitRec& p) {
  // Absent frames stay in as -1, so callers must skip negatives.
  return {turn.bg, p.face, p.eyes.f0, p.eyes.f1, p.mouth.f0, p.mouth.f1};
}
