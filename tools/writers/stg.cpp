/*
 * Turns readable text into a description of a state file, and that description into the file's
 * bytes. ParseStgSource fills an StgFileDesc line by line; WriteStgFile checks the key, has
 * BuildStgImage lay out the header, index, slots and tail, and saves the result. The writer and
 * ReadBackStgState both take positions from StgSlotOffset, so a change of layout belongs there.
 * Check bytes are computed only as a slot is stored.
 */
#include "tools/writers/stg.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/le.h"

uint32_t StgIndexOffset(const StgFileDesc& desc) {
  return kStgHeadOfs + kStgHeadSize + static_cast<uint32_t>(desc.key.size());
}

// Slots start 28 bytes past the index, after seven 4-byte entries. In reverse order slot 5 takes
// position 1, so with a gap of 9 it lies 3716 + 9 = 3725 bytes into the slot area. n must be 0 to
// 6.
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
  // XOR with a nonzero value always changes the byte. In an invalid slot 0xFF becomes 0xA5, still
  // wrong for zeros.
  if (s.badBlockCheck) block[kStateLen] ^= 0x5A;
  KeyedPut(img, ofs, block, sizeof block);
  for (int l = 0; l < kMaxLocRecs; ++l) {
    // A copy, as the description is const. The default badLocRecord of -1 matches no record; if
    // both changes below hit one, 0xFF ^ 0x21 = 0xDE still leaves its check wrong.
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
    // Entries hold the slots' real offsets, so a reader that follows them needs to know neither
    // gap nor order.
    AppendLe32(e, StgSlotOffset(desc, n));
    KeyedPut(img, index + 4 * n, e.data(), e.size());
    PutSlot(img, StgSlotOffset(desc, n), desc.slots[n]);
  }
  // The slot stored last is 0 when reversed, else 6. No gap follows it, so the tail comes directly
  // after.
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
  // A token that is too long is cut to leave room for its NUL; a null one leaves the field zero.
  if (token) snprintf(s.state.LaunchToken, sizeof s.state.LaunchToken, "%s", token);
  return s;
}

