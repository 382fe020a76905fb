/*
 * Exercises the keyed-table calls against small files built on the spot. The table tests write an
 * image, open it for a handle and a loaded key, seek, transfer and compare with the known plain
 * bytes; the last test checks the XOR check byte in memory alone. Because the key restarts on each
 * transfer call, data reads back correctly only in the same pieces it was written in. Handle and
 * key are released separately, the key through its header.
 */
#include "engine/data/keyed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// Shorter than the 12 plain bytes, so the key wraps inside one transfer, and 6 is no multiple of
// 8, so a split after 6 bytes changes which key bytes the second half meets.
const std::vector<uint8_t> kKey8 = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
const uint8_t kPlain[12] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};

class KeyedTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachineForTest(); }
  // Disarms the allocation failure even when a fatal assertion leaves a test early; otherwise it
  // could strike the next test.
  void TearDown() override { FarFailAfter(0); }
  TempDir dir;
};

// A table whose header lies at `headOfs`, with the 12 plain bytes stored
// as one keyed transfer right after the key.
uint32_t WriteTable(const char* name, uint32_t headOfs, uint16_t headSize, const std::vector<uint8_t>& key,
                    const std::vector<uint8_t>& extra = {}) {
  KeyedImage img;
  uint32_t data = KeyedPutHead(img, headOfs, headSize, 0x1234, 3, key, extra);
  KeyedPut(img, data, kPlain, sizeof kPlain);
  // EXPECT, not ASSERT: a fatal assertion needs a function returning void.
  EXPECT_TRUE(SaveKeyedImage(img, name));
  return data;
}

TEST_F(KeyedTest, EachTransferRestartsTheKey) {
  uint32_t data = WriteTable("T.DAT", 15, 10, kKey8);
  FileHead head;
  int16_t h = OpenDatFile("T.DAT", &head, 15, 10);
  ASSERT_GE(h, 0);
  uint8_t whole[12], halves[12];
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  EXPECT_EQ(XorRead(h, whole, 12, head.Cod, head.CodLen), -1);
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  EXPECT_EQ(XorRead(h, halves, 6, head.Cod, head.CodLen), -1);
  // The key is back at 0x11 here although 'g' was stored with 0x77, so halves[6] becomes 0x67 ^
  // 0x77 ^ 0x11 = 0x01.
  EXPECT_EQ(XorRead(h, halves + 6, 6, head.Cod, head.CodLen), -1);
  EXPECT_EQ(memcmp(whole, kPlain, 12), 0);
  EXPECT_EQ(memcmp(halves, kPlain, 6), 0);
  // The second half met key bytes 6,7,0,1,2,3 when written, 0..5 when read.
  for (int i = 6; i < 12; ++i) EXPECT_EQ(halves[i], kPlain[i] ^ kKey8[i % 8] ^ kKey8[i - 6]) << "byte " << i;
  // Writing back in two transfers and reading in two gives the plain bytes.
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  EXPECT_EQ(XorWrite(h, kPlain, 6, head.Cod, head.CodLen), -1);
  EXPECT_EQ(XorWrite(h, kPlain + 6, 6, head.Cod, head.CodLen), -1);
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  XorRead(h, halves, 6, head.Cod, head.CodLen);
  XorRead(h, halves + 6, 6, head.Cod, head.CodLen);
  EXPECT_EQ(memcmp(halves, kPlain, 12), 0);
  FreeCod(&head);
  DosClose(h);
}

