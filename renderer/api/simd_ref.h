#pragma once
// One counted reference to a kernel object, through the kernels' exported
// reference functions.

#include "core/RefCountExports.h"

#include <cstddef>
#include <utility>

namespace zelvin {

class SimdRef {
public:
  SimdRef() = default;
  SimdRef(std::nullptr_t) {}
  // Takes a reference to `object` (a new kernel object has count 0, so the
  // first SimdRef becomes its first keeper).
  explicit SimdRef(void* object) : ptr_(object) { RefCount__incref(ptr_); }
  SimdRef(const SimdRef& other) : SimdRef(other.ptr_) {}
  SimdRef(SimdRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~SimdRef() { reset(); }

  SimdRef& operator=(SimdRef other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  void reset() {
    if (ptr_) RefCount__decref(std::exchange(ptr_, nullptr));
  }

  void* ptr() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const SimdRef& other) const { return ptr_ == other.ptr_; }
  bool operator!=(const SimdRef& other) const { return ptr_ != other.ptr_; }

private:
  void* ptr_ = nullptr;
};

} // namespace zelvin
