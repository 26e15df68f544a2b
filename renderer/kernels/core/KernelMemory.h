#pragma once
// Memory of kernel records and of the arrays they own: 16-byte aligned, so
// that 4-lane fields load and store aligned, and zero-filled, so that no
// field starts out undefined. Compiled once, outside the two kernel builds.

#include <cstddef>
#include <new>

namespace zelvin {

// Null when the memory is not available.
void* kernelAlloc(std::size_t bytes);
// Accepts null.
void kernelFree(void* memory);

// For memory a kernel cannot go on without: raises std::bad_alloc instead
// of returning null, so that no kernel writes through a failed allocation.
// The device turns it into the refusal of the host call that asked.
void* kernelAllocOrThrow(std::size_t bytes);

// `count` zero-filled elements; a count whose bytes overflow fails as an
// allocation does.
template <class T>
T* kernelArray(std::size_t count) {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, sizeof(T), &bytes)) throw std::bad_alloc();
  return static_cast<T*>(kernelAllocOrThrow(bytes));
}

// A kernelArray freed when it goes out of scope unless released: a block
// taken before a later allocation fails does not leak.
template <class T>
class KernelArray {
public:
  explicit KernelArray(std::size_t count) : data_(kernelArray<T>(count)) {}
  ~KernelArray() { kernelFree(data_); }
  KernelArray(const KernelArray&) = delete;
  KernelArray& operator=(const KernelArray&) = delete;
  T* get() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  T* release() {
    T* data = data_;
    data_ = nullptr;
    return data;
  }

private:
  T* data_;
};

} // namespace zelvin
