// Our native drivers behind the driver files' entry tables. A driver file
// holds a header (kind and id) and an entry list; the code its entries would
// have held on the original machine is ours, written in C++. When the library
// builds an entry table from a loaded image, entry k binds the native routine
// of that driver for entry k: calling the entry calls fn(k, args, nargs).
#pragma once
#include <cstdint>

// Arguments and results are machine words: numbers, or pointers cast to
// intptr_t.
typedef intptr_t (*NativeEntryFn)(int entry, const intptr_t* args, int nargs);

// kind is the two-letter driver kind of the header ("VD" display, "MD"
// music); id the header's id word. nullptr when we have no such driver.
NativeEntryFn FindNativeDriver(const char kind[2], uint16_t id);
