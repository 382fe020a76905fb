/*
 * Turns one slot of a keyed state file image into readable text, or into just its launch token.
 * The order of checks matters: first the header and key, then the requested slot and record
 * numbers, then the slot's place against the file size, and after that the fields are printed.
 * Failed checksums are reported in the text and do not make the call fail, so a damaged slot can
 * still be read.
 */
#include "tools/stgdump/dump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "chapters/frame/chain.h"
#include "engine/data/stg.h"
#include "platform/le.h"

namespace {

void Line(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Cuts a formatted line at 511 characters; the newline is added afterwards, so even a cut line
// ends properly.
void Line(std::string& out, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  out += buf;
  out += '\n';
}

}  // namespace

bool DumpStgSlot(const KeyedImage& fileIn, const StgDumpOptions& opt, std::string& out, std::string& err) {
  KeyedImage file = fileIn;
  uint32_t index = 0;
  if (!KeyedLoadHead(file, kStgHeadOfs, &index, nullptr)) {
    err = "no state file header and key at offset 119";
    return false;
  }
  if (opt.slot < 0 || opt.slot > 1000 || opt.records < 1 || opt.records > kMaxLocRecs) {
    err = "slot or record count out of range";
    return false;
  }
  uint8_t e[4];
  KeyedGet(file, index + 4 * static_cast<uint32_t>(opt.slot), e, 4);
  uint32_t slotOfs = GetLe32(e);
  // Summed in 64 bits: a slot offset near 0xFFFFFFFF would wrap in 32 bits to a small end position
  // and pass the size check. The entry for slot 6 takes bytes 24 to 27 of the index.
  uint64_t need = static_cast<uint64_t>(slotOfs) + kStateLen + 1 + kLocRecSize * static_cast<uint64_t>(opt.records);
  if (static_cast<uint64_t>(index) + 4 * opt.slot + 4 > file.bytes.size() || need > file.bytes.size()) {
    err = "slot " + std::to_string(opt.slot) + " lies past the end of the file";
    return false;
  }
  StgState s;
  KeyedGet(file, slotOfs, &s, kStateLen + 1);
  // %s and += read up to a NUL, so the token may be used only once one is found within its field.
  const bool tokenOk = memchr(s.LaunchToken, '\0', kTokenLen) != nullptr;
  if (opt.tokenOnly) {
    if (!tokenOk) {
      err = "the token has no end";
      return false;
    }
    out += s.LaunchToken;
    out += '\n';
    return true;
  }
  Line(out, "slot %d at offset %u", opt.slot, slotOfs);
  Line(out, "block check %s", CheckXor(&s, kStateLen) == 1 ? "ok" : "BAD");
  Line(out, "Location %d", s.Location);
  Line(out, "Story %d", s.Story);
  Line(out, "GameMode %d", s.GameMode);
  char name[32];
  Line(out, "NextProg %d (%s)", s.NextProg,
       NextProgName(s.NextProg, name, sizeof name) ? name
       : s.NextProg < 0                            ? "none"
                                                   : "no program");
  Line(out, "Site %d", s.Site);
  if (tokenOk)
    Line(out, "LaunchToken \"%s\"", s.LaunchToken);
  else
    Line(out, "LaunchToken (no end within 50 bytes)");
  Line(out, "Hero at %d,%d facing %d, LeftFlag %d, EntryIdx %d", s.HeroX, s.HeroY, s.LastMove, s.LeftFlag, s.EntryIdx);
  Line(out, "Hp %d of MaxHp %d, HeroDef %d, PowerGauge %d", s.Hp, s.MaxHp, s.HeroDef, s.PowerGauge);
  Line(out, "ActAtk %d, ActAlt %d, ActGuard %d", s.ActAtk, s.ActAlt, s.ActGuard);
  Line(out, "MouseOn %d, MusicOn %d", s.MouseOn, s.MusicOn);
  // The listing stops at 45 entries, though the stored count is printed unchanged: a count of 60
  // gives "items 60" and 45 lines.
  const int items = ItemCount(s) > 45 ? 45 : ItemCount(s);
  Line(out, "items %u", ItemCount(s));
  for (int i = 0; i < items; ++i) {
    const PartyItem& it = s.PartyItem[i];
    Line(out, "  item %d: picture %d, large picture %d, type %d, Hp +%d, PowerGauge +%d", i, it.Pic, it.BigPic, it.Type,
         it.HpGain, it.GaugeGain);
  }
  const int allies = AllyCount(s) > 6 ? 6 : AllyCount(s);
  Line(out, "allies %u", AllyCount(s));
  for (int i = 0; i < allies; ++i) {
    const AllyRec& a = s.AllyRec[i];
    Line(out, "  ally %d: picture %d, action %d, %s", i, a.Pic, a.Act, a.AltFlag ? "ActAlt" : "ActAtk");
  }
  std::string flags;
  for (int f = 0; f < 10; ++f)
    if (s.GlobalFlags[f]) flags += " " + std::to_string(f);
  std::string bad;
  for (int l = 0; l < opt.records; ++l) {
    LocFlags rec;
    KeyedGet(file, slotOfs + kStateLen + 1 + kLocRecSize * static_cast<uint32_t>(l), &rec, kLocRecSize);
    // A record with a bad check still adds its flags to the list; its number is just noted as bad.
    if (CheckXor(&rec, kLocFlagsLen) != 1) bad += " " + std::to_string(l);
    for (int b = 0; b < kLocFlagsLen; ++b)
      if (rec.Flag[b]) flags += " " + std::to_string(FlagNo(static_cast<int16_t>(l), static_cast<int16_t>(b)));
  }
  Line(out, "flags set:%s", flags.empty() ? " none" : flags.c_str());
  Line(out, "location records %d, bad check:%s", opt.records, bad.empty() ? " none" : bad.c_str());
  return true;
}
