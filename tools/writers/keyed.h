// Writer for keyed table files: a file image in memory in which the caller
// places the plain header and key and then each index entry and record (or
// each separately read piece of one) as its own keyed transfer, so the key
// positions on disk are those the game's reader meets.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct KeyedImage {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> key;
};

// Plain bytes at `ofs`; the image grows (with zeros) as needed.
void KeyedPutPlain(KeyedImage& img, uint32_t ofs, const void* src, size_t n);
void KeyedPutWord(KeyedImage& img, uint32_t ofs, uint16_t v);   // plain
void KeyedPutDword(KeyedImage& img, uint32_t ofs, uint32_t v);  // plain

// Sets the key and writes the plain header (CodLen, Cod 0, index offset,
// Nelm, then `extra` up to headSize) at headOfs with the key right after it.
// Returns the offset just past the key. `key` must not be empty.
uint32_t KeyedPutHead(KeyedImage& img, uint32_t headOfs, uint16_t headSize, uint32_t indexOfs, uint16_t nelm,
                      const std::vector<uint8_t>& key, const std::vector<uint8_t>& extra = {});

// One keyed transfer of n bytes at `ofs`: byte i meets key[i mod keyLen].
void KeyedPut(KeyedImage& img, uint32_t ofs, const void* src, size_t n);
// Reads one keyed transfer back (bytes past the image end read as 0).
void KeyedGet(const KeyedImage& img, uint32_t ofs, void* dst, size_t n);

// ---- A keyed table ----------------------------------------------------------
// The shape every table file of records has: the plain header with its key
// right after it, an index of entries of one size (each one keyed
// transfer), then the records in number order after the index, each stored
// as the pieces its reader reads (each piece its own keyed transfer). A
// format gives its header's place and size, its key, its entry size, and
// for each record number the entry and the pieces (the entry knows where
// its record starts).
struct KeyedTable {
  uint32_t HeadOfs = 0;
  uint16_t HeadSize = 10;
  uint32_t EntrySize = 6;
  std::vector<uint8_t> Key{};
  std::vector<uint8_t> Extra{};              // header bytes after Nelm
  int64_t IndexOfs = -1;                     // -1: right after the key
  uint32_t Used = 0;                         // one more than the highest record number, 0: none
  int32_t NelmOverride = -1;                 // Nelm as stored; -1: Used
  std::string TooMany = "too many records";  // the fault of a Nelm over 65535
};

// One index entry and its record: the entry's bytes (shorter: padded with
// zeros, so an empty one is an entry of zeros) and the record's pieces.
struct KeyedRow {
  std::vector<uint8_t> Entry;
  std::vector<std::string> Pieces;
};
// Fills row n, whose record would start at `at`; false with *error to
// refuse the table.
using KeyedRowFn = std::function<bool(uint32_t n, uint64_t at, KeyedRow* row, std::string* error)>;

// The entry most tables have: uint32 record offset, uint16 record size.
void KeyedOfsSizeEntry(KeyedRow* row, uint64_t at, size_t size);

// One more than the highest number of a map of records (0: none).
template <typename Map>
uint32_t KeyedUsed(const Map& records) {
  return records.empty() ? 0 : static_cast<uint32_t>(records.rbegin()->first) + 1;
}

// Puts the table into img: the header, then max(Nelm, Used) entries and
// their records. False with *error for a key that is empty or over 65535
// bytes, a Nelm over 65535, or what a row refused. *end: the offset just
// past the last record.
bool PutKeyedTable(KeyedImage& img, const KeyedTable& table, const KeyedRowFn& row, std::string* error,
                   uint32_t* end = nullptr);
// A table file that starts with a plain signature of sigLen bytes (its
// characters, zeros after them): the file's bytes, or false.
bool MakeSignedKeyedFile(const char* signature, uint32_t sigLen, const KeyedTable& table, const KeyedRowFn& row,
                         std::string* image);

// Loads the header and key of a keyed table from an image: false when it
// does not hold them whole or the key length is 0.
bool KeyedLoadHead(KeyedImage& img, uint32_t headOfs, uint32_t* indexOfs, uint16_t* nelm);

// Host file I/O for the tools (any path).
bool SaveKeyedImage(const KeyedImage& img, const std::string& path);
// The same, with "cannot write PATH" in *error when it fails.
bool SaveKeyedImage(const KeyedImage& img, const std::string& path, std::string* error);
bool LoadKeyedImage(KeyedImage& img, const std::string& path);
