#include "api/data.h"

#include "sys/alloc.h"

#include <cstring>
#include <stdexcept>

namespace zelvin {

namespace {
constexpr size_t kDataAlignment = 64;
}

Ref<Data> Data::allocate(size_t bytes) {
  void* memory = alignedMalloc(bytes, kDataAlignment);
  return Ref<Data>(new Data(memory, bytes, true));
}

Ref<Data> Data::copy(const void* source, size_t bytes) {
  Ref<Data> data = allocate(bytes);
  if (bytes != 0) std::memcpy(data->ptr(), source, bytes);
  return data;
}

Ref<Data> Data::borrow(void* memory, size_t bytes) { return Ref<Data>(new Data(memory, bytes, false)); }

Data::~Data() {
  if (owned_) alignedFree(ptr_);
}

DataStream::DataStream(const Ref<Data>& data, size_t count, size_t stride, size_t offset, size_t elementBytes)
    : data_(data), count_(count), stride_(stride), offset_(offset) {
  if (!data_) throw std::runtime_error("invalid data handle");
  if (count == 0) return;
  // Elements may not overlap (a stride below the element, 0 included,
  // would let one small buffer stand for any count of them), and the last
  // must end inside the buffer; every product is checked so that a huge
  // count or stride cannot wrap around.
  const size_t size = data_->size();
  const size_t last = count - 1;
  const bool fits = stride >= elementBytes && stride != 0 && offset <= size && elementBytes <= size - offset &&
                    last <= (size - offset - elementBytes) / stride;
  if (!fits) throw std::runtime_error("data array exceeds its buffer");
}

} // namespace zelvin
