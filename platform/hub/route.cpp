/*
 * Turns the routing text into two lists and answers lookups by scanning them from the front.
 * ParseHubTable checks each row as it reads it, calling both finders on the half-filled table to
 * reject duplicates. Whether a route's place has a name is checked only after the last line, so
 * place and route rows may come in any order.
 */
#include "platform/hub/route.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The letters of the programs the hub may start: the battle chapters A to
// I, the story chapters J, L, M, N, P, R and VUNK. VUNO and VUNQ are
// started by the ending chain itself, never by the hub.
bool HubLetter(char c) { return (c >= 'A' && c <= 'N') || c == 'P' || c == 'R'; }

// Writes *out only on success. The cast is unchecked, so lo and hi must lie within int16_t.
bool ReadNumber(const std::string& word, int lo, int hi, int16_t* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = strtol(word.c_str(), &end, 10);
  // errno catches a value too big for long, *end trailing characters as in "9x".
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int16_t>(v);
  return true;
}

bool Fail(std::string* err, int line, const std::string& what) {
  if (err) *err = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

// After a failure *out still holds the rows accepted before it.
bool ParseHubTable(const char* text, HubTable* out, std::string* err) {
  if (!text || !out) return Fail(err, 0, "no table");
  *out = HubTable{};
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ws(line);
    std::vector<std::string> w;
    for (std::string s; ws >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w[0] == "place") {
      HubPlace p;
      if (w.size() < 3 || !ReadNumber(w[1], 0, 124, &p.location))
        return Fail(err, n, "a place is 'place <Location> <name>' with a Location 0 to 124");
      for (size_t i = 2; i < w.size(); ++i) p.name += (i > 2 ? " " : "") + w[i];
      if (HubPlaceName(*out, p.location)) return Fail(err, n, "place " + w[1] + " is named twice");
      out->places.push_back(p);
    } else if (w[0] == "route") {
      HubRoute r;
      // "route 108 33 110 E story 34" has seven words and sets newStory to 34; with five, newStory
      // stays -1.
      const bool shape = w.size() == 5 || (w.size() == 7 && w[5] == "story");
      if (!shape || !ReadNumber(w[1], 0, 124, &r.location) || !ReadNumber(w[2], 0, 32767, &r.story) ||
          !ReadNumber(w[3], 0, 124, &r.place) || w[4].size() != 1 ||
          (w.size() == 7 && !ReadNumber(w[6], 0, 32767, &r.newStory)))
        return Fail(err, n, "a route is 'route <Location> <Story> <place> <letter> [story <n>]'");
      r.letter = w[4][0];
      if (!HubLetter(r.letter)) return Fail(err, n, "letter " + w[4] + " names no program the hub starts");
      if (FindHubRoute(*out, r.location, r.story))
        return Fail(err, n, "a second row for " + w[1] + "/" + w[2]);
      out->routes.push_back(r);
    } else {
      return Fail(err, n, "unknown row '" + w[0] + "'");
    }
  }
  for (const HubRoute& r : out->routes)
    if (!HubPlaceName(*out, r.place))
      return Fail(err, 0, "place " + std::to_string(r.place) + " has no name line");
  return true;
}

// The result points into t.routes, so it dies when the table is changed or destroyed.
const HubRoute* FindHubRoute(const HubTable& t, int16_t location, int16_t story) {
  for (const HubRoute& r : t.routes)
    if (r.location == location && r.story == story) return &r;
  return nullptr;
}

const char* HubPlaceName(const HubTable& t, int16_t location) {
  for (const HubPlace& p : t.places)
    if (p.location == location) return p.name.c_str();
  return nullptr;
}
