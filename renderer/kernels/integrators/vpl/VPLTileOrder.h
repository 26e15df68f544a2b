#pragma once
// The order in which a tile of 8 x 8 pixels visits its pixels: 16 groups
// of 4 lanes, each with the class of sample sets its pixels use.

#include <cstdint>

#include "core/Kernel.h"

ZELVIN_KERNEL_BEGIN

constexpr int32_t kVplTileSize = 8;
constexpr int32_t kVplTileGroups = 16;

struct VplTileGroup {
  int8_t x[4], y[4];
  int8_t sampleClass;
};

constexpr VplTileGroup kVplTileOrder[kVplTileGroups] = {
    {{0, 1, 0, 1}, {0, 0, 1, 2}, 0}, {{3, 4, 5, 5}, {1, 0, 1, 2}, 0}, {{6, 7, 7, 6}, {0, 1, 2, 3}, 0},
    {{0, 2, 2, 3}, {3, 2, 3, 3}, 0}, {{0, 0, 1, 1}, {5, 6, 6, 7}, 0}, {{2, 4, 4, 3}, {5, 4, 5, 6}, 0},
    {{6, 7, 6, 7}, {4, 4, 5, 6}, 0}, {{3, 4, 5, 6}, {7, 7, 6, 7}, 0}, {{2, 1, 0, 3}, {0, 1, 2, 2}, 1},
    {{4, 6, 4, 7}, {1, 1, 3, 3}, 1}, {{1, 2, 3, 2}, {3, 4, 4, 6}, 1}, {{4, 5, 7, 7}, {6, 5, 5, 7}, 1},
    {{3, 5, 7, 2}, {0, 0, 0, 1}, 2}, {{4, 6, 5, 5}, {2, 2, 3, 4}, 2}, {{0, 1, 1, 0}, {4, 4, 5, 7}, 2},
    {{3, 2, 5, 6}, {5, 7, 7, 6}, 2},
};

ZELVIN_KERNEL_END
