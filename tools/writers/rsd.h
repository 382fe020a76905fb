// Writer of .RSD files: a QzHead of kind "RS" id 128 whose word at 12 is the
// value given at creation, then whatever content follows.
#pragma once
#include <cstdint>
#include <string>

std::string RsdFileBytes(uint16_t value, const std::string& content = "", const char* kind = "RS", uint16_t id = 128);
bool WriteRsdFile(const std::string& path, uint16_t value, const std::string& content = "");
