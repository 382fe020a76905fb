/*
 * Builds event stream pieces and assembles whole song files in memory. MusFileBytes first turns
 * each song into a finished block, gathering the largest sizes on the way, because the file head
 * that precedes the blocks needs them. It then writes the head, a zeroed song table, the record
 * tables and the blocks, and last fills in the table once the block offsets are known. Optional
 * values in the description replace only the stored numbers, not the layout.
 */
#include "tools/writers/mus.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/le.h"
#include "platform/musdrv.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"

namespace {
// Overwrites four bytes in place, so they must already be in the string.
void Set32(std::string& s, size_t at, uint32_t v) { PutLe32(reinterpret_cast<uint8_t*>(&s[at]), v); }
}  // namespace

// A length under 0x80 takes one byte; a longer one takes two, high part first with the top bit set
// as the mark. 300 (0x012C) becomes 0x81 0x2C. Bit 15 has no room and is dropped.
void MusPutLen(std::string& s, uint16_t len) {
  if (len < 0x80) {
    s.push_back(static_cast<char>(len));
  } else {
    s.push_back(static_cast<char>(0x80 | ((len >> 8) & 0x7F)));
    s.push_back(static_cast<char>(len & 0xFF));
  }
}

std::string MusNote(uint8_t note, uint16_t len) {
  std::string s(1, static_cast<char>(note & 0x7F));
  MusPutLen(s, len);
  return s;
}
std::string MusRestFor(uint16_t len) {
  std::string s(1, static_cast<char>(kMusRest));
  MusPutLen(s, len);
  return s;
}
std::string MusInstrument(uint8_t slot) { return {static_cast<char>(kMusInstr), static_cast<char>(slot)}; }
std::string MusVolume(uint8_t att) { return {static_cast<char>(kMusVolume), static_cast<char>(att)}; }
std::string MusGateOf(uint8_t eighths) { return {static_cast<char>(kMusGate), static_cast<char>(eighths)}; }
std::string MusDrumHit(uint8_t slot, uint16_t len) {
  std::string s = {static_cast<char>(kMusDrum), static_cast<char>(slot)};
  MusPutLen(s, len);
  return s;
}

// Ticks per step times 256, rounded: a step of 6 ticks gives 0x0600. The result is held to
// 1..0xFFFF, so a very fast tempo cannot round to a step of zero and a slow one cannot wrap.
uint16_t MusStepFp(double bpm) {
  const double ticks = static_cast<double>(kTickRate) * 60.0 / (bpm * static_cast<double>(kMusStepsPerQuarter));
  const long fp = std::lround(ticks * 256.0);
  return static_cast<uint16_t>(fp < 1 ? 1 : fp > 0xFFFF ? 0xFFFF : fp);
}

std::string MusFileBytes(const MusDesc& desc) {
  std::vector<uint16_t> table = desc.songTable;
  if (table.empty())
    for (size_t i = 0; i < desc.songs.size(); ++i) table.push_back(static_cast<uint16_t>(i));
  uint32_t maxD = 0, max12 = 0, max24 = 0;
  std::vector<std::string> songs;
  for (const MusSongDesc& s : desc.songs) {
    std::string data;
    std::string ptrs;
    for (size_t v = 0; v < kMusPtrWords; ++v) {
      // The offset is taken before the voice is appended. Voices of 5 and 3 bytes get offsets 0
      // and 6, with 10 data bytes counting both end codes. An absent voice also stores 0, so the
      // voice count is what tells it from voice 0.
      AppendLe16(ptrs, v < s.voices.size() ? static_cast<uint16_t>(data.size()) : 0);
      if (v < s.voices.size()) data += s.voices[v] + static_cast<char>(kMusEnd);
    }
    std::string b;
    AppendLe16(b, s.D.value_or(static_cast<uint16_t>(data.size())));
    AppendLe16(b, s.stepFp);
    AppendLe16(b, s.flags);
    AppendLe16(b, 0);
    AppendLe16(b, 0);
    AppendLe16(b, s.R.value_or(static_cast<uint16_t>(s.voices.size())));
    AppendLe16(b, s.S12.value_or(static_cast<uint16_t>(s.list12.size())));
    AppendLe16(b, s.lengthSteps);
    AppendLe16(b, s.S24.value_or(static_cast<uint16_t>(s.list24.size())));
    AppendLe16(b, 0);
    AppendLe16(b, 0);
    AppendLe16(b, 0);
    for (uint16_t r : s.list12) AppendLe16(b, r);
    for (uint16_t r : s.list24) AppendLe16(b, r);
    b += ptrs + data;
    songs.push_back(b);
    // Real sizes are used here, so an override in a song's head leaves the file head's maxima
    // alone.
    maxD = std::max<uint32_t>(maxD, static_cast<uint32_t>(data.size()));
    max12 = std::max<uint32_t>(max12, static_cast<uint32_t>(s.list12.size()));
    max24 = std::max<uint32_t>(max24, static_cast<uint32_t>(s.list24.size()));
  }
  std::string f = QzHeadBytes(desc.kind.c_str(), desc.id);
  const uint32_t songTabAt = 48;
  // Offsets follow from the entry sizes: with 2 song numbers and 3 instruments the tables start at
  // 48, 56 and 92.
  const uint32_t tab12At = songTabAt + 4 * static_cast<uint32_t>(table.size());
  const uint32_t tab24At = tab12At + 12 * static_cast<uint32_t>(desc.table12.size());
  AppendLe16(f, desc.songCount.value_or(static_cast<uint16_t>(table.size())));
  AppendLe16(f, 1);
  AppendLe16(f, 0);
  AppendLe16(f, desc.A.value_or(static_cast<uint16_t>(maxD)));
  AppendLe16(f, desc.N12.value_or(static_cast<uint16_t>(max12)));
  AppendLe16(f, desc.N24.value_or(static_cast<uint16_t>(max24)));
  AppendLe32(f, desc.songTabAt.value_or(songTabAt));
  AppendLe32(f, tab12At);
  AppendLe32(f, tab24At);
  f.append(8, '\0');
  const size_t tableAt = f.size();
  // Space only; the offsets are unknown until the songs are appended.
  f.append(4 * table.size(), '\0');
  for (const MusRecord12& r : desc.table12) f.append(r.begin(), r.end());
  for (const MusRecord24& r : desc.table24) f.append(r.begin(), r.end());
  std::vector<uint32_t> at;
  for (const std::string& s : songs) {
    at.push_back(static_cast<uint32_t>(f.size()));
    f += s;
  }
  // Several numbers may get the same offset. A number naming no song gets 0xFFFFFFF0, an offset
  // far beyond the file's data.
  for (size_t k = 0; k < table.size(); ++k)
    Set32(f, tableAt + 4 * k, table[k] < at.size() ? at[table[k]] : 0xFFFFFFF0u);
  return f;
}

bool WriteMusFile(const std::string& path, const MusDesc& desc) { return WriteBytesFile(path, MusFileBytes(desc)); }
