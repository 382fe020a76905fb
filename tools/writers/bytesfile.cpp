/*
 * Moves whole files between disk and memory in binary mode, with one writer and one reader behind
 * the vector and string overloads.
 */
#include "tools/writers/bytesfile.h"

#include <cstdio>

namespace {
bool WriteAll(const std::string& path, const void* data, size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty buffer may have a null data pointer, so fwrite is skipped for it.
  const bool ok = n == 0 || fwrite(data, 1, n, f) == n;
  // The close comes first so that it runs even after a failed write; it also reports errors from
  // flushing buffered bytes.
  return fclose(f) == 0 && ok;
}

template <typename Buffer>
bool ReadAll(const std::string& path, Buffer* bytes) {
  bytes->clear();
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  const bool ok = !ferror(f);
  fclose(f);
  if (!ok) bytes->clear();
  return ok;
}
}  // namespace

bool WriteBytesFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteAll(path, bytes.data(), bytes.size());
}
bool WriteBytesFile(const std::string& path, const std::string& bytes) {
  return WriteAll(path, bytes.data(), bytes.size());
}
bool ReadBytesFile(const std::string& path, std::vector<uint8_t>* bytes) { return ReadAll(path, bytes); }
bool ReadBytesFile(const std::string& path, std::string* bytes) { return ReadAll(path, bytes); }
