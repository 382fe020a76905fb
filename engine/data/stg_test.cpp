/*
 * Exercises reading, loading, saving and patching the slots of a keyed state file, and checks the
 * results against the bytes on disk. A test describes a file, Write stores and opens it, the state
 * functions run, and SlotBytes or Record loads the file afresh to see what really reached it. The
 * functions work on the globals StgFile, CurStg and CurLocFlags, so SetUp resets these for each
 * test. ReadStgSlot has to succeed before TakeStgState copies a slot into memory. The calls answer
 * -1 for success and 0 for a refusal, and a refusal must leave disk and memory as they were.
 */
#include "engine/data/stg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/imgbuf.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// A state file with distinct slots: slot n at Location 10 + n, Story n,
// every record holding bytes that name its slot and location.
StgFileDesc DistinctSlots() {
  StgFileDesc desc;
  desc.slotGap = 5;
  for (int n = 0; n < kStgSlots; ++n) {
    StgSlotDesc& s = desc.slots[n];
    s = MakeStgSlot(static_cast<int16_t>(10 + n), static_cast<int16_t>(n), 11, "MIREL DEMO");
    s.state.Hp = static_cast<int16_t>(100 + n);
    // The sum is cut to 8 bits, so values can wrap: slot 6, record 124, byte 0 gives 6 * 31 + 124
    // = 310, stored as 54. Neighbouring records and slots still differ in the same byte, which
    // shows up a copy taken from the wrong place.
    for (int l = 0; l < kMaxLocRecs; ++l)
      for (int b = 0; b < kLocFlagsLen; ++b) s.locs[l].Flag[b] = static_cast<uint8_t>(n * 31 + l + b);
  }
  return desc;
}

class StgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachineForTest();
    // ReadStgSlot reads through the image buffer, so without this call every read would be
    // refused.
    SetImgBuf(buf.data(), static_cast<uint32_t>(buf.size()));
    StgFile.StgLocCount = 124;
    InitStgSizes();
    // The two records are globals that outlive a fixture; left alone they would carry one test's
    // state into the next.
    memset(&CurStg, 0, sizeof CurStg);
    memset(&CurLocFlags, 0, sizeof CurLocFlags);
  }
  void TearDown() override {
    // Closing can still write a record held back by PutLocFlags. It also has to happen before dir,
    // a member destroyed after TearDown, takes the folder away.
    CloseStgFile();
    SetImgBuf(nullptr, 0);
  }
  // The description is kept in desc because SlotBytes needs its key and slot offsets to read the
  // file back. A file already open must be closed before a second Write. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Write(const StgFileDesc& s) {
    desc = s;
    ASSERT_TRUE(WriteStgFile(desc, "MIREL.STG"));
    ASSERT_EQ(OpenStgFile(), -1);
  }
  // The bytes of slot n as now on disk: block, then R records, unkeyed.
  std::vector<uint8_t> SlotBytes(int n, int records = kMaxLocRecs) {
    // The image is loaded from disk on each call, so changes that are still only in memory do not
    // show up in the result.
    KeyedImage img;
    EXPECT_TRUE(LoadKeyedImage(img, "MIREL.STG"));
    img.key = desc.key;
    std::vector<uint8_t> out(kStateLen + 1 + kLocRecSize * records);
    // A slot is the state block with its check byte, 1091 bytes, then records of 21 bytes: 20
    // flags and a check byte. Record 12 thus begins 1091 + 21 * 12 = 1343 bytes into the slot.
    uint32_t at = StgSlotOffset(desc, n);
    KeyedGet(img, at, out.data(), kStateLen + 1);
    for (int l = 0; l < records; ++l)
      KeyedGet(img, at + kStateLen + 1 + kLocRecSize * l, out.data() + kStateLen + 1 + kLocRecSize * l, kLocRecSize);
    return out;
  }
  LocFlags Record(int n, int l) {
    LocFlags r;
    memcpy(&r, SlotBytes(n).data() + kStateLen + 1 + kLocRecSize * l, kLocRecSize);
    return r;
  }
  // Room for one full screen picture: 320 * 200 pixels and 4 bytes of header.
  std::vector<uint8_t> buf = std::vector<uint8_t>(64004);
  StgFileDesc desc;
  TempDir dir;
};

