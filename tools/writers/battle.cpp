/*
 * Lays out battle and action records as little-endian bytes, split into a fixed head and the rest.
 * The offsets stored in the head count from the start of the whole record, so they are worked out
 * before anything is written, and the lists must then be appended in the same order. Both makers
 * leave pieces untouched when they fail.
 */
#include "tools/writers/battle.h"

#include "platform/le.h"

namespace {

// Ten bytes a frame. The casts keep the bits of negative values, so an Id of -1 is stored as FF
// FF.
void Frames(std::string& out, const std::vector<SeqFrameDesc>& list) {
  for (const SeqFrameDesc& f : list) {
    AppendLe16(out, static_cast<uint16_t>(f.Id));
    AppendLe32(out, 0);
    AppendLe16(out, static_cast<uint16_t>(f.X));
    AppendLe16(out, static_cast<uint16_t>(f.Y));
  }
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

}  // namespace

bool MakeBattleRec(const BattleRecDesc& d, std::vector<std::string>* pieces, std::string* error) {
  const size_t n = d.Steps.size();
  // An empty list means none. Fall is not tested, because its length has a count of its own in the
  // head.
  for (const auto* list : {&d.Pose, &d.Over, &d.Hit})
    if (!list->empty() && list->size() != n) return Fail(error, "a frame list does not have one frame a step");
  // Next free offset in the record. Two steps with two Pose and two Over frames give pose 40, over
  // 60, hit 0 for no list, and texts from 80.
  uint32_t at = 24 + 8 * static_cast<uint32_t>(n);
  auto place = [&](const std::vector<SeqFrameDesc>& list) {
    if (list.empty()) return uint16_t{0};
    const uint32_t ofs = at;
    at += 10 * static_cast<uint32_t>(list.size());
    return static_cast<uint16_t>(ofs);
  };
  const uint16_t pose = place(d.Pose), over = place(d.Over), hit = place(d.Hit), fall = place(d.Fall);
  std::string texts;
  std::vector<uint16_t> textOfs;
  for (const BattleStepDesc& s : d.Steps) {
    // Offset 0 marks a step without text. With texts starting at 80, "HIT" takes four bytes with
    // its terminator, so the next text is at 84.
    textOfs.push_back(s.Text.empty() ? 0 : static_cast<uint16_t>(at + texts.size()));
    if (!s.Text.empty()) texts += s.Text + '\0';
  }
  // Offsets were already narrowed to 16 bits above; refusing a longer record here means that none
  // that was cut gets out.
  if (at + texts.size() > 0xFFFF) return Fail(error, "battle record over 65535 bytes");
  std::string head, rest;
  for (int16_t w : {int16_t{0}, d.EndAtOnce, d.EnemyMaxHp, d.EnemyHp, d.EnemyDef, static_cast<int16_t>(n)})
    AppendLe16(head, static_cast<uint16_t>(w));
  for (uint16_t w : {uint16_t{24}, pose, over, hit}) AppendLe16(head, w);
  AppendLe16(head, static_cast<uint16_t>(d.Fall.size()));
  AppendLe16(head, fall);
  for (size_t k = 0; k < n; ++k) {
    const BattleStepDesc& s = d.Steps[k];
    AppendLe16(rest, static_cast<uint16_t>(s.Type));
    AppendLe16(rest, static_cast<uint16_t>(s.Def));
    AppendLe16(rest, static_cast<uint16_t>(s.Atk));
    AppendLe16(rest, textOfs[k]);
  }
  Frames(rest, d.Pose);
  Frames(rest, d.Over);
  Frames(rest, d.Hit);
  Frames(rest, d.Fall);
  rest += texts;
  *pieces = {head, rest};
  return true;
}

bool MakeActRec(const ActRecDesc& d, std::vector<std::string>* pieces, std::string* error) {
  if (d.Frames.size() != d.Values.size()) return Fail(error, "an action needs one value a frame");
  // Each frame costs 10 bytes plus a 2-byte value. The test comes before the count is narrowed,
  // and lets through at most 5460 frames.
  if (8 + 12 * d.Frames.size() > 0xFFFF) return Fail(error, "action record over 65535 bytes");
  const uint16_t n = static_cast<uint16_t>(d.Frames.size());
  std::string head, rest;
  AppendLe16(head, n);
  AppendLe16(head, n ? 8 : 0);
  // The values follow the frames: three frames put them at 38. Without frames both offsets are 0.
  AppendLe16(head, n ? static_cast<uint16_t>(8 + 10 * n) : 0);
  AppendLe16(head, 0);
  Frames(rest, d.Frames);
  for (int16_t v : d.Values) AppendLe16(rest, static_cast<uint16_t>(v));
  *pieces = {head, rest};
  return true;
}
