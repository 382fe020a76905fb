// The readable table of the hub's routing (content/road/hub.txt): for each
// (Location, Story) the hub is handed, the place the hero goes, the program
// that plays it and the story step the hub takes itself; and for each place
// the line shown on the way there. The file's own comment tells the lines.
// The content compiler reads it for the road check and builds it into
// BASE.bin as rows (the "hubtable" kind), so the hub reads no text.
#pragma once
#include <string>

#include "chapters/hub/route.h"

// Parses the table text (names kept as written). False, with the file, the
// line and what is wrong in *err, for a row that does not read, a letter
// that names none of the programs the hub starts, a place without its name
// line, or two rows for one state.
bool ParseHubTable(const std::string& text, HubTable* out, std::string* err, const std::string& file = "hub.txt");
