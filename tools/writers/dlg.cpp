/*
 * Turns readable dialogue source into the keyed dialogue file. ParseDlgSource reads the text into
 * numbered records and converts each line to Big5, DlgRecordsFromSource packs the lines into raw
 * records, and MakeDlgFile places those by number behind the signature, head and key. Raw records
 * can also be made or altered directly, with SealDlgRec renewing the check byte. LayOutColumns
 * stands apart from this path and only rearranges Big5 lines for vertical reading.
 */
#include "tools/writers/dlg.h"

#include <cstdio>

#include "platform/le.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/keyed.h"

// The same seed gives the same key each time, and a longer key begins with the bytes of a shorter
// one.
std::vector<uint8_t> MakeDemoKey(uint32_t seed, uint16_t len) {
  std::vector<uint8_t> key(len);
  // The shift and XOR steps turn 0 into 0, so a zero seed would never leave it.
  uint32_t x = seed ? seed : 0x2545F491u;
  for (uint16_t i = 0; i < len; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    key[i] = static_cast<uint8_t>(x >> 11);
    if (key[i] == 0) key[i] = static_cast<uint8_t>(0x5A + i);
  }
  return key;
}

// A record with the one line A4 40 is 02 00 A4 40 00 and then the check byte 02 ^ A4 ^ 40 = E6.
// The old last byte is left out of the sum, so sealing twice gives the same result.
void SealDlgRec(std::string* bytes) {
  if (bytes->empty()) return;
  uint8_t c = 0;
  for (size_t i = 0; i + 1 < bytes->size(); ++i) c ^= static_cast<uint8_t>((*bytes)[i]);
  bytes->back() = static_cast<char>(c);
}

bool MakeDlgRec(const std::vector<std::string>& lines, DlgRawRec* rec) {
  if (lines.size() > 0x7FFF) return false;
  std::string offsets, text;
  // Offsets count from the record's first byte, so the first string starts right after the offset
  // table: at 4 for two lines.
  size_t base = 2 * lines.size();
  for (const std::string& line : lines) {
    // Strings end at their NUL, so one inside a line would cut it short.
    if (line.find('\0') != std::string::npos) return false;
    if (base + text.size() > 0xFFFF) return false;
    AppendLe16(offsets, static_cast<uint16_t>(base + text.size()));
    text += line;
    text.push_back('\0');
  }
  std::string bytes = offsets + text;
  // Room for the check byte, added before the size test so that the limit counts it.
  bytes.push_back('\0');
  // The reader checks the size - 1 bytes before the check byte with a
  // signed 16-bit count, so no record may be longer than 32768 bytes.
  if (bytes.size() > kDlgRecMax) return false;
  SealDlgRec(&bytes);
  rec->Nstr = static_cast<uint16_t>(lines.size());
  rec->Bytes = bytes;
  return true;
}

bool MakeDlgFile(const std::map<uint16_t, DlgRawRec>& records, const std::vector<uint8_t>& key, std::string* image) {
  // The signature is 15 characters, which puts the head at byte 15; the extra element holds the
  // literal's closing NUL.
  static const char kSignature[kDlgHeadOfs + 1] = "MIREL DLG FILE\x1A";
  const KeyedTable table{.HeadOfs = kDlgHeadOfs,
                         .HeadSize = kDlgHeadSize,
                         .EntrySize = kDlgEntrySize,
                         .Key = key,
                         .Used = KeyedUsed(records)};
  return MakeSignedKeyedFile(
      kSignature, kDlgHeadOfs, table,
      [&](uint32_t n, uint64_t at, KeyedRow* row, std::string*) {
        auto it = records.find(static_cast<uint16_t>(n));
        // A gap in the numbering keeps its place in the index as an empty row, so later records
        // are still found by their number.
        if (it == records.end()) return true;
        const std::string& bytes = it->second.Bytes;
        if (bytes.size() > 0xFFFF || at > 0xFFFFFFFFu) return false;
        // The order of these appends is the stored entry: 4 + 2 + 2 = 8 bytes.
        AppendLe32(row->Entry, static_cast<uint32_t>(at));
        AppendLe16(row->Entry, it->second.Nstr);
        AppendLe16(row->Entry, static_cast<uint16_t>(bytes.size()));
        row->Pieces = {bytes};
        return true;
      },
      image);
}

bool WriteDlgFile(const std::string& path, const std::map<uint16_t, DlgRawRec>& records,
                  const std::vector<uint8_t>& key) {
  std::string image;
  return MakeDlgFile(records, key, &image) && WriteBytesFile(path, image);
}

// ---- The readable source ----------------------------------------------------

#include "tools/writers/big5.h"
#include "tools/writers/srcline.h"

