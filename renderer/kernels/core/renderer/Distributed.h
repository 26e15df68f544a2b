#pragma once
// Distributed rendering: g_serverCount processes share one image, each
// rendering the 4-row blocks b with (b - g_serverID) mod g_serverCount = 0
// into consecutive blocks of its own frame. The host sets both globals
// (library defaults 0 and 1); a count below 1 is taken as 1, so a bad
// value cannot divide by zero.

#include <cstdint>

#include "core/Kernel.h"

extern "C" {
extern int g_serverID;
extern int g_serverCount;
}

ZELVIN_KERNEL_BEGIN

struct ServerRows {
  int32_t id;
  int32_t count; // at least 1
};

inline ServerRows currentServerRows() {
  const int32_t count = g_serverCount;
  return ServerRows{g_serverID, count >= 1 ? count : 1};
}

// Whether this server renders frame row y (y >= 0), and the row it writes
// it to: ((y / 4) / count) * 4 + y mod 4. The remainder of the block test
// takes the sign of the dividend. A lone server renders every row where it
// is, without the divisions per pixel.
inline bool serverRendersRow(const ServerRows& servers, int32_t y, int32_t& outputRow) {
  if (servers.count == 1) {
    outputRow = y;
    return true;
  }
  const int32_t block = y / 4;
  if ((block - servers.id) % servers.count != 0) return false;
  outputRow = (block / servers.count) * 4 + y % 4;
  return true;
}

ZELVIN_KERNEL_END