TEST_F(KeyedTest, OneByteKeyAndEmptyAndShortTransfers) {
  uint32_t data = WriteTable("T.DAT", 27, 10, {0xA5});
  FileHead head;
  int16_t h = OpenDatFile("T.DAT", &head, 27, 10);
  ASSERT_GE(h, 0);
  EXPECT_EQ(DosSeek(h, 0, kSeekCur), 27 + 10 + 1);  // right after the key
  uint8_t raw[12];
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  // Reads without the key, to see the bytes as stored.
  DosRead(h, raw, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(raw[i], kPlain[i] ^ 0xA5);
  // A 0-byte transfer moves nothing.
  DosSeek(h, static_cast<int32_t>(data), kSeekSet);
  EXPECT_EQ(XorRead(h, raw, 0, head.Cod, head.CodLen), -1);
  EXPECT_EQ(XorWrite(h, raw, 0, head.Cod, head.CodLen), -1);
  EXPECT_EQ(DosSeek(h, 0, kSeekCur), static_cast<int32_t>(data));
  // A read past the end fails and leaves no stray bytes.
  DosSeek(h, static_cast<int32_t>(data) + 8, kSeekSet);
  uint8_t got[12];
  // The filler shows that the zeros expected below were put there by XorRead. Only 4 of the 12
  // bytes remain in the file, and the tail must be 0, not 0xA5, so the key must not touch it.
  memset(got, 0xEE, sizeof got);
  EXPECT_EQ(XorRead(h, got, 12, head.Cod, head.CodLen), 0);
  EXPECT_EQ(memcmp(got, kPlain + 8, 4), 0);
  for (int i = 4; i < 12; ++i) EXPECT_EQ(got[i], 0);
  // No key: nothing is transferred.
  EXPECT_EQ(XorRead(h, got, 4, nullptr, 0), 0);
  // Here the key pointer is good and the length alone is 0.
  EXPECT_EQ(XorWrite(h, got, 4, head.Cod, 0), 0);
  FreeCod(&head);
  DosClose(h);
}

TEST_F(KeyedTest, OpenDatFileRefusals) {
  struct Case {
    const char* what;
    int16_t openOfs;
    int16_t size;
    int failAlloc;
  };
  // The file: header at 13 with a 4-byte key.
  WriteTable("T.DAT", 13, 10, {1, 2, 3, 4});
  // A file whose key length is 0, and one cut inside its key.
  {
    KeyedImage img;
    KeyedPutHead(img, 13, 10, 0, 0, {9});
    // Overwrites the header's first word, CodLen, leaving the key byte in place behind a length of
    // 0.
    KeyedPutWord(img, 13, 0);
    SaveKeyedImage(img, "ZERO.DAT");
    KeyedImage cut;
    KeyedPutHead(cut, 13, 10, 0, 0, {1, 2, 3, 4, 5, 6});
    // Keeps the whole header and 3 of the 6 key bytes, so the failure comes at the key.
    cut.bytes.resize(13 + 10 + 3);
    SaveKeyedImage(cut, "CUT.DAT");
  }
  // Counts taken before the first refusal, so a handle or key leaked by any of them shows at the
  // end.
  const int base = DosOpenCount();
  const int live = FarLiveCount();
  FileHead head;
  EXPECT_EQ(OpenDatFile("NONE.DAT", &head, 13, 10), -1);
  EXPECT_EQ(OpenDatFile("ZERO.DAT", &head, 13, 10), -1) << "a key length of 0";
  EXPECT_EQ(OpenDatFile("CUT.DAT", &head, 13, 10), -1) << "a key cut short";
  // T.DAT opens with offset 13 and size 10, so each row spoils one thing. A failAlloc of 1 makes
  // the next allocation fail, 0 none.
  const Case cases[] = {
      {"negative offset", -1, 10, 0},      {"header past the end", 30000, 10, 0}, {"header size too large", 13, 15, 0},
      {"header size too small", 13, 9, 0}, {"key allocation fails", 13, 10, 1},
  };
  for (const Case& c : cases) {
    FarFailAfter(c.failAlloc);
    EXPECT_EQ(OpenDatFile("T.DAT", &head, c.openOfs, c.size), -1) << c.what;
    FarFailAfter(0);
  }
  EXPECT_EQ(DosOpenCount(), base) << "a refused open leaves no handle open";
  EXPECT_EQ(FarLiveCount(), live);
  EXPECT_EQ(head.Cod, nullptr);
}

TEST_F(KeyedTest, HeaderFieldsOfTheThreeSizes) {
  struct Case {
    uint16_t size;
    std::vector<uint8_t> extra;
    uint16_t word10;
  };
  // Word10 is the little-endian word after the 10 common bytes: 0x34, 0x12 gives 0x1234. The two
  // 9s of the 14-byte header reach no field but Raw.
  const Case cases[] = {{10, {}, 0}, {12, {0x34, 0x12}, 0x1234}, {14, {0x78, 0x56, 9, 9}, 0x5678}};
  for (const Case& c : cases) {
    KeyedImage img;
    KeyedPutHead(img, 100, c.size, 0x00ABCDEF, 77, {5, 6, 7}, c.extra);
    KeyedPutHead(img, 2010, c.size, 0x200, 8, {1}, c.extra);  // a second section
    SaveKeyedImage(img, "T.DAT");
    FileHead a, b;
    int16_t h = OpenDatFile("T.DAT", &a, 100, static_cast<int16_t>(c.size));
    ASSERT_GE(h, 0) << c.size;
    EXPECT_EQ(a.CodLen, 3);
    EXPECT_EQ(a.IndexOfs, 0x00ABCDEFu);
    EXPECT_EQ(a.Nelm, 77);
    EXPECT_EQ(a.Word10, c.word10);
    EXPECT_EQ(a.Cod[2], 7);
    // Here -1 is success, whereas from OpenDatFile it is a refusal.
    EXPECT_EQ(ReadCodHead(h, &b, 2010, static_cast<int16_t>(c.size)), -1);
    EXPECT_EQ(b.IndexOfs, 0x200u);
    EXPECT_EQ(b.Nelm, 8);
    EXPECT_EQ(ReadCodHead(h, &b, 900000, 10), 0) << "a header past the end";
    FarFailAfter(1);
    EXPECT_EQ(ReadCodHead(h, &b, 2010, 10), 0) << "key allocation fails";
    FarFailAfter(0);
    FreeCod(&a);
    FreeCod(&b);
    DosClose(h);
  }
}

TEST(CheckByteTest, AnyAlteredByteIsFound) {
  uint8_t block[21];
  for (int i = 0; i < 20; ++i) block[i] = static_cast<uint8_t>(i * 37 + 1);
  SetXorSum(block, 20);
  EXPECT_EQ(CheckXor(block, 20), 1);
  // Runs through index 20, the check byte itself: flipping one bit anywhere breaks the XOR.
  for (int i = 0; i <= 20; ++i) {
    uint8_t bad[21];
    memcpy(bad, block, sizeof bad);
    bad[i] ^= 0x40;
    EXPECT_EQ(CheckXor(bad, 20), 0) << "byte " << i;
  }
  uint8_t zero[1] = {0};
  // The XOR of no bytes is 0, so an empty block with check byte 0 is valid.
  EXPECT_EQ(CheckXor(zero, 0), 1);
  EXPECT_EQ(CheckXor(block, -1), 0);
  EXPECT_EQ(CheckXor(nullptr, 4), 0);
}

}  // namespace
