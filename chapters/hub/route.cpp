/*
 * Searches a HubTable row by row; the first match wins, and results point into the table, which
 * must outlive them.
 */
#include "chapters/hub/route.h"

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
