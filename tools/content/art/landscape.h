// Drawn landscapes, shared by the scene and site art.
#pragma once
#include <cstdint>

#include "tools/content/canvas.h"

// A landscape of w x h, varied by seed: sky, sun or moon, two hill ranges,
// trees and a house; night scenes for some seeds.
Canvas Landscape(int w, int h, uint32_t seed, bool water);
