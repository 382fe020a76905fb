/*
 * Reads the hub's text table line by line into places and routes. Each row is checked for shape,
 * number ranges and duplicates as it is read, and the first bad one ends the parse. What needs the
 * whole table, that each route leads to a named place, is checked after the last line. A false
 * return can leave *out partly filled.
 */
#include "tools/writers/hubsrc.h"

#include "chapters/programs.h"
#include "tools/writers/srcline.h"

namespace {

// The letters of the programs the hub may start: the battle and story
// chapters, VUNK among them. VUNO and VUNQ are started by the ending chain
// itself, never by the hub.
bool HubLetter(char c) {
  const ChainProgram* p = ChainProgramOf(c);
  return p && HubStarts(*p);
}

}  // namespace

bool ParseHubTable(const std::string& text, HubTable* out, std::string* err, const std::string& file) {
  *out = HubTable{};
  SrcText src(text, file);
  SrcLine w;
  while (NextSrcLine(src, &w)) {
    auto fail = [&](const std::string& what) { return SrcFail(w, what, err); };
    if (w[0] == "place") {
      HubPlace p;
      if (w.size() < 3 || !SrcInt(w[1], 0, 124, &p.location))
        return fail("a place is 'place <Location> <name>' with a Location 0 to 124");
      p.name = w.Join(2);
      for (const HubPlace& q : out->places)
        if (q.location == p.location) return fail("place " + w[1] + " is named twice");
      out->places.push_back(p);
    } else if (w[0] == "route") {
      HubRoute r;
      // Five words, or seven when the line ends in 'story <n>'.
      const bool shape = w.size() == 5 || (w.size() == 7 && w[5] == "story");
      if (!shape || !SrcInt(w[1], 0, 124, &r.location) || !SrcInt(w[2], 0, 32767, &r.story) ||
          !SrcInt(w[3], 0, 124, &r.place) || w[4].size() != 1 ||
          (w.size() == 7 && !SrcInt(w[6], 0, 32767, &r.newStory)))
        return fail("a route is 'route <Location> <Story> <place> <letter> [story <n>]'");
      r.letter = w[4][0];
      if (!HubLetter(r.letter)) return fail("letter " + w[4] + " names no program the hub starts");
      // Location and Story together are the key: 12/300 and 12/301 may both stand, a second 12/300
      // may not.
      for (const HubRoute& q : out->routes)
        if (q.location == r.location && q.story == r.story) return fail("a second row for " + w[1] + "/" + w[2]);
      out->routes.push_back(r);
    } else {
      return fail("unknown row '" + w[0] + "'");
    }
  }
  // Waiting until here lets a route stand above the place line it needs. The lookup is for
  // r.place, not r.location.
  for (const HubRoute& r : out->routes) {
    bool named = false;
    for (const HubPlace& p : out->places) named = named || p.location == r.place;
    if (!named) {
      if (err) *err = file + ": place " + std::to_string(r.place) + " has no name line";
      return false;
    }
  }
  return true;
}
