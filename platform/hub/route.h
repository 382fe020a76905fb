// The hub's routing table: for each (Location, Story) it is handed, the
// place the hero goes, the program that plays it and the story step the hub
// takes itself. Read from the table text of content/road/hub.txt, which the
// build puts into the program.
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

// Parses the table text. False, with the line and what is wrong in *err,
// for a row that does not read, a letter that names none of the chain's
// programs, a place without its name line, or two rows for one state.
bool ParseHubTable(const char* text, HubTable* out, std::string* err);

// The row for (location, story), or nullptr when the table has none.
const HubRoute* FindHubRoute(const HubTable& t, int16_t location, int16_t story);
// The place's name, or nullptr.
const char* HubPlaceName(const HubTable& t, int16_t location);

// The table the program was built with.
extern const char* const kHubTableText;
