#pragma once
// Data buffers handed in by the host and the array views over them.

#include "sys/ref.h"

#include <cstddef>
#include <cstdint>

namespace zelvin {

// A counted byte buffer: either the library's own 64-byte-aligned copy, or
// a view of the caller's memory that the library never frees.
class Data : public RefCount {
public:
  // Copies `bytes` bytes of `source` into library memory.
  static Ref<Data> copy(const void* source, size_t bytes);
  // Allocates `bytes` bytes of library memory, contents undefined.
  static Ref<Data> allocate(size_t bytes);
  // Wraps the caller's memory; the caller keeps it valid while it is used.
  static Ref<Data> borrow(void* memory, size_t bytes);

  ~Data() override;

  void* ptr() const { return ptr_; }
  size_t size() const { return bytes_; }
  bool owned() const { return owned_; }

private:
  Data(void* ptr, size_t bytes, bool owned) : ptr_(ptr), bytes_(bytes), owned_(owned) {}
  void* ptr_;
  size_t bytes_;
  bool owned_;
};

// A counted array view of a buffer: element i starts at offset + i * stride.
class DataStream : public RefCount {
public:
  // Throws when an element of `elementBytes` bytes would lie outside the
  // buffer or the stride is smaller than an element (0 included), so readers
  // never step past what the host handed in nor read one element many times.
  DataStream(const Ref<Data>& data, size_t count, size_t stride, size_t offset, size_t elementBytes);

  const Ref<Data>& data() const { return data_; }
  size_t count() const { return count_; }
  size_t stride() const { return stride_; }
  size_t offset() const { return offset_; }
  const uint8_t* element(size_t i) const { return static_cast<const uint8_t*>(data_->ptr()) + offset_ + i * stride_; }

private:
  Ref<Data> data_;
  size_t count_, stride_, offset_;
};

} // namespace zelvin
