// Host files for the tools and the tests: a whole file written from, or read
// into, a byte buffer. Any host path; the game itself goes through DOS calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Creates or truncates the file and writes every byte: false when the file
// cannot be made or a write or the close fails.
bool WriteBytesFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteBytesFile(const std::string& path, const std::string& bytes);

// The whole file: false when it cannot be opened or read (bytes then empty).
bool ReadBytesFile(const std::string& path, std::vector<uint8_t>* bytes);
bool ReadBytesFile(const std::string& path, std::string* bytes);
