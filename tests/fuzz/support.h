// What the fuzz targets share: a private folder as the current folder
// (removed when the target ends), the machine in its test state, and the
// input written there as a data file.
#pragma once
#include <cstddef>
#include <cstdint>

// Once per target run; later calls do nothing.
void FuzzInit();
// Copies a file of the built game folder into the current folder.
void FuzzGameFile(const char* name);
// Writes the input as the file `name` in the current folder.
void FuzzFile(const char* name, const uint8_t* data, size_t size);
// Stops the run (a crash libFuzzer records) when a file is still open or
// far memory is still taken beyond `farLive` blocks: a reader that gives
// back less than it took.
void FuzzAllGivenBack(int farLive = 0);
