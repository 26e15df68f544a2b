/*
 * Stores float images as a short text header followed by the raw bytes of the floats, so a value
 * read back has the very bits that were written. Both directions walk the rows from the last to
 * the first, which turns the file's bottom-up order into the top-first order used in memory.
 */
#include "pfm.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pfm {

void write(const std::string& path, const std::vector<float>& rgb, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "PF\n" << width << " " << height << "\n-1.0\n";
  const size_t row = size_t(width) * 3;
  for (int y = height - 1; y >= 0; --y)
    out.write(reinterpret_cast<const char*>(rgb.data() + size_t(y) * row), std::streamsize(row * sizeof(float)));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<float> read(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  float scale = 0;
  in >> magic >> width >> height >> scale;
  // Takes the single whitespace byte that ends the header; the pixel bytes start right behind it.
  in.get();
  // The size is checked before it is used to allocate the buffer.
  if (!in || magic != "PF" || scale >= 0 || width <= 0 || height <= 0 || width > 65536 || height > 65536)
    throw std::runtime_error(path + ": not a little-endian RGB float map");
  const size_t row = size_t(width) * 3;
  std::vector<float> rgb(row * size_t(height));
  for (int y = height - 1; y >= 0; --y)
    in.read(reinterpret_cast<char*>(rgb.data() + size_t(y) * row), std::streamsize(row * sizeof(float)));
  if (!in) throw std::runtime_error(path + ": truncated");
  return rgb;
}

} // namespace pfm
