#pragma once
// Test helper: one counted reference to a kernel object, released at scope
// end (compiled once per instruction set, like the kernels it holds).

#include <cstdint>

#include "core/RefCount.h"
#include "core/RefCountExports.h"

ZELVIN_KERNEL_BEGIN
namespace testing_kernels {

template <class T>
class Owned {
public:
  explicit Owned(void* object) : object_(static_cast<T*>(object)) { RefCount__incref(object_); }
  ~Owned() { RefCount__decref(object_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return object_; }
  T* get() const { return object_; }
  // The same object seen through its base record (e.g. a Camera).
  template <class Base>
  Base* as() const {
    return reinterpret_cast<Base*>(object_);
  }

private:
  T* object_;
};

inline int32_t countOf(const void* object) { return static_cast<const RefCount*>(object)->count; }

} // namespace testing_kernels
ZELVIN_KERNEL_END
