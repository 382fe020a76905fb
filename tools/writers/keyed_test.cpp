#include "tools/writers/keyed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/le.h"

namespace {

// A record's pieces are stored one after another from where the index
// says, each its own keyed transfer (its first byte meets the key's first);
// numbers without a record get an entry of zeros, up to Nelm.
TEST(KeyedTable, EntriesAndPiecesLieWhereTheReaderLooks) {
  KeyedTable t;
  t.HeadOfs = 5;
  t.HeadSize = 12;
  t.EntrySize = 6;
  t.Key = {0x11, 0x22, 0x33};
  t.Extra = {0xAA, 0xBB};
  t.Used = 3;
  t.NelmOverride = 4;
  const std::vector<std::vector<std::string>> pieces = {{"ab", "cde"}, {}, {"f"}, {}};
  KeyedImage img;
  uint32_t end = 0;
  std::string err;
  ASSERT_TRUE(PutKeyedTable(
      img, t,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string*) {
        if (pieces[n].empty()) return true;
        AppendLe32(row->Entry, static_cast<uint32_t>(at));
        row->Pieces = pieces[n];
        return true;
      },
      &err, &end))
      << err;
  // The plain header: key length, Cod, index offset, Nelm, the extra
  // bytes up to the header's size, then the key.
  ASSERT_GE(img.bytes.size(), 20u);
  const uint8_t* h = img.bytes.data() + 5;
  EXPECT_EQ(GetLe16(h), 3);
  const uint32_t index = GetLe32(h + 4);
  EXPECT_EQ(index, 5u + 12 + 3);
  EXPECT_EQ(GetLe16(h + 8), 4) << "Nelm";
  EXPECT_EQ(std::vector<uint8_t>(h + 10, h + 15), (std::vector<uint8_t>{0xAA, 0xBB, 0x11, 0x22, 0x33}));
  const uint32_t records = index + 4 * 6;
  struct Want {
    uint32_t at;
    std::string plain;
  };
  const Want want[] = {{records, "ab"}, {records + 2, "cde"}, {records + 5, "f"}};
  for (const Want& w : want) {
    std::string got(w.plain.size(), '\0');
    KeyedGet(img, w.at, got.data(), got.size());
    EXPECT_EQ(got, w.plain) << "at " << w.at;
  }
  uint8_t entry[6];
  const uint32_t starts[] = {records, 0, records + 5, 0};
  for (uint32_t n = 0; n < 4; ++n) {
    KeyedGet(img, index + 6 * n, entry, sizeof entry);
    EXPECT_EQ(GetLe32(entry), starts[n]) << "entry " << n;
    EXPECT_EQ(GetLe16(entry + 4), 0) << "entry " << n << ": the rest of an entry is zeros";
  }
  EXPECT_EQ(end, records + 6);
  EXPECT_EQ(img.bytes.size(), end);
}

TEST(KeyedTable, ATableThatCannotBeWrittenIsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> key;
    int32_t nelm;
    bool rowRefuses;
    const char* says;
  };
  const Case cases[] = {
      {"no key", {}, -1, false, "the key must hold 1 to 65535 bytes"},
      {"a key too long", std::vector<uint8_t>(65536, 1), -1, false, "the key must hold 1 to 65535 bytes"},
      {"too many records", {1}, 65536, false, "too many widgets"},
      {"a row refused", {1}, -1, true, "record 1 refused"},
  };
  for (const Case& c : cases) {
    KeyedTable t;
    t.Key = c.key;
    t.Used = 2;
    t.NelmOverride = c.nelm;
    t.TooMany = "too many widgets";
    KeyedImage img;
    std::string err;
    EXPECT_FALSE(PutKeyedTable(
        img, t,
        [&](uint32_t n, uint64_t, KeyedRow*, std::string* e) {
          if (!c.rowRefuses || n != 1) return true;
          *e = "record 1 refused";
          return false;
        },
        &err))
        << c.what;
    EXPECT_EQ(err, c.says) << c.what;
  }
}

}  // namespace
