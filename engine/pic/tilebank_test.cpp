/*
 * Tests the tile bank reader on bank files that the writers build in a temporary folder. The
 * fixture holds one handle and one bank, which Open fills and TearDown releases; tests that need
 * several files at once in a table use a local bank instead. Far-block counts taken before and
 * after a load show leaks, and forced allocation failures reach the paths where a load stops
 * halfway.
 */
#include "engine/pic/tilebank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/support/testsupport.h"
#include "tests/support/writers.h"

namespace {

// Byte i is seed * 31 + i cut to 8 bits. Seeds 1 and 2 start with 31 and 62, so a tile read from
// the wrong place does not match.
std::string Tile(uint16_t w, uint16_t h, uint8_t seed) {
  std::string t(static_cast<size_t>(w) * h, '\0');
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>(seed * 31 + i);
  return t;
}

// Tile k gets seed k + 1, cut to 8 bits, so patterns repeat after 256 tiles.
PicBankDesc Bank(uint16_t w, uint16_t h, const std::vector<int16_t>& ids) {
  PicBankDesc s;
  s.w = w;
  s.h = h;
  s.ids = ids;
  for (size_t k = 0; k < ids.size(); ++k) s.tiles.push_back(Tile(w, h, static_cast<uint8_t>(k + 1)));
  return s;
}

std::string TileAt(const uint8_t* p, uint16_t w, uint16_t h) {
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(w) * h);
}

class TileBankTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachineForTest(); }
  void TearDown() override {
    // Lifts a forced failure that a test left pending.
    FarFailAfter(0);
    CloseTileBank(handle, &bank);
  }
  // Overwrites the handle and the bank, so a test that opens twice must close the first bank
  // itself.
  int16_t Open(const PicBankDesc& desc) {
    EXPECT_TRUE(WriteTileBank("FRG0.PIC", desc));
    handle = OpenTileBank("FRG0.PIC", &bank);
    return handle;
  }
  TempDir dir;
  int16_t handle = -1;
  TileBank bank{};
};

TEST_F(TileBankTest, TilesAreReadPastTheirSpareBytes) {
  struct Case {
    uint16_t w, h;
  };
  // The 3 x 5 case has an odd tile size: 15 bytes in memory, 16 from tile to tile in the file.
  for (const Case c : {Case{16, 16}, Case{32, 32}, Case{3, 5}}) {
    const PicBankDesc desc = Bank(c.w, c.h, {7, 9, 11, 13});
    ASSERT_GE(Open(desc), 0);
    EXPECT_EQ(bank.head.w, c.w);
    EXPECT_EQ(bank.tileBytes, c.w * c.h);
    ASSERT_EQ(LoadTileBank(handle, &bank), -1);
    for (size_t k = 0; k < desc.ids.size(); ++k) {
      uint8_t* p = FindTile(&bank, desc.ids[k]);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(TileAt(p, c.w, c.h), desc.tiles[k]) << c.w << "x" << c.h << " tile " << k;
      EXPECT_EQ(p, bank.pixels + k * c.w * c.h) << "tiles lie without gaps in memory";
    }
    CloseTileBank(handle, &bank);
    // Without this, TearDown could close the same handle a second time.
    handle = -1;
  }
  // Tile 2 of a 16 x 16 bank lies 514 bytes after the pixel offset.
  const PicBankDesc desc = Bank(16, 16, {1, 2, 3});
  const std::string file = PicBankBytes(desc);
  ASSERT_GE(Open(desc), 0);
  ASSERT_EQ(LoadTileBank(handle, &bank), -1);
  // The expected bytes come from the file image, not from the list given to the writer, so the
  // position in the file is checked too.
  EXPECT_EQ(TileAt(FindTile(&bank, 3), 16, 16), file.substr(bank.head.pixOfs + 514, 256));
}

TEST_F(TileBankTest, FindTileTakesTheFirstMatch) {
  ASSERT_GE(Open(Bank(16, 16, {5, -2, 5, 8})), 0);
  ASSERT_EQ(LoadTileBank(handle, &bank), -1);
  struct Case {
    int16_t id;
    int tile;  // -1: none
  };
  // Id 5 stands at tiles 0 and 3 - 1 = 2, and the lower one must win. Id 8 is tile 3, at 3 x 256 =
  // 768 in the pixel block.
  for (const Case c : {Case{5, 0}, Case{-2, 1}, Case{8, 3}, Case{6, -1}, Case{-1, -1}}) {
    uint8_t* p = FindTile(&bank, c.id);
    if (c.tile < 0) {
      EXPECT_EQ(p, nullptr) << c.id;
    } else {
      EXPECT_EQ(p, bank.pixels + c.tile * 256) << c.id;
    }
  }
}

TEST_F(TileBankTest, EmptyBankLoadsAndFindsNothing) {
  ASSERT_GE(Open(Bank(16, 16, {})), 0);
  EXPECT_EQ(LoadTileBank(handle, &bank), -1);
  EXPECT_EQ(FindTile(&bank, 0), nullptr);
}

