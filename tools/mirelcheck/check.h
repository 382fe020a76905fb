// mirel-check: every file of a game folder read with the programs' own
// readers, and what a program would refuse or trip over named per file and
// record.
#pragma once
#include <string>
#include <vector>

// Checks the game folder that is the current folder; each fault one line
// "FILE: what" (with the record where there is one). Nothing is created or
// written. The number of faults.
int CheckGameFolder(std::vector<std::string>* faults);
