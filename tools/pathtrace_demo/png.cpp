/*
 * Turns linear float colours into display bytes and hands them to the library's image writer, then
 * checks that a file has appeared.
 */
#include "png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "image/image.h"

namespace png {

namespace {

uint8_t display(float v) {
  // With this argument order a NaN compares false and becomes 0.
  const float c = std::min(1.0f, std::max(0.0f, v));
  // For example, 0.5 becomes 0.73, then 186.
  return uint8_t(std::lround(std::pow(c, 1.0f / 2.2f) * 255.0f));
}

} // namespace

void writeDisplay(const std::string& path, const std::vector<float>& rgb, int width, int height) {
  std::vector<uint8_t> bytes(rgb.size());
  std::transform(rgb.begin(), rgb.end(), bytes.begin(), display);
  zelvin::Ref<zelvin::Image> image(
      new zelvin::Image3c(width, height, reinterpret_cast<zelvin::Col3uc*>(bytes.data()), true, path));
  // An old file of this name would satisfy the check below even if storing failed.
  std::remove(path.c_str());
  zelvin::storeImage(image, zelvin::FileName(path));
  if (!std::ifstream(path).good()) throw std::runtime_error("cannot write " + path);
}

} // namespace png
