#pragma once
// The pixel orders of an 8 x 8 tile: 16 groups of 4 lanes, every pixel
// once. The MIS order (also the fast path tracer's and the VPL
// integrator's) scatters each group and gives it one of 3 sample classes;
// the path tracer's order walks 4 x 4 blocks in 2-spaced groups and the
// element tracer's 2 x 2 quads row by row, both drawing their classes
// from a generator seeded per tile.

#include <cstdint>

#include "core/Kernel.h"

ZELVIN_KERNEL_BEGIN

struct TileGroup {
  uint8_t x[4], y[4];
  uint8_t sampleClass;
};

constexpr TileGroup kMisTileGroups[16] = {
    {{0, 1, 0, 1}, {0, 0, 1, 2}, 0}, {{3, 4, 5, 5}, {1, 0, 1, 2}, 0}, {{6, 7, 7, 6}, {0, 1, 2, 3}, 0},
    {{0, 2, 2, 3}, {3, 2, 3, 3}, 0}, {{0, 0, 1, 1}, {5, 6, 6, 7}, 0}, {{2, 4, 4, 3}, {5, 4, 5, 6}, 0},
    {{6, 7, 6, 7}, {4, 4, 5, 6}, 0}, {{3, 4, 5, 6}, {7, 7, 6, 7}, 0}, {{2, 1, 0, 3}, {0, 1, 2, 2}, 1},
    {{4, 6, 4, 7}, {1, 1, 3, 3}, 1}, {{1, 2, 3, 2}, {3, 4, 4, 6}, 1}, {{4, 5, 7, 7}, {6, 5, 5, 7}, 1},
    {{3, 5, 7, 2}, {0, 0, 0, 1}, 2}, {{4, 6, 5, 5}, {2, 2, 3, 4}, 2}, {{0, 1, 1, 0}, {4, 4, 5, 7}, 2},
    {{3, 2, 5, 6}, {5, 7, 7, 6}, 2},
};

// Group g of the path tracer's order: block (g / 4) at (0, 0), (4, 0),
// (0, 4), (4, 4); sub-offset (g mod 4) at (0, 0), (1, 0), (0, 1), (1, 1);
// lanes 2 apart.
inline TileGroup pathTileGroup(int g) {
  const uint8_t bx = uint8_t(4 * ((g >> 2) & 1)), by = uint8_t(4 * (g >> 3));
  const uint8_t sx = uint8_t(bx + (g & 1)), sy = uint8_t(by + ((g >> 1) & 1));
  return TileGroup{{sx, uint8_t(sx + 2), sx, uint8_t(sx + 2)}, {sy, sy, uint8_t(sy + 2), uint8_t(sy + 2)}, 0};
}

// The 2 x 2 quad at (x, y) of the element tracer's order: lanes row by row.
inline TileGroup quadTileGroup(int x, int y) {
  const uint8_t x0 = uint8_t(x), x1 = uint8_t(x + 1), y0 = uint8_t(y), y1 = uint8_t(y + 1);
  return TileGroup{{x0, x1, x0, x1}, {y0, y0, y1, y1}, 0};
}

// The seed of a tile's class generator (32-bit wrap-around); the
// generator takes it as it would the unmasked sum.
inline int32_t tileSeed(uint32_t column, uint32_t row, int32_t serverID) {
  const uint32_t s = 917u * column + 81551u * row + 3433u * uint32_t(serverID);
  return s == 0 ? 1 : int32_t(s & 0x7fffffffu);
}

ZELVIN_KERNEL_END