TEST_F(StgTest, ReadStgSlotRefusesDamageAndBadPlaces) {
  struct Case {
    const char* what;
    void (*damage)(StgSlotDesc&);
    int16_t recs;
    bool ok;
  };
  // The program's record count decides what is checked. A bad record 124 matters only when the
  // count is 125, and Location must lie from 0 to the count less 1, so 124 is refused with 124
  // records and accepted with 125.
  const Case cases[] = {
      {"sound slot", [](StgSlotDesc&) {}, 124, true},
      {"block check byte wrong", [](StgSlotDesc& s) { s.badBlockCheck = true; }, 124, false},
      {"record 17 check byte wrong", [](StgSlotDesc& s) { s.badLocRecord = 17; }, 124, false},
      {"record 0 check byte wrong", [](StgSlotDesc& s) { s.badLocRecord = 0; }, 124, false},
      {"125th record bad, 125-record program", [](StgSlotDesc& s) { s.badLocRecord = 124; }, 125, false},
      {"125th record bad, 124-record program", [](StgSlotDesc& s) { s.badLocRecord = 124; }, 124, true},
      {"Location 124 in a 124-record program", [](StgSlotDesc& s) { s.state.Location = 124; }, 124, false},
      {"Location 124 in a 125-record program", [](StgSlotDesc& s) { s.state.Location = 124; }, 125, true},
      {"Location below 0", [](StgSlotDesc& s) { s.state.Location = -1; }, 124, false},
      {"empty slot", [](StgSlotDesc& s) { s = StgSlotDesc{}; }, 124, false},
  };
  for (const Case& c : cases) {
    StgFileDesc s = DistinctSlots();
    c.damage(s.slots[3]);
    Write(s);
    // Set after the file is open: the count in force at the time of the read is the one that
    // applies.
    StgFile.StgLocCount = c.recs;
    EXPECT_EQ(ReadStgSlot(3), c.ok ? -1 : 0) << c.what;
    EXPECT_EQ(ReadStgSlot(4), -1) << c.what << ": other slots stay readable";
    CloseStgFile();
  }
}

TEST_F(StgTest, ReadStgSlotRefusesWhatTheFileDoesNotHold) {
  Write(DistinctSlots());
  CloseStgFile();
  // Cut the file inside slot 6's records.
  std::string bytes = ReadFileBytes("MIREL.STG");
  // 2000 bytes leave the 1091-byte block whole and 909 bytes of records, which is 43 records and 6
  // bytes of the next. The refusal therefore comes from the missing records, not from the block.
  bytes.resize(StgSlotOffset(desc, 6) + 2000);
  WriteFileBytes("MIREL.STG", bytes);
  ASSERT_EQ(OpenStgFile(), -1);
  EXPECT_EQ(ReadStgSlot(6), 0) << "a slot cut short";
  EXPECT_EQ(ReadStgSlot(5), -1);
  EXPECT_EQ(ReadStgSlot(-1), 0) << "a negative slot number";
  EXPECT_EQ(ReadStgSlot(9000), 0) << "an index entry past the end";
  // The block and 125 records take 1091 + 125 * 21 = 3716 bytes, so this buffer is one byte short,
  // although the program here uses 124 records.
  SetImgBuf(buf.data(), 3715);
  EXPECT_EQ(ReadStgSlot(5), 0) << "a scratch too small for a slot";
  SetImgBuf(nullptr, 0);
  EXPECT_EQ(ReadStgSlot(5), 0) << "no scratch";
}

TEST_F(StgTest, TakeAndLoadCopyTheSlot) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(2), -1);
  TakeStgState();
  EXPECT_EQ(CurStg.Location, 12);
  EXPECT_EQ(CurStg.Hp, 102);
  // CurLocFlags must be the record of the slot's own Location: slot 2 stands at 10 + 2 = 12.
  EXPECT_EQ(memcmp(&CurLocFlags, SlotBytes(2).data() + 1091 + 21 * 12, 21), 0);

  ASSERT_EQ(LoadStgSlot(4), -1);
  // Only 124 records are compared, since the program's count is 124 and loading copies no more
  // than that.
  EXPECT_EQ(SlotBytes(6, 124), SlotBytes(4, 124)) << "slot 6 is slot 4 byte for byte";
  EXPECT_EQ(Record(6, 124).Flag[0], static_cast<uint8_t>(6 * 31 + 124)) << "the 125th record is untouched";
  EXPECT_EQ(CurStg.Location, 14);
  LocFlags want = Record(4, 14);
  EXPECT_EQ(memcmp(&CurLocFlags, &want, 21), 0);

  // A refused slot leaves slot 6 and memory as they were.
  StgFileDesc s = DistinctSlots();
  s.slots[1].badLocRecord = 50;
  CloseStgFile();
  Write(s);
  // A good load first gives slot 6 and memory known contents, so that the refused load below has
  // something it could spoil.
  ASSERT_EQ(LoadStgSlot(4), -1);
  std::vector<uint8_t> before = SlotBytes(6);
  StgState mem = CurStg;
  EXPECT_EQ(LoadStgSlot(1), 0);
  EXPECT_EQ(SlotBytes(6), before);
  EXPECT_EQ(memcmp(&mem, &CurStg, 1091), 0);
  // The busy mark must be back at 0 after a refused load as well as after a good one.
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
}

