// BASE.bin, the hub between the chapter programs: it takes the state a
// program handed back, routes it by the table of content/road/hub.txt, shows
// one short screen saying where the hero goes and starts the program that
// plays that place.
#pragma once
#include <cstdint>

#include "chapters/hub/route.h"

// Applies a route to the state in memory: Location and Site, LeftFlag -1,
// EntryIdx 0, Hp := MaxHp, the story step when the row has one, NextProg
// the program's number (its letter - 0x40).
void ApplyHubRoute(const HubRoute& r);

// The hub's script, run by the ending kind of main: refuses a state the
// table does not know (a message, exit code 1, nothing started), else
// routes, shows the screen and hands over.
int16_t RunHub();
