// MIREL.DLG, the dialogue file: one record per scene, each a list of Big5
// caption lines.
//
//   bytes 0..14   a plain signature (nothing reads it)
//   15            FileHead: CodLen, Cod (0), index offset, Nelm (plain)
//   25            the key, CodLen bytes (plain)
//   index         Nelm entries of 8 bytes, each one keyed transfer:
//                 uint32 record offset, uint16 Nstr, uint16 record size
//   records       each one keyed transfer of its whole size: Nstr uint16
//                 string offsets from the record's first byte, the
//                 NUL-terminated strings, and a check byte (the XOR of all
//                 bytes before it)
//
// A record number the data does not define gets an entry of zeros (no
// record; the reader refuses it).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint16_t { kDlgHeadOfs = 15, kDlgHeadSize = 10, kDlgEntrySize = 8 };

// One stored record: its plain bytes (check byte included) and the string
// count its index entry gives. Tests change either to make damaged records.
struct DlgRawRec {
  uint16_t Nstr = 0;
  std::string Bytes;
};

// The longest record the game's reader accepts (its check covers the bytes
// before the check byte, counted in signed 16 bits).
enum : uint32_t { kDlgRecMax = 32768 };

// The record of a list of lines (each the game's byte text, no NUL inside).
// Fails when a line holds a NUL or the record would exceed kDlgRecMax bytes.
bool MakeDlgRec(const std::vector<std::string>& lines, DlgRawRec* rec);
// Recomputes the check byte (the last byte) of a record's bytes.
void SealDlgRec(std::string* bytes);

// The whole file. Records are placed by number; Nelm is one more than the
// highest number (0 when there are none). Fails on an empty key or a file
// that would not fit the format.
bool MakeDlgFile(const std::map<uint16_t, DlgRawRec>& records, const std::vector<uint8_t>& key, std::string* image);
bool WriteDlgFile(const std::string& path, const std::map<uint16_t, DlgRawRec>& records,
                  const std::vector<uint8_t>& key);

// The demo data's key: `len` bytes drawn from a fixed seed, never all zero.
std::vector<uint8_t> MakeDemoKey(uint32_t seed, uint16_t len);

// ---- The readable source (content/dialogue/*.dlg) ----------------------------
// A record starts with "== <number> <title>"; each following non-blank line
// is "<speaker> <text>", speaker the portrait number. '#' starts a comment
// line. Text is UTF-8 and becomes Big5 through the checked table; a caption
// line must hold only double-byte characters, at most kDlgLineMax bytes.
enum : size_t { kDlgLineMax = 40 };

struct DlgSourceLine {
  int Speaker = 0;
  std::string Text;  // UTF-8 as written
  std::string Big5;  // the stored bytes
};
struct DlgSourceRec {
  std::string Title;
  std::vector<DlgSourceLine> Lines;
};

// Parses one source file into `records` (added to what it holds). On the
// first fault returns false with `error` naming the line and the fault: an
// unmappable or single-byte character, a line over 40 bytes, a record
// number given twice or out of range, a line before any record.
bool ParseDlgSource(const std::string& text, const std::string& fileName, std::map<uint16_t, DlgSourceRec>* records,
                    std::string* error);
// Text read in vertical columns (the introduction's scroll): natural lines
// of Big5 text laid out into pages of character cells drawn as rows. Each
// column holds `rows` characters read top to bottom; the columns are read
// right to left, page after page, page k being pageCols[k] columns wide.
// Every line starts a new column and runs on into the next when it is
// longer. Gives the rows of every page in turn, each row its page's width
// of cells from the left, an empty cell a full-width space (A1 40). False,
// with `error` saying why, when the lines need more columns than the pages
// hold or a line holds a single-byte character.
bool LayOutColumns(const std::vector<std::string>& lines, int rows, const std::vector<int>& pageCols,
                   std::vector<std::string>* out, std::string* error);
// The records ready for MakeDlgFile.
bool DlgRecordsFromSource(const std::map<uint16_t, DlgSourceRec>& src, std::map<uint16_t, DlgRawRec>* out);
