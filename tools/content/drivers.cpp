// Content kind "drivers": the display and music driver files from a list
// (content/drivers/drivers.txt), one file a line: name, kind, id, number of
// entries, seed, and the body text.
#include <cstdio>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/drv.h"
#include "tools/writers/srcline.h"

namespace {
int BuildDrivers(const std::string& source, const std::string& outDir) {
  std::string list;
  if (!ReadBytesFile(source, &list)) {
    fprintf(stderr, "drivers: cannot read %s\n", source.c_str());
    return 1;
  }
  int made = 0;
  SrcText src(list, source, SrcComment::kLineStart);  // the body text is kept whole
  for (SrcLine l; NextSrcLine(src, &l);) {
    long id, entries, seed;
    if (l.size() < 5 || l[1].size() != 2 || !SrcInt(l[2], 0, 0xFFFF, &id) ||
        !SrcInt(l[3], 1, l[1] == "VD" ? 64 : 32, &entries) || !SrcInt(l[4], 0, 0xFFFFFFFFL, &seed)) {
      fprintf(stderr, "drivers: %sexpected name, kind, id, entries, seed, text\n", l.Where().c_str());
      return 1;
    }
    const std::string& name = l[0];
    DrvDesc desc;
    desc.kind = l[1];
    desc.id = static_cast<uint16_t>(id);
    desc.entries = static_cast<int>(entries);
    desc.seed = static_cast<unsigned>(seed);
    desc.body = l.Rest(5) + '\0';
    std::string bytes = DrvFileBytes(desc);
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
  return made ? 0 : 1;
}
}  // namespace

CONTENT_KIND("drivers", BuildDrivers);
