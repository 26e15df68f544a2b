#pragma once
// The demos' picture of a float image: clamped to [0, 1], gamma 2.2, 8 bits.

#include <string>
#include <vector>

namespace png {

// rgb holds height rows of width pixels, top row first; throws when the
// file cannot be written.
void writeDisplay(const std::string& path, const std::vector<float>& rgb, int width, int height);

} // namespace png
