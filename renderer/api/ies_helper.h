#pragma once
// The photometric profile that the host builds for an IES point light.

#include "sys/ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvin {

template <typename T>
struct Array2D {
  size_t rows = 0, cols = 0;
  std::vector<std::vector<T>> data; // one vector per row

  Array2D() = default;
  Array2D(size_t rows, size_t cols) : rows(rows), cols(cols), data(rows, std::vector<T>(cols)) {}

  // rows x cols values, row i at offset i * cols; a short row leaves its
  // tail at zero.
  std::vector<T> convertTo1D() const {
    std::vector<T> flat(rows * cols, T());
    for (size_t i = 0; i < rows && i < data.size(); ++i)
      for (size_t j = 0; j < cols && j < data[i].size(); ++j) flat[i * cols + j] = data[i][j];
    return flat;
  }
};

class IESHelper : public RefCount {
public:
  static constexpr size_t kWidth = 1024, kHeight = 512;

  std::vector<float> intensity; // kWidth x kHeight values, row after row
  Array2D<float> weights;       // sampling weights, kWidth x kHeight values in all
  float value1 = 0, value2 = 0; // the two numbers the kernel helper keeps
};

} // namespace zelvin
