// The journal reader: a journal of any bytes beside a file is rolled back or
// removed; the same bytes with their sum made right reach the ranges.
#include <string>
#include <vector>

#include "platform/journal.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInit();
  static const uint8_t file[40] = "the file the journal belongs to";
  FuzzFile("F.BIN", file, sizeof file);
  FuzzFile("F.BIN-journal", data, size);
  JournalRollBack("F.BIN");
  if (size >= 4) {
    std::vector<uint8_t> sealed(data, data + size);
    uint32_t s = JournalSum(sealed.data(), size - 4);
    for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<uint8_t>(s >> (8 * i));
    JournalImage j;
    if (JournalParse(sealed.data(), sealed.size(), &j)) {
      for (const JournalRange& r : j.ranges)
        if (static_cast<uint64_t>(r.ofs) + r.bytes.size() > j.fileLen) __builtin_trap();
    }
  }
  return 0;
}
