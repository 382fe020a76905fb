// The hub's routing table: for each (Location, Story) it is handed, the
// place the hero goes, the program that plays it and the story step the hub
// takes itself. The build makes it from content/road/hub.txt and puts it
// into the program as rows (tools/writers/hubsrc.h reads the text).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HubRoute {
  int16_t location = 0, story = 0;  // the state handed to the hub
  int16_t place = 0;                // the new Location and Site
  char letter = 0;                  // the program: VUN<letter>.bin
  int16_t newStory = -1;            // the Story set, -1 to keep it
};

struct HubPlace {
  int16_t location = 0;
  std::string name;
};

struct HubTable {
  std::vector<HubRoute> routes;
  std::vector<HubPlace> places;
};

// The row for (location, story), or nullptr when the table has none.
const HubRoute* FindHubRoute(const HubTable& t, int16_t location, int16_t story);
// The place's name, or nullptr.
const char* HubPlaceName(const HubTable& t, int16_t location);

// The table the program was built with, its place lines in the game's
// Big5 text.
const HubTable& BuiltHubTable();
