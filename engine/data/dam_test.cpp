/*
 * Checks the section reader against small MIREL.DAM files built by the test writers in a temporary
 * folder. The fixture writes a described file, opens it and loads all four heads; the tests then
 * look at header fields, decoded pieces and refused entries. One test stays with the writer itself
 * and its size limits, and the last one opens a file that does not exist.
 */
#include "engine/data/dam.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

class DamTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachineForTest(); }
  // The handle and keys are globals, so they are released here, even after a failed assertion,
  // before the next test starts.
  void TearDown() override {
    CloseDamFile();
    FarFailAfter(0);
  }
  // Writes MIREL.DAM and opens it with every section header read.
  void WriteAndOpen(const DamFileDesc& desc) {
    std::string error;
    ASSERT_TRUE(WriteDamFile("MIREL.DAM", desc, &error)) << error;
    ASSERT_EQ(OpenDamFile(), -1);
    for (int16_t s = 0; s < kDamSections; ++s) ASSERT_EQ(ReadDamHead(s), -1) << s;
  }
  TempDir dir;
};

// Gives every section its own key and leaves gaps between record numbers. The highest number sets
// the entry count: battle record 7 makes 8 entries, menu records 0 and 2 make 3.
DamFileDesc TwoRecordDesc() {
  DamFileDesc desc;
  desc.Anis.assign(27, DamAniEntry{1, 0});
  desc.Anis[3] = {2, 10};
  desc.Frames = {{0, 1, 2, 3}, {0, -4, 5, 6}, {0, 7, 8, 9}};
  desc.Battles.Key = {0x11, 0x22, 0x33, 0x44, 0x55};
  desc.Battles.Records[7].Pieces = {"HEAD-24-bytes-----------", "the rest"};
  desc.Acts.Key = {0x9A};
  desc.Acts.Records[1].Pieces = {"8 bytes.", "frames"};
  desc.Menus.Key = {0x01, 0x02, 0x03};
  desc.Menus.Records[0].Pieces = {"one transfer"};
  desc.Menus.Records[2].Pieces = {"two"};
  return desc;
}

TEST_F(DamTest, HeadsSitAtTheirFixedOffsetsWithTheirOwnKeys) {
  WriteAndOpen(TwoRecordDesc());
  EXPECT_EQ(FileHeadDam[kDamAni].Nelm, 27);
  EXPECT_EQ(FileHeadDam[kDamAni].Word10, 3) << "the frame count";
  EXPECT_EQ(FileHeadDam[kDamBattle].Nelm, 8);
  EXPECT_EQ(FileHeadDam[kDamBattle].CodLen, 5);
  EXPECT_EQ(FileHeadDam[kDamAct].Nelm, 2);
  EXPECT_EQ(FileHeadDam[kDamMenu].Nelm, 3);
  // Section 1: the table and the frame block, two transfers.
  uint8_t table[27 * 4], frames[30];
  uint32_t at = FileHeadDam[kDamAni].IndexOfs;
  ASSERT_EQ(ReadDamPiece(kDamAni, at, table, sizeof table), -1);
  ASSERT_EQ(ReadDamPiece(kDamAni, at + sizeof table, frames, sizeof frames), -1);
  // Table entries take 4 bytes, so entry 3, set to {2, 10}, starts at byte 12 and its second field
  // is at 14.
  EXPECT_EQ(table[12], 2);
  EXPECT_EQ(table[14], 10);
  // Frames take 10 bytes: frame 1 starts at byte 10 and its second field, -4, at 14. The last
  // field of frame 2 is at 28.
  EXPECT_EQ(static_cast<int16_t>(frames[14] | (frames[15] << 8)), -4);
  EXPECT_EQ(frames[28], 9);
}

TEST_F(DamTest, EachPieceOfARecordRestartsTheKey) {
  WriteAndOpen(TwoRecordDesc());
  uint32_t ofs = 0;
  uint16_t size = 0;
  ASSERT_EQ(ReadDamEntry(kDamBattle, 7, &ofs, &size), -1);
  // The entry covers both pieces of the record, 24 + 8 bytes.
  EXPECT_EQ(size, 32);
  char head[25] = {}, rest[9] = {};
  ASSERT_EQ(ReadDamPiece(kDamBattle, ofs, head, 24), -1);
  // The reads must be split just as the pieces were written; one read of 32 bytes would go on with
  // the key where the second piece began it anew.
  ASSERT_EQ(ReadDamPiece(kDamBattle, ofs + 24, rest, 8), -1);
  EXPECT_STREQ(head, "HEAD-24-bytes-----------");
  EXPECT_STREQ(rest, "the rest");
  ASSERT_EQ(ReadDamEntry(kDamAct, 1, &ofs, &size), -1);
  char frames[7] = {};
  ASSERT_EQ(ReadDamPiece(kDamAct, ofs + 8, frames, 6), -1);
  EXPECT_STREQ(frames, "frames");
  // A number without a record has an entry of zeros.
  ASSERT_EQ(ReadDamEntry(kDamMenu, 1, &ofs, &size), -1);
  EXPECT_EQ(size, 0);
}

TEST_F(DamTest, EntriesOutsideTheTableAreRefused) {
  DamFileDesc desc = TwoRecordDesc();
  desc.Menus.NelmOverride = 2;  // record 2 is written but lies past Nelm
  WriteAndOpen(desc);
  uint32_t ofs = 0;
  uint16_t size = 0;
  // Covers a negative number, the first one past the end, one further on and the lowest 16-bit
  // value.
  for (int16_t n : {-1, 2, 3, -32768}) EXPECT_EQ(ReadDamEntry(kDamMenu, n, &ofs, &size), 0) << n;
  EXPECT_EQ(ReadDamEntry(kDamMenu, 0, &ofs, &size), -1);
  EXPECT_EQ(ReadDamEntry(kDamAni, 0, &ofs, &size), 0) << "section 1 has no index";
  CloseDamFile();
  EXPECT_EQ(ReadDamEntry(kDamMenu, 0, &ofs, &size), 0) << "file closed";
}

TEST(DamWriter, RefusesKeysThatWouldOverrunTheNextHeader) {
  DamFileDesc desc;
  std::string error;
  KeyedImage img;
  // Between the 12-byte header at 23 and the next header at 2010 there is room for 1975 key bytes;
  // this key has one more.
  desc.AniKey.assign(2010 - 23 - 12 + 1, 7);
  EXPECT_FALSE(BuildDamImage(desc, &img, &error));
  desc.AniKey = {};
  EXPECT_FALSE(BuildDamImage(desc, &img, &error));
  desc.AniKey = {1};
  // An entry holds the record size in 16 bits, so 70000 bytes cannot be described.
  desc.Menus.Records[0].Pieces = {std::string(70000, 'x')};
  EXPECT_FALSE(BuildDamImage(desc, &img, &error));
  EXPECT_NE(error.find("65535"), std::string::npos);
}

}  // namespace

TEST_F(DamTest, AMissingFileIsNotMade) {
  EXPECT_EQ(OpenDamFile(), 0);
  EXPECT_FALSE(std::filesystem::exists("MIREL.DAM"));
}
