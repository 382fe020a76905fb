// The journal reader: a journal of any bytes beside a file is applied,
// rolled back or left alone, the file only ever as long as a record's own
// bytes make it; the same bytes with their sum made right, as a record or as
// a journal of the former kind, reach their ranges.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/journal.h"
#include "tests/fuzz/support.h"

namespace {
void Reseal(std::vector<uint8_t>& v, size_t len) {
  uint32_t s = JournalSum(v.data(), len - 4);
  for (int i = 0; i < 4; ++i) v[len - 4 + i] = static_cast<uint8_t>(s >> (8 * i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static const uint8_t file[40] = "the file the journal belongs to";
  FuzzFile("F.BIN", file, sizeof file);
  FuzzFile("F.BIN-journal", data, size);
  JournalRecover("F.BIN");
  struct stat st;
  if (stat("F.BIN", &st) == 0 && static_cast<size_t>(st.st_size) > sizeof file + size) __builtin_trap();
  if (size >= 4) {
    std::vector<uint8_t> sealed(data, data + size);
    Reseal(sealed, size);
    JournalImage j;
    if (JournalParse(sealed.data(), sealed.size(), &j)) {
      for (const JournalRange& r : j.ranges)
        if (static_cast<uint64_t>(r.ofs) + r.bytes.size() > j.fileLen) __builtin_trap();
    }
  }
  // The bytes as one record, its length field taken as it stands.
  if (size >= 28 + 4) {
    std::vector<uint8_t> rec(data, data + size);
    const uint32_t len = rec[24] | rec[25] << 8 | rec[26] << 16 | static_cast<uint32_t>(rec[27]) << 24;
    if (len >= 32 && len <= size) {
      Reseal(rec, len);
      JournalRecord r;
      size_t used = 0;
      if (JournalRecordParse(rec.data(), rec.size(), &r, &used)) {
        if (used != len) __builtin_trap();
        uint64_t past = 0;
        for (const JournalRange& x : r.ranges) {
          if (x.ofs < past || static_cast<uint64_t>(x.ofs) + x.bytes.size() > r.fileLen) __builtin_trap();
          past = x.ofs + x.bytes.size();
        }
        if (JournalRecordBytes(r) != std::vector<uint8_t>(rec.begin(), rec.begin() + len)) __builtin_trap();
      }
    }
  }
  return 0;
}
