/*
 * Turns a StgFileDesc into the bytes of a state file, and fills such a desc from readable text.
 * ParseStgSource writes into the caller's desc, BuildStgImage lays that out as a keyed image and
 * WriteStgFile saves it; ReadBackStgState goes the other way for one slot. Both directions take
 * their positions from StgSlotOffset, so reading back needs a desc with the key, gap and slot
 * order used for writing. Check bytes are computed only while the image is built, so a desc can be
 * edited up to then.
 */
#include "tools/writers/stg.h"

#include <cstddef>
#include <cstring>

#include "platform/le.h"
#include "tools/writers/srcline.h"

uint32_t StgIndexOffset(const StgFileDesc& desc) {
  return kStgHeadOfs + kStgHeadSize + static_cast<uint32_t>(desc.key.size());
}

// Slots follow the 28-byte index, each 3716 bytes long plus the gap. With reverseSlots and a gap
// of 9, slot 6 takes position 0 and slot 0 position 6, which is 6 * 3725 = 22350 bytes further on.
uint32_t StgSlotOffset(const StgFileDesc& desc, int n) {
  int pos = desc.reverseSlots ? kStgSlots - 1 - n : n;
  return StgIndexOffset(desc) + 4 * kStgSlots + static_cast<uint32_t>(pos) * (kStgSlotBytes + desc.slotGap);
}

namespace {

void PutSlot(KeyedImage& img, uint32_t ofs, const StgSlotDesc& s) {
  uint8_t block[kStateLen + 1] = {};
  if (s.valid) {
    memcpy(block, &s.state, sizeof block);
    SetXorSum(block, kStateLen);
  } else {
    block[kStateLen] = 0xFF;  // zeros XOR to 0: a wrong check byte
  }
  // A nonzero mask turns a right check byte into a wrong one, and an invalid slot stays invalid:
  // 0xFF ^ 0x5A is 0xA5, still not 0.
  if (s.badBlockCheck) block[kStateLen] ^= 0x5A;
  KeyedPut(img, ofs, block, sizeof block);
  for (int l = 0; l < kMaxLocRecs; ++l) {
    // The sum goes into a copy, as the desc is const. The two masks below differ, so a bad record
    // in an invalid slot does not cancel back to a right check byte.
    LocFlags rec = s.locs[l];
    SetXorSum(&rec, kLocFlagsLen);
    if (!s.valid) rec.Check ^= 0xFF;
    if (l == s.badLocRecord) rec.Check ^= 0x21;
    KeyedPut(img, ofs + kStateLen + 1 + kLocRecSize * static_cast<uint32_t>(l), &rec, sizeof rec);
  }
}

}  // namespace

KeyedImage BuildStgImage(const StgFileDesc& desc) {
  KeyedImage img;
  const uint32_t index = StgIndexOffset(desc);
  // Nelm is not read by any program; it holds the slot count.
  KeyedPutHead(img, kStgHeadOfs, kStgHeadSize, index, kStgSlots, desc.key);
  for (int n = 0; n < kStgSlots; ++n) {
    std::vector<uint8_t> e;
    // Entry n holds the offset of slot n wherever its bytes lie, so a reader going by the index
    // needs to know neither gap nor order.
    AppendLe32(e, StgSlotOffset(desc, n));
    KeyedPut(img, index + 4 * n, e.data(), e.size());
    PutSlot(img, StgSlotOffset(desc, n), desc.slots[n]);
  }
  // The tail follows the slot stored last, which is slot 0 when the order is reversed; no gap
  // comes between them.
  uint32_t end = StgSlotOffset(desc, desc.reverseSlots ? 0 : kStgSlots - 1) + kStgSlotBytes;
  KeyedPutPlain(img, end, desc.tail, kStgTailLen);
  return img;
}

bool WriteStgFile(const StgFileDesc& desc, const std::string& path) {
  if (desc.key.empty() || desc.key.size() > 0xFFFF) return false;
  return SaveKeyedImage(BuildStgImage(desc), path);
}

