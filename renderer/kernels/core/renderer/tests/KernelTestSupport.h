#pragma once
// Helpers of the frame-loop tests (compiled once per instruction set).

#include <gtest/gtest.h>

#include "core/RefCount.h"
#include "core/RefCountExports.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace testing_frame {

// One counted reference to a kernel object, released at scope end.
template <class T>
class Owned {
 public:
  explicit Owned(void* object) : object_(static_cast<T*>(object)) { RefCount__incref(object_); }
  ~Owned() { RefCount__decref(object_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_;
};

inline int32_t countOf(const void* object) { return static_cast<const RefCount*>(object)->count; }

}  // namespace testing_frame
ZELVIN_KERNEL_END