TEST_F(TileBankTest, LoadingAgainReadsAfreshWithoutLeaking) {
  ASSERT_GE(Open(Bank(16, 16, {1, 2})), 0);
  ASSERT_EQ(LoadTileBank(handle, &bank), -1);
  // Counted with one load in place: an equal count after the second load shows that the first two
  // blocks were freed.
  const int live = FarLiveCount();
  // The same file with new pixels, written in place under the open handle.
  PicBankDesc changed = Bank(16, 16, {1, 2});
  changed.tiles[1] = Tile(16, 16, 99);
  WriteFileBytes(dir.File("FRG0.PIC"), PicBankBytes(changed));
  ASSERT_EQ(LoadTileBank(handle, &bank), -1);
  EXPECT_EQ(FarLiveCount(), live);
  EXPECT_EQ(TileAt(FindTile(&bank, 2), 16, 16), changed.tiles[1]);
  FreeTileBank(&bank);
  EXPECT_EQ(FindTile(&bank, 1), nullptr);
}

TEST_F(TileBankTest, OpenRefusesWrongFiles) {
  PicBankDesc wrongId = Bank(16, 16, {1});
  wrongId.headId = 17;
  PicBankDesc wrongKind = Bank(16, 16, {1});
  wrongKind.headKind = "CP";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"id 17", PicBankBytes(wrongId)},
      {"kind CP", PicBankBytes(wrongKind)},
      {"cut inside the bank head", PicBankBytes(Bank(16, 16, {1})).substr(0, 40)},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("BAD.PIC"), c.bytes);
    TileBank b{};
    EXPECT_EQ(OpenTileBank("BAD.PIC", &b), -1) << c.what;
    // The fixture's own handle is never opened in this test, so a count of 0 means that the
    // refused file was closed again.
    EXPECT_EQ(DosOpenCount(), 0) << c.what;
  }
  TileBank b{};
  EXPECT_LT(OpenTileBank("NONE.PIC", &b), 0);
}

TEST_F(TileBankTest, DamagedBanksAreRefused) {
  const std::string whole = PicBankBytes(Bank(16, 16, {1, 2, 3}));
  struct Case {
    const char* what;
    std::string bytes;
    int16_t result;
  };
  // The limit is tested from both sides: 257 x 256 = 65792 bytes are refused, 64 x 1024 = 65536
  // are taken. The last case has no tiles, so the tile size alone must refuse it.
  const std::vector<Case> cases = {
      {"cut inside the last tile", whole.substr(0, whole.size() - 2), 0},
      {"only the spare byte missing", whole.substr(0, whole.size() - 1), -1},
      {"cut inside the id table", whole.substr(0, 50), 0},
      {"more than 65536 bytes of tiles", PicBankBytes(Bank(16, 16, std::vector<int16_t>(257, 4))), 0},
      {"exactly 65536 bytes of tiles", PicBankBytes(Bank(32, 32, std::vector<int16_t>(64, 4))), -1},
      {"tiles of no size", PicBankBytes(Bank(0, 16, {1})), 0},
      {"tiles whose size leaves 32 bits signed", PicBankBytes(Bank(0xFFFF, 0xFFFF, {})), 0},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("D.PIC"), c.bytes);
    TileBank b{};
    const int16_t h = OpenTileBank("D.PIC", &b);
    ASSERT_GE(h, 0) << c.what;
    const int live = FarLiveCount();
    EXPECT_EQ(LoadTileBank(h, &b), c.result) << c.what;
    // Refusals for a damaged head come before the first allocation, so the count must not move.
    if (c.result == 0) {
      EXPECT_EQ(FarLiveCount(), live) << c.what;
    }
    CloseTileBank(h, &b);
  }
}

TEST_F(TileBankTest, AllocationFailures) {
  ASSERT_GE(Open(Bank(16, 16, {1, 2})), 0);
  const int live = FarLiveCount();
  // The first allocation is the id table, the second the pixel block. Failing the first leaves
  // nothing behind; failing the second leaves the id table.
  FarFailAfter(1);
  EXPECT_EQ(LoadTileBank(handle, &bank), 0);
  EXPECT_EQ(FarLiveCount(), live);
  FarFailAfter(2);
  EXPECT_EQ(LoadTileBank(handle, &bank), 0);
  EXPECT_NE(bank.ids, nullptr) << "the id table stays until the free step";
  EXPECT_EQ(FindTile(&bank, 1), nullptr);
  FreeTileBank(&bank);
  EXPECT_EQ(FarLiveCount(), live);
  FarFailAfter(0);
  EXPECT_EQ(LoadTileBank(handle, &bank), -1);
}

TEST_F(TileBankTest, SheetWriterCutsTilesAcrossThenDown) {
  RleImage sheet;
  sheet.w = 32;
  sheet.h = 32;
  // Each pixel holds the number of its quarter: x 20, y 5 gives 1, and x 5, y 20 gives 2. Tile k
  // is therefore filled with the value k.
  for (int i = 0; i < 32 * 32; ++i) sheet.pix.push_back(static_cast<uint8_t>((i % 32) / 16 + 2 * (i / 32 / 16)));
  ASSERT_GE(Open(TileBankFromSheet(sheet, 16, 16, {10, 11, 12, 13})), 0);
  ASSERT_EQ(LoadTileBank(handle, &bank), -1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(TileAt(FindTile(&bank, 10 + k), 16, 16), std::string(256, char(k)));
}

}  // namespace