// Flags 0 to 9 live in the state block, the rest in records of 20. For 295, 285 / 20 is 14
// remainder 5: record 14, Flag[5]. The last flag is 10 + 125 * 20 - 1 = 2509; beyond it nothing is
// written.
bool SetSlotFlag(StgSlotDesc& slot, int f, uint8_t v) {
  if (f < 0) return false;
  if (f < 10) {
    slot.state.GlobalFlags[f] = v;
    return true;
  }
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

// The source word is the member's exact spelling. Members listed must be 16 bits wide, because the
// parser copies two bytes.
#define FIELD(f) {#f, offsetof(StgState, f)}
const WordField kWordFields[] = {
    FIELD(Location), FIELD(Story),    FIELD(GameMode), FIELD(Word6),      FIELD(NextProg),
    FIELD(Site),     FIELD(HeroX),    FIELD(HeroY),    FIELD(LeftFlag),   FIELD(EntryIdx),
    FIELD(LastMove), FIELD(ActAlt),   FIELD(ActAtk),   FIELD(ActGuard),   FIELD(MaxHp),
    FIELD(Hp),       FIELD(HeroDef),  FIELD(MouseOn),  FIELD(PowerGauge), FIELD(MusicOn),
};
#undef FIELD

bool ParseInt(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 also takes hex and octal, so 010 is 8. An overflowing number saturates and then fails
  // the range test.
  long v = strtol(s.c_str(), &end, 0);
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool Int16(const std::string& s, int16_t* out) {
  long v;
  // Signed and unsigned spellings both pass: 65535 is stored as -1.
  if (!ParseInt(s, -32768, 65535, &v)) return false;
  *out = static_cast<int16_t>(v);
  return true;
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  size_t a = rest.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = rest.find_last_not_of(" \t\r");
  return rest.substr(a, b - a + 1);
}

}  // namespace

bool ParseStgSource(const std::string& text, StgFileDesc& desc, std::string& err) {
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  // The slot that field lines write to. It is null before the first slot line and after 'empty' or
  // 'copy', so field lines there are refused.
  StgSlotDesc* cur = nullptr;
  bool seen[kStgSlots] = {};
  auto fail = [&](const std::string& why) {
    err = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    size_t hash = line.find('#');
    // Cut before any word is read, so a key, token or tail cannot contain '#'.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "key") {
      std::string k = RestOfLine(in);
      if (k.empty() || k.size() > 255) return fail("the key needs 1 to 255 characters");
      desc.key.assign(k.begin(), k.end());
    } else if (word == "tail") {
      std::string t = RestOfLine(in);
      if (t.size() > kStgTailLen) return fail("the tail holds at most 23 characters");
      memset(desc.tail, 0, sizeof desc.tail);
      memcpy(desc.tail, t.data(), t.size());
    } else if (word == "slot") {
      std::string n, how, m;
      in >> n >> how >> m;
      long sn, sm;
      if (!ParseInt(n, 0, kStgSlots - 1, &sn)) return fail("slot number must be 0 to 6");
      if (how.empty()) {
        desc.slots[sn] = StgSlotDesc{};
        desc.slots[sn].valid = true;
        cur = &desc.slots[sn];
      } else if (how == "empty") {
        desc.slots[sn] = StgSlotDesc{};
        cur = nullptr;
      } else if (how == "copy" && ParseInt(m, 0, kStgSlots - 1, &sm) && seen[sm]) {
        // A snapshot: later changes to slot M do not reach slot N.
        desc.slots[sn] = desc.slots[sm];
        cur = nullptr;
      } else {
        return fail("expected 'slot N', 'slot N empty' or 'slot N copy M' of an earlier slot");
      }
      seen[sn] = true;
    } else {
      if (!cur) return fail("'" + word + "' outside a slot");
      StgState& st = cur->state;
      bool done = false;
      for (const WordField& f : kWordFields) {
        if (word != f.name) continue;
        std::string v;
        in >> v;
        int16_t x;
        if (!Int16(v, &x)) return fail("bad value for " + word);
        memcpy(reinterpret_cast<uint8_t*>(&st) + f.ofs, &x, 2);
        done = true;
      }
      // A continue inside the loop above would only move on to the next field.
      if (done) continue;
      if (word == "LaunchToken") {
        std::string t = RestOfLine(in);
        if (t.size() >= static_cast<size_t>(kTokenLen)) return fail("the token holds at most 49 characters");
        memset(st.LaunchToken, 0, sizeof st.LaunchToken);
        memcpy(st.LaunchToken, t.data(), t.size());
      } else if (word == "Flag") {
        std::string f, v;
        in >> f >> v;
        long fn, fv;
        if (!ParseInt(f, 0, 32767, &fn) || !ParseInt(v, 0, 255, &fv) ||
            !SetSlotFlag(*cur, static_cast<int>(fn), static_cast<uint8_t>(fv)))
          return fail("bad flag");
      } else if (word == "Item") {
        int16_t w[5];
        for (int16_t& x : w) {
          std::string v;
          in >> v;
          // A missing word is empty and fails here, before the count is raised.
          if (!Int16(v, &x)) return fail("Item needs PIC BIGPIC TYPE HPGAIN GAUGEGAIN");
        }
        uint16_t& count = ItemCount(st);
        if (count >= 45) return fail("at most 45 items");
        // count refers to the number kept in the state itself, so raising it also sets menu 10's
        // length.
        PartyItem& it = st.PartyItem[count++];
        it = PartyItem{};
        it.Pic = w[0];
        it.BigPic = w[1];
        it.Type = w[2];
        it.HpGain = w[3];
        it.GaugeGain = w[4];
      } else if (word == "Ally") {
        int16_t w[3];
        for (int16_t& x : w) {
          std::string v;
          in >> v;
          if (!Int16(v, &x)) return fail("Ally needs PIC ACT ALTFLAG");
        }
        uint16_t& count = AllyCount(st);
        if (count >= 6) return fail("at most 6 allies");
        AllyRec& a = st.AllyRec[count++];
        a = AllyRec{};
        a.Pic = w[0];
        a.Act = w[1];
        a.AltFlag = w[2];
      } else if (word == "Cursor") {
        int16_t w[4];
        for (int16_t& x : w) {
          std::string v;
          in >> v;
          // Int16 wraps 32768 and above to negative, so the accepted range is 0 to 32767.
          if (!Int16(v, &x) || x < 0) return fail("Cursor needs MENU ITEM PAGE LEN, none below 0");
        }
        if (w[0] >= 20) return fail("Cursor: menus 0 to 19 keep a cursor");
        // Menus 10 and 11 are the item and ally lists: their length is the
        // count the Item and Ally lines made.
        if ((w[0] == 10 && w[3] != ItemCount(st)) || (w[0] == 11 && w[3] != AllyCount(st)))
          return fail("Cursor: the length of menu 10 or 11 is the count of the Item or Ally lines before it");
        st.MenuCursor[w[0]] = {static_cast<uint16_t>(w[1]), static_cast<uint16_t>(w[2]), static_cast<uint16_t>(w[3])};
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
  img.key = desc.key;
  // The position comes from desc, not the file's index, so key length, gap and order must be those
  // used in writing.
  KeyedGet(img, StgSlotOffset(desc, n), out, kStateLen + 1);
  return true;
}