StgSlotDesc MakeStgSlot(int16_t location, int16_t story, int16_t nextProg, const char* token) {
  StgSlotDesc s;
  s.valid = true;
  s.state.Location = location;
  s.state.Story = story;
  s.state.NextProg = nextProg;
  // A token too long for the field is cut to leave room for its NUL; a null token leaves the field
  // zero.
  if (token) snprintf(s.state.LaunchToken, sizeof s.state.LaunchToken, "%s", token);
  return s;
}

bool SetSlotFlag(StgSlotDesc& slot, int f, uint8_t v) {
  if (f < 0) return false;
  if (f < 10) {
    slot.state.GlobalFlags[f] = v;
    return true;
  }
  // Flags 0 to 9 sit in the block, the rest 20 to a record. Flag 295 gives 285, so record 14, flag
  // 5; 2509 is the last one, as 2510 would need record 125.
  int loc = (f - 10) / kLocFlagsLen;
  if (loc >= kMaxLocRecs) return false;
  slot.locs[loc].Flag[(f - 10) % kLocFlagsLen] = v;
  return true;
}

namespace {

struct WordField {
  const char* name;
  size_t ofs;
};

// Makes the source word and the offset from one field name, so the two cannot drift apart.
#define FIELD(f) \
  { #f, offsetof(StgState, f) }
const WordField kWordFields[] = {
    FIELD(Location), FIELD(Story),   FIELD(GameMode), FIELD(Word6),      FIELD(NextProg),
    FIELD(Site),     FIELD(HeroX),   FIELD(HeroY),    FIELD(LeftFlag),   FIELD(EntryIdx),
    FIELD(LastMove), FIELD(ActAlt),  FIELD(ActAtk),   FIELD(ActGuard),   FIELD(MaxHp),
    FIELD(Hp),       FIELD(HeroDef), FIELD(MouseOn),  FIELD(PowerGauge), FIELD(MusicOn),
};
#undef FIELD

// A field's word: -32768 to 65535 (a word written as unsigned is kept).
bool Int16(const std::string& s, int16_t* out) { return SrcInt(s, -32768, 65535, out); }

}  // namespace

// The desc is not cleared first: what the text does not name keeps its value, and after an error
// the lines before the bad one have already been applied.
bool ParseStgSource(const std::string& text, StgFileDesc& desc, std::string& err, const std::string& file) {
  StgSlotDesc* cur = nullptr;
  // Marks slots set by an earlier slot line, empty ones included, so copying an empty slot gives
  // another empty slot.
  bool seen[kStgSlots] = {};
  SrcText src(text, file);
  for (SrcLine l; NextSrcLine(src, &l);) {
    auto fail = [&](const std::string& why) { return SrcFail(l, why, &err); };
    const std::string& word = l[0];
    if (word == "key") {
      std::string k = l.Rest(1);
      if (k.empty() || k.size() > 255) return fail("the key needs 1 to 255 characters");
      desc.key.assign(k.begin(), k.end());
    } else if (word == "tail") {
      std::string t = l.Rest(1);
      if (t.size() > kStgTailLen) return fail("the tail holds at most 23 characters");
      memset(desc.tail, 0, sizeof desc.tail);
      memcpy(desc.tail, t.data(), t.size());
    } else if (word == "slot") {
      const std::string how = l.size() > 2 ? l[2] : "";
      long sn, sm;
      if (l.size() < 2 || !SrcInt(l[1], 0, kStgSlots - 1, &sn)) return fail("slot number must be 0 to 6");
      if (l.size() == 2) {
        desc.slots[sn] = StgSlotDesc{};
        desc.slots[sn].valid = true;
        cur = &desc.slots[sn];
      } else if (how == "empty" && l.size() == 3) {
        desc.slots[sn] = StgSlotDesc{};
        // No slot is open after 'empty' or 'copy', so a field line there is refused instead of
        // changing the slot before it.
        cur = nullptr;
      } else if (how == "copy" && l.size() == 4 && SrcInt(l[3], 0, kStgSlots - 1, &sm) && seen[sm]) {
        desc.slots[sn] = desc.slots[sm];
        cur = nullptr;
      } else {
        return fail("expected 'slot N', 'slot N empty' or 'slot N copy M' of an earlier slot");
      }
      seen[sn] = true;
    } else {
      if (!cur) return fail("'" + word + "' outside a slot");
      StgState& st = cur->state;
      // The numbers after the word: `count` of them, each an int16 field.
      int16_t v[5] = {};
      auto words = [&](size_t count) {
        if (l.size() != count + 1) return false;
        for (size_t k = 0; k < count; ++k)
          if (!Int16(l[k + 1], &v[k])) return false;
        return true;
      };
      bool done = false;
      for (const WordField& f : kWordFields) {
        if (word != f.name) continue;
        if (!words(1)) return fail("bad value for " + word);
        // Copies exactly two bytes, so a field added to the table must be 16 bits wide.
        memcpy(reinterpret_cast<uint8_t*>(&st) + f.ofs, &v[0], 2);
        done = true;
      }
      if (done) continue;
      if (word == "LaunchToken") {
        std::string t = l.Rest(1);
        // Strictly shorter than the field, so the zeroed array keeps a closing NUL.
        if (t.size() >= static_cast<size_t>(kTokenLen)) return fail("the token holds at most 49 characters");
        memset(st.LaunchToken, 0, sizeof st.LaunchToken);
        memcpy(st.LaunchToken, t.data(), t.size());
      } else if (word == "Flag") {
        long fn, fv;
        if (l.size() != 3 || !SrcInt(l[1], 0, 32767, &fn) || !SrcInt(l[2], 0, 255, &fv) ||
            !SetSlotFlag(*cur, static_cast<int>(fn), static_cast<uint8_t>(fv)))
          return fail("bad flag");
      } else if (word == "Item") {
        if (!words(5)) return fail("Item needs PIC BIGPIC TYPE HPGAIN GAUGEGAIN");
        // The count lives in the state itself, as the length of menu 10's cursor, so appending an
        // item also updates that menu.
        uint16_t& count = ItemCount(st);
        if (count >= 45) return fail("at most 45 items");
        PartyItem& it = st.PartyItem[count++];
        it = PartyItem{};
        it.Pic = v[0];
        it.BigPic = v[1];
        it.Type = v[2];
        it.HpGain = v[3];
        it.GaugeGain = v[4];
      } else if (word == "Ally") {
        if (!words(3)) return fail("Ally needs PIC ACT ALTFLAG");
        uint16_t& count = AllyCount(st);
        if (count >= 6) return fail("at most 6 allies");
        AllyRec& a = st.AllyRec[count++];
        a = AllyRec{};
        a.Pic = v[0];
        a.Act = v[1];
        a.AltFlag = v[2];
      } else if (word == "Cursor") {
        // Int16 lets 65535 through as -1, so this test also limits the numbers to 32767.
        if (!words(4) || v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0)
          return fail("Cursor needs MENU ITEM PAGE LEN, none below 0");
        if (v[0] >= 20) return fail("Cursor: menus 0 to 19 keep a cursor");
        // Menus 10 and 11 are the item and ally lists: their length is the
        // count the Item and Ally lines made.
        if ((v[0] == 10 && v[3] != ItemCount(st)) || (v[0] == 11 && v[3] != AllyCount(st)))
          return fail("Cursor: the length of menu 10 or 11 is the count of the Item or Ally lines before it");
        st.MenuCursor[v[0]] = {static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]), static_cast<uint16_t>(v[3])};
      } else {
        return fail("unknown word '" + word + "'");
      }
    }
  }
  return true;
}

bool ReadBackStgState(const StgFileDesc& desc, const std::string& path, int n, StgState* out) {
  KeyedImage img;
  if (!LoadKeyedImage(img, path)) return false;
  // The key must be in place before KeyedGet, which decodes the block with it. The check byte
  // comes back too, untested.
  img.key = desc.key;
  KeyedGet(img, StgSlotOffset(desc, n), out, kStateLen + 1);
  return true;
}
