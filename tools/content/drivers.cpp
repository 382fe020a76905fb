// Content kind "drivers": the display and music driver files from a list
// (content/drivers/drivers.txt), one file a line: name, kind, id, number of
// entries, seed, and the body text.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/drv.h"

namespace {
// Writes one file for each list line as it goes, so files made before a bad line stay in outDir.
int BuildDrivers(const std::string& source, const std::string& outDir) {
  std::ifstream in(source);
  if (!in) {
    fprintf(stderr, "drivers: cannot read %s\n", source.c_str());
    return 1;
  }
  std::string line;
  int lineNo = 0, made = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string name, kind, id, text;
    int entries = 0;
    unsigned seed = 0;
    // The kind must be two characters long, and it sets the limit on entries: 64 for VD, 32 for
    // the others.
    if (!(ls >> name >> kind >> id >> entries >> seed) || kind.size() != 2 || entries < 1 ||
        entries > (kind == "VD" ? 64 : 32)) {
      fprintf(stderr, "drivers: %s:%d: expected name, kind, id, entries, seed, text\n",
              source.c_str(), lineNo);
      return 1;
    }
    // Skips the blanks after the seed and takes the rest of the line, spaces included. A line
    // without text is accepted with an empty body.
    std::getline(ls >> std::ws, text);
    DrvDesc desc;
    desc.kind = kind;
    // Base 0 reads the prefix: 0x10 is 16, 010 is 8.
    desc.id = static_cast<uint16_t>(strtoul(id.c_str(), nullptr, 0));
    desc.entries = entries;
    desc.seed = seed;
    desc.body = text + '\0';
    std::string bytes = DrvFileBytes(desc);
    // The first 256 bytes do not count towards the limit.
    if (bytes.size() - 256 > 10240) {
      fprintf(stderr, "drivers: %s: image too large\n", name.c_str());
      return 1;
    }
    if (!WriteDrvFile(outDir + "/" + name, desc)) {
      fprintf(stderr, "drivers: cannot write %s/%s\n", outDir.c_str(), name.c_str());
      return 1;
    }
    ++made;
  }
  // A list that yields no driver is a failure too.
  return made ? 0 : 1;
}
}  // namespace

CONTENT_KIND("drivers", BuildDrivers);
