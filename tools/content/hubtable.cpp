// Content kind "hubtable": the hub's routing table (content/road/hub.txt,
// UTF-8) as the C++ source of BuiltHubTable(), its rows as data, each
// place's line in the game's byte text (every character that is not ASCII
// as its two Big5 bytes), so the hub draws its lines with the game's
// Chinese font and reads no text at run time. The bytes go in as escapes:
// the source file stays plain ASCII whatever the lines hold.
#include <cstdio>
#include <string>

#include "tools/content/contentc.h"
#include "tools/writers/big5.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/hubsrc.h"

namespace {

// A C++ string literal of the bytes.
std::string Literal(const std::string& bytes) {
  std::string s = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      s += static_cast<char>(c);
    } else {
      char esc[8];
      snprintf(esc, sizeof esc, "\\%03o", c);  // octal: never runs on into the next character
      s += esc;
    }
  }
  return s + "\"";
}

int BuildHubTable(const std::string& source, const std::string& outDir) {
  std::string text, err;
  HubTable table;
  if (!ReadBytesFile(source, &text)) {
    fprintf(stderr, "hubtable: cannot read %s\n", source.c_str());
    return 1;
  }
  if (!ParseHubTable(text, &table, &err, source)) {
    fprintf(stderr, "hubtable: %s\n", err.c_str());
    return 1;
  }
  std::string cpp =
      "// Made by the build from content/road/hub.txt.\n"
      "#include \"chapters/hub/route.h\"\n\n"
      "const HubTable& BuiltHubTable() {\n"
      "  static const HubTable table = {\n"
      "      {\n"
      "          // Location, Story, place, program letter, Story set (-1: kept)\n";
  for (const HubRoute& r : table.routes)
    cpp += "          {" + std::to_string(r.location) + ", " + std::to_string(r.story) + ", " +
           std::to_string(r.place) + ", '" + r.letter + "', " + std::to_string(r.newStory) + "},\n";
  cpp +=
      "      },\n"
      "      {\n"
      "          // Location, the line shown on the way there\n";
  for (const HubPlace& p : table.places) {
    std::string big5;
    char32_t bad = 0;
    if (!Utf8ToBig5(p.name, &big5, &bad)) {
      fprintf(stderr, "hubtable: %s: place %d: U+%04X has no Big5 code the game's font can draw\n", source.c_str(),
              p.location, static_cast<unsigned>(bad));
      return 1;
    }
    cpp += "          {" + std::to_string(p.location) + ", " + Literal(big5) + "},\n";
  }
  cpp +=
      "      }};\n"
      "  return table;\n"
      "}\n";
  const std::string out = outDir + "/hubtable.cpp";
  if (!WriteBytesFile(out, cpp)) {
    fprintf(stderr, "hubtable: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

CONTENT_KIND("hubtable", BuildHubTable);
