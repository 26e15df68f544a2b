#pragma once
// The temporary vertex and triangle arrays that the host-side shapes hand
// to TriangleMesh__new, which copies them.

#include "api/math.h"
#include "sys/alloc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace zelvin {

template <typename T, int N>
class ShapeArray {
public:
  explicit ShapeArray(size_t count) : count_(count) {
    if (count != 0 && count > SIZE_MAX / (N * sizeof(T))) throw std::runtime_error("memory allocation failed");
    data_.reset(static_cast<T*>(alignedMalloc(count * N * sizeof(T), 64)));
  }
  T* operator[](size_t i) { return data_.get() + i * N; }
  const T* data() const { return data_.get(); }
  size_t count() const { return count_; }

private:
  struct Free {
    void operator()(T* p) const { alignedFree(p); }
  };
  size_t count_;
  std::unique_ptr<T, Free> data_;
};

typedef ShapeArray<float, 4> Vec3faArray; // x, y, z and a fourth float that is not read
typedef ShapeArray<float, 2> Vec2fArray;
typedef ShapeArray<int32_t, 4> TriangleArray; // three vertex indices and a 0

// The fourth float repeats z, as the mesh copies have it.
inline void put(float* out, float x, float y, float z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = z;
}
inline void put(float* out, const Vector3f& v) { put(out, v.x, v.y, v.z); }
inline void put(int32_t* out, int32_t a, int32_t b, int32_t c) {
  out[0] = a;
  out[1] = b;
  out[2] = c;
  out[3] = 0;
}

} // namespace zelvin
