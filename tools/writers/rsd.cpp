/*
 * Puts the head from QzHeadBytes before the content; the file writer takes the same path with the
 * default kind and id.
 */
#include "tools/writers/rsd.h"

#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"

std::string RsdFileBytes(uint16_t value, const std::string& content, const char* kind, uint16_t id) {
  return QzHeadBytes(kind, id, value) + content;
}

bool WriteRsdFile(const std::string& path, uint16_t value, const std::string& content) {
  return WriteBytesFile(path, RsdFileBytes(value, content));
}