TEST_F(StgTest, PutStgStateAndPutLocFlagsWriteFreshCheckBytes) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(6), -1);
  TakeStgState();
  CurStg.Story = 77;
  CurStg.Check = 0;  // stale
  CurLocFlags.Flag[3] = 1;
  CurLocFlags.Check = 0;
  EXPECT_EQ(PutLocFlags(40), -1);  // another location: the current bytes
  EXPECT_EQ(PutStgState(), -1);
  std::vector<uint8_t> s6 = SlotBytes(6);
  EXPECT_EQ(CheckXor(s6.data(), kStateLen), 1);
  // The 1091 bytes include the check byte. CurStg.Check was made stale above, so equality shows
  // that PutStgState refreshed it in memory as well as on disk.
  EXPECT_EQ(memcmp(s6.data(), &CurStg, 1091), 0) << "the block as it is in memory";
  LocFlags r40 = Record(6, 40);
  EXPECT_EQ(CheckXor(&r40, 20), 1);
  EXPECT_EQ(memcmp(&r40, &CurLocFlags, 21), 0);
  // Neighbours untouched, and the slot reads back.
  EXPECT_EQ(Record(6, 39).Flag[0], static_cast<uint8_t>(6 * 31 + 39));
  EXPECT_EQ(Record(6, 41).Flag[0], static_cast<uint8_t>(6 * 31 + 41));
  EXPECT_EQ(ReadStgSlot(6), -1);
  // Records outside the slot are refused and nothing is written.
  std::vector<uint8_t> before = SlotBytes(6);
  EXPECT_EQ(PutLocFlags(124), 0);
  EXPECT_EQ(PutLocFlags(-1), 0);
  EXPECT_EQ(SlotBytes(6), before);
  // A record number outside the slot is a refusal, not a failed write, so the failure flag stays
  // clear.
  EXPECT_FALSE(StgFile.Slot6WriteFailed);
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
}

// The hand-over's two writes are one update: a program stopped after
// PutLocFlags has changed nothing yet.
TEST_F(StgTest, PutLocFlagsWaitsForTheStateBlock) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(6), -1);
  TakeStgState();
  const std::vector<uint8_t> before = SlotBytes(6);
  CurLocFlags.Flag[0] = 0x5A;
  EXPECT_EQ(PutLocFlags(16), -1);
  EXPECT_EQ(SlotBytes(6), before);
  CurStg.Story = 99;
  EXPECT_EQ(PutStgState(), -1);
  EXPECT_EQ(Record(6, 16).Flag[0], 0x5A);
  // Story begins at byte 2 of the block; 99 fits in its low byte.
  EXPECT_EQ(SlotBytes(6)[2], 99);
  // A record put without a block after it is written when the file closes.
  CurLocFlags.Flag[0] = 0x77;
  EXPECT_EQ(PutLocFlags(17), -1);
  CloseStgFile();
  EXPECT_EQ(Record(6, 17).Flag[0], 0x77);
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
}

TEST_F(StgTest, AFailedWriteIsReported) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(6), -1);
  TakeStgState();
  DosClose(StgFile.StgHandle);  // the file goes away under the program
  EXPECT_EQ(PutStgState(), 0);
  EXPECT_TRUE(StgFile.Slot6WriteFailed);
  EXPECT_EQ(PutLocFlags(3), 0);
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
  // The handle was closed above, so it is cleared before TearDown calls CloseStgFile.
  StgFile.StgHandle = -1;
}

TEST_F(StgTest, SwapLocFlags) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(6), -1);
  TakeStgState();  // Location 16
  CurLocFlags.Flag[0] = 0xAB;
  LocFlags cur = CurLocFlags;
  // Record 109 is read before the swap, to compare with what the swap brings into CurLocFlags.
  LocFlags b = Record(6, 109);
  EXPECT_EQ(SwapLocFlags(110, 109), -1);
  // The swap puts the current flags into record 110 on disk at once, without waiting for
  // PutStgState as PutLocFlags does.
  LocFlags a = Record(6, 110);
  EXPECT_EQ(a.Flag[0], 0xAB);
  EXPECT_EQ(CheckXor(&a, 20), 1);
  EXPECT_EQ(memcmp(a.Flag, cur.Flag, 20), 0);
  EXPECT_EQ(memcmp(&CurLocFlags, &b, 21), 0);

  // A bad record b: nothing written, CurLocFlags kept.
  StgFileDesc s = DistinctSlots();
  s.slots[6].badLocRecord = 109;
  CloseStgFile();
  Write(s);
  std::vector<uint8_t> before = SlotBytes(6);
  LocFlags kept = CurLocFlags;
  EXPECT_EQ(SwapLocFlags(110, 109), 0);
  EXPECT_EQ(SlotBytes(6), before);
  EXPECT_EQ(memcmp(&kept, &CurLocFlags, 21), 0);
  EXPECT_EQ(SwapLocFlags(124, 5), 0) << "record a outside the slot";
  EXPECT_EQ(SlotBytes(6), before);
}

