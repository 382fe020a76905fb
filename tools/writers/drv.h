// Writer of driver files, and of the 16-byte QzHead that every library file
// kind starts with.
//
// A driver file: QzHead (kind "VD" or "MD", id, byte 15 the transform key),
// the entry list (word k the image offset of entry k, ending at a 0 word),
// the body, then the 256-byte transform table T. Bytes 16 on of the image
// are stored transformed: the loader turns a stored byte s at offset i into
// (T[s] - (i mod 256) - key) mod 256, so the writer stores T^-1[(b + i + key)
// mod 256] for a plain byte b (T is a permutation).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The 16 header bytes: "QZ", the word `second` (0x1A00 in every well-formed
// file), 0x1B57, 0x308E, the kind's two letters, id, the word at 12, and the
// bytes at 14 and 15.
std::string QzHeadBytes(const char* kind, uint16_t id, uint16_t word12 = 0, uint8_t byte14 = 0, uint8_t byte15 = 0,
                        uint16_t second = 0x1A00);

struct DrvDesc {
  std::string kind = "VD";
  uint16_t id = 0x102;
  uint16_t second = 0x1A00;  // the header's second word
  // The entry list. With `list` empty, `entries` entries are made, each at
  // a short labelled stub in the body.
  int entries = 0;
  std::vector<uint16_t> list;  // the words as stored, when given
  bool terminate = true;       // a 0 word after the list
  std::string body;            // text after the list (and the stubs)
  uint32_t imageSize = 0;      // pad the image with zeros to this length (0: none)
  uint32_t seed = 1;           // makes the table T and the key
};

// The plain image (what the loader holds after undoing the transform).
std::string DrvImageBytes(const DrvDesc& desc);
// The whole file as stored.
std::string DrvFileBytes(const DrvDesc& desc);
bool WriteDrvFile(const std::string& path, const DrvDesc& desc);

// The entry counts of our drivers' lists: display entries 0 to 51, music
// entries 0 to 9 (the lists are consecutive, so every number below the
// highest named entry is provided).
enum : int { kVgaDrvListEntries = 52, kMusDrvListEntries = 10 };
