// Content kind "hubtable": the hub's routing table (content/road/hub.txt,
// UTF-8) as the C++ source of kHubTableText in the game's byte text, every
// character that is not ASCII as its two Big5 bytes, so the hub draws its
// lines with the game's Chinese font. The bytes go in as escapes: the
// source file stays plain ASCII whatever the text holds.
#include <cstdio>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/big5.h"
#include "tools/writers/bytesfile.h"

namespace {

int BuildHubTable(const std::string& source, const std::string& outDir) {
  std::string text;
  if (!ReadBytesFile(source, &text)) {
    fprintf(stderr, "hubtable: cannot read %s\n", source.c_str());
    return 1;
  }
  std::string bytes;
  char32_t bad = 0;
  if (!Utf8ToBig5(text, &bytes, &bad)) {
    fprintf(stderr, "hubtable: %s: U+%04X has no Big5 code the game's font can draw\n", source.c_str(),
            static_cast<unsigned>(bad));
    return 1;
  }
  std::string cpp =
      "// Made by the build from content/road/hub.txt.\n"
      "#include \"platform/hub/route.h\"\n\n"
      "const char* const kHubTableText =\n    \"";
  for (unsigned char c : bytes) {
    if (c == '\n') {
      cpp += "\\n\"\n    \"";
    } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      cpp += static_cast<char>(c);
    } else {
      char esc[8];
      snprintf(esc, sizeof esc, "\\%03o", c);  // octal: never runs on into the next character
      cpp += esc;
    }
  }
  cpp += "\";\n";
  const std::string out = outDir + "/hubtable.cpp";
  if (!WriteBytesFile(out, cpp)) {
    fprintf(stderr, "hubtable: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("hubtable", BuildHubTable);