TEST_F(StgTest, SaveStgSlot) {
  Write(DistinctSlots());
  ASSERT_EQ(ReadStgSlot(6), -1);
  TakeStgState();  // Location 16, NextProg 11
  CurLocFlags.Flag[5] = 0x77;
  std::vector<uint8_t> slot6 = SlotBytes(6);
  ASSERT_EQ(SaveStgSlot(2), -1);
  EXPECT_EQ(CurStg.NextProg, 0);
  std::vector<uint8_t> s2 = SlotBytes(2);
  StgState saved;
  memcpy(&saved, s2.data(), 1091);
  EXPECT_EQ(saved.NextProg, 0) << "a save always resumes through the hub";
  EXPECT_EQ(saved.Location, 16);
  EXPECT_EQ(CheckXor(&saved, kStateLen), 1);
  // Record 16 belongs to the current Location and comes from CurLocFlags, whose changes slot 6 has
  // not seen. The others are copied from slot 6.
  for (int l = 0; l < 124; ++l) {
    const uint8_t* rec = s2.data() + 1091 + 21 * l;
    EXPECT_EQ(CheckXor(rec, 20), 1);
    if (l == 16)
      EXPECT_EQ(memcmp(rec, &CurLocFlags, 21), 0);
    else
      EXPECT_EQ(memcmp(rec, slot6.data() + 1091 + 21 * l, 21), 0) << "record " << l;
  }
  EXPECT_EQ(SlotBytes(6), slot6) << "slot 6 itself stays as it was";
  EXPECT_EQ(ReadStgSlot(2), -1);

  // Location out of range: nothing altered.
  std::vector<uint8_t> s3 = SlotBytes(3);
  // A value other than 0 shows that the range check comes before NextProg is cleared.
  CurStg.NextProg = 9;
  CurStg.Location = 124;
  EXPECT_EQ(SaveStgSlot(3), 0);
  EXPECT_EQ(CurStg.NextProg, 9);
  CurStg.Location = -3;
  EXPECT_EQ(SaveStgSlot(3), 0);
  EXPECT_EQ(SlotBytes(3), s3);

  // A bad record in slot 6: slot n untouched, only NextProg became 0.
  StgFileDesc s = DistinctSlots();
  s.slots[6].badLocRecord = 30;
  CloseStgFile();
  Write(s);
  // Location is valid again, so the refusal can only come from the bad record. NextProg still
  // holds 9 at this point.
  CurStg.Location = 16;
  s3 = SlotBytes(3);
  EXPECT_EQ(SaveStgSlot(3), 0);
  EXPECT_EQ(CurStg.NextProg, 0);
  EXPECT_EQ(SlotBytes(3), s3);
  EXPECT_EQ(Machine().stateWriteBusy.load(), 0);
}

TEST_F(StgTest, FlagNumbers) {
  // Flags 0 to 9 are global; from 10 on, each location has 20. Location 14 owns 10 + 14 * 20 = 290
  // to 309, and only these and the global ones can be reached while it is current.
  CurStg.Location = 14;
  struct Case {
    int16_t f;
    int16_t loc;
    int16_t byte;
    bool reachable;
  };
  const Case cases[] = {
      {0, -1, 0, true},    {9, -1, 9, true},    {10, 0, 0, false},    {290, 14, 0, true},
      {309, 14, 19, true}, {310, 15, 0, false}, {289, 13, 19, false}, {-1, -1, -1, false},
  };
  for (const Case& c : cases) {
    // Only FlagPtr is asked about a negative number; the two arithmetic functions are not tested
    // with one.
    if (c.f >= 0) {
      EXPECT_EQ(FlagLocation(c.f), c.loc) << c.f;
      EXPECT_EQ(FlagByte(c.f), c.byte) << c.f;
    }
    EXPECT_EQ(FlagPtr(c.f) != nullptr, c.reachable) << c.f;
  }
  EXPECT_EQ(FlagNo(14, 5), 295);
  SetFlag(295, 1);
  EXPECT_EQ(CurLocFlags.Flag[5], 1);
  EXPECT_TRUE(FlagIsSet(295));
  SetFlag(3, 1);
  EXPECT_EQ(CurStg.GlobalFlags[3], 1);
  SetFlag(315, 1);  // another location: not reachable, nothing changes
  EXPECT_FALSE(FlagIsSet(315));
}

}  // namespace