namespace {

std::string CharName(char32_t c) {
  char buf[32];
  snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

bool ParseDlgSource(const std::string& text, const std::string& fileName, std::map<uint16_t, DlgSourceRec>* records,
                    std::string* error) {
  // Points into the map; adding records to a std::map does not move those already there.
  DlgSourceRec* cur = nullptr;
  // '#' starts a comment line; inside a caption it is text.
  SrcText src(text, fileName, SrcComment::kLineStart);
  for (SrcLine l; NextSrcLine(src, &l);) {
    auto fail = [&](const std::string& what) { return SrcFail(l, what, error); };
    if (l[0].rfind("==", 0) == 0) {
      const bool joined = l[0].size() > 2;  // "==5 title"
      const std::string num = joined ? l[0].substr(2) : l.size() > 1 ? l[1] : "";
      long n;
      // The stored count is the highest number plus one, so 65534 is the last number whose count
      // fits 16 bits.
      if (!SrcInt(num, 0, 0xFFFE, &n)) return fail("bad record number \"" + num + "\"");
      // The map may already hold other files' records, so this also catches a number used in two
      // files.
      if (records->count(static_cast<uint16_t>(n))) return fail("record " + num + " given twice");
      cur = &(*records)[static_cast<uint16_t>(n)];
      cur->Title = l.Rest(joined ? 1 : 2);
      continue;
    }
    if (!cur) return fail("a line before the first record");
    long speaker;
    if (l.size() < 2 || !SrcInt(l[0], 0, 32767, &speaker))
      return fail("a line must start with its speaker's portrait number");
    DlgSourceLine out;
    out.Speaker = static_cast<int>(speaker);
    out.Text = l.Rest(1);
    char32_t bad = 0;
    if (!Utf8ToBig5(out.Text, &out.Big5, &bad))
      return fail(bad ? "character " + CharName(bad) + " is not in the Big5 table" : std::string("malformed UTF-8"));
    // Only lead bytes are tested, since a trail byte may lie below 0x80, as in A4 40. The step of
    // two stays on lead bytes because the first single-byte character ends the parse.
    for (size_t i = 0; i < out.Big5.size(); i += 2) {
      if (static_cast<uint8_t>(out.Big5[i]) < 0x80)
        return fail("single-byte character '" + std::string(1, out.Big5[i]) +
                    "': caption lines hold double-byte characters only");
    }
    if (out.Big5.size() > kDlgLineMax)
      return fail("line of " + std::to_string(out.Big5.size() / 2) + " characters; a caption holds at most 20");
    cur->Lines.push_back(out);
  }
  return true;
}

bool LayOutColumns(const std::vector<std::string>& lines, int rows, const std::vector<int>& pageCols,
                   std::vector<std::string>* out, std::string* error) {
  // The characters of each column in reading order.
  std::vector<std::vector<std::string>> columns;
  for (const std::string& line : lines) {
    if (line.size() % 2) return *error = "a line holds a single-byte character", false;
    for (size_t i = 0; i < line.size(); i += 2) {
      if (static_cast<uint8_t>(line[i]) < 0x80) return *error = "a line holds a single-byte character", false;
      // A column opens at each line's start and after every `rows` characters: seven characters at
      // three rows give columns of 3, 3 and 1. An empty line opens none. `rows` must be above 0.
      if (i / 2 % static_cast<size_t>(rows) == 0) columns.emplace_back();
      columns.back().push_back(line.substr(i, 2));
    }
  }
  size_t room = 0;
  for (int c : pageCols) room += static_cast<size_t>(c);
  if (columns.size() > room) {
    *error = "the lines take " + std::to_string(columns.size()) + " columns of " + std::to_string(rows) +
             " characters; the pages hold " + std::to_string(room);
    return false;
  }
  // Cleared only after all checks have passed, so a refused layout leaves the caller's rows as
  // they were.
  out->clear();
  size_t first = 0;  // the page's first column in reading order
  for (int cols : pageCols) {
    for (int r = 0; r < rows; ++r) {
      std::string row;
      for (int x = 0; x < cols; ++x) {
        // Cell x from the left is the page's column cols - 1 - x in reading order.
        const size_t j = first + static_cast<size_t>(cols - 1 - x);
        // On a page two columns wide, cell 0 shows column 1 and cell 1 shows column 0. Cells below
        // a short column or past the last one are filled with blanks, so each page gives its full
        // number of rows.
        const bool filled = j < columns.size() && static_cast<size_t>(r) < columns[j].size();
        row += filled ? columns[j][static_cast<size_t>(r)] : "\xA1\x40";
      }
      out->push_back(row);
    }
    first += static_cast<size_t>(cols);
  }
  return true;
}

bool DlgRecordsFromSource(const std::map<uint16_t, DlgSourceRec>& src, std::map<uint16_t, DlgRawRec>* out) {
  for (const auto& [n, rec] : src) {
    std::vector<std::string> lines;
    // Speaker and title stay behind in the source; the stored record holds text only.
    for (const DlgSourceLine& l : rec.Lines) lines.push_back(l.Big5);
    DlgRawRec raw;
    if (!MakeDlgRec(lines, &raw)) return false;
    (*out)[n] = raw;
  }
  return true;
}
