// Writer for keyed table files: a file image in memory in which the caller
// places the plain header and key and then each index entry and record (or
// each separately read piece of one) as its own keyed transfer, so the key
// positions on disk are those the game's reader meets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KeyedImage {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> key;
};

// Plain bytes at `ofs`; the image grows (with zeros) as needed.
void KeyedPutPlain(KeyedImage& img, uint32_t ofs, const void* src, size_t n);
void KeyedPutWord(KeyedImage& img, uint32_t ofs, uint16_t v);    // plain
void KeyedPutDword(KeyedImage& img, uint32_t ofs, uint32_t v);   // plain

// Sets the key and writes the plain header (CodLen, Cod 0, index offset,
// Nelm, then `extra` up to headSize) at headOfs with the key right after it.
// Returns the offset just past the key. `key` must not be empty.
uint32_t KeyedPutHead(KeyedImage& img, uint32_t headOfs, uint16_t headSize, uint32_t indexOfs,
                      uint16_t nelm, const std::vector<uint8_t>& key,
                      const std::vector<uint8_t>& extra = {});

// One keyed transfer of n bytes at `ofs`: byte i meets key[i mod keyLen].
void KeyedPut(KeyedImage& img, uint32_t ofs, const void* src, size_t n);
// Reads one keyed transfer back (bytes past the image end read as 0).
void KeyedGet(const KeyedImage& img, uint32_t ofs, void* dst, size_t n);

// Loads the header and key of a keyed table from an image: false when it
// does not hold them whole or the key length is 0.
bool KeyedLoadHead(KeyedImage& img, uint32_t headOfs, uint32_t* indexOfs, uint16_t* nelm);

// Host file I/O for the tools (any path).
bool SaveKeyedImage(const KeyedImage& img, const std::string& path);
bool LoadKeyedImage(KeyedImage& img, const std::string& path);
