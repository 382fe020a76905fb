#include "tools/writers/rsd.h"

#include <fstream>

#include "tools/writers/drv.h"

std::string RsdFileBytes(uint16_t value, const std::string& content, const char* kind,
                         uint16_t id) {
  return QzHeadBytes(kind, id, value) + content;
}

bool WriteRsdFile(const std::string& path, uint16_t value, const std::string& content) {
  std::string bytes = RsdFileBytes(value, content);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
