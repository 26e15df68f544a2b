#pragma once
// Portable float maps (RGB, little-endian, rows bottom to top): the demo's
// exact image dump.

#include <string>
#include <vector>

namespace pfm {

// rgb holds height rows of width pixels, top row first.
void write(const std::string& path, const std::vector<float>& rgb, int width, int height);
// Throws on a file that is not a little-endian RGB map.
std::vector<float> read(const std::string& path, int& width, int& height);

} // namespace pfm
