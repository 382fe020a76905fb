// The project's file writers, for the tests of the library, engine and
// chapter folders: they reach tools/ only through this support.
#pragma once
#include "tools/writers/big5.h"
#include "tools/writers/bytesfile.h"
#include "tools/writers/cpl.h"
#include "tools/writers/dlg.h"
#include "tools/writers/dra.h"
#include "tools/writers/drv.h"
#include "tools/writers/fon.h"
#include "tools/writers/keyed.h"
#include "tools/writers/mus.h"
#include "tools/writers/pic.h"
#include "tools/writers/picbank.h"
#include "tools/writers/rle.h"
#include "tools/writers/rsd.h"
#include "tools/writers/stg.h"
#include "tools/writers/tilebank.h"
