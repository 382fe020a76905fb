// The library's own file kinds (picture banks, palettes, .RSD files) behind
// the common 16-byte QzHead, and small utilities: far reads and writes,
// date and time texts, the file-time setter and a drive check.
#pragma once
#include <cstdint>

// A two-letter kind as the header's word holds it ("IM" -> 'I' | 'M' << 8).
constexpr uint16_t QzKind(const char k[3]) {
  return static_cast<uint16_t>(static_cast<uint8_t>(k[0]) | static_cast<uint8_t>(k[1]) << 8);
}

int16_t ChkQzHead(int16_t fd, uint16_t kind, uint16_t id);
int16_t OpenQzPic(const char* name);
int16_t OpenRsd(const char* name);
int16_t CreateRsd(const char* name, uint16_t value);
uint8_t* LoadCpl(const char* name, uint8_t* buffer, uint16_t n);
void ReadFar(int16_t fd, void* destination, int32_t count);
void WriteFar(int16_t fd, const void* source, int32_t count);
void DateStr(char* buffer);  // at least 16 bytes
void TimeStr(char* buffer);  // at least 16 bytes
void SetFTime(int16_t fd, uint16_t time, uint16_t date);
int16_t DiskReady(int16_t drive);

// The opener's name: at most 59 characters of name, then ext when the name
// holds no '.'; out holds 64 bytes.
void QzFileName(const char* name, const char* ext, char out[64]);

void ResetLibFileForTest();
