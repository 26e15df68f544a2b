#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace zelvin {

// Base of the counted host objects. A new object has count 0; the first Ref
// takes the first count and the last one to go deletes the object.
class RefCount {
public:
  RefCount() = default;
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;
  virtual ~RefCount() = default;

  virtual void refInc() { refCounter_.fetch_add(1); }
  virtual void refDec() {
    if (refCounter_.fetch_sub(1) == 1) delete this;
  }

  int64_t refCount() const { return refCounter_.load(); }

private:
  std::atomic<int64_t> refCounter_{0};
};

// Counted handle over a RefCount object; a null handle holds nothing.
template <typename T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (ptr_) ptr_->refInc();
  }
  Ref(const Ref& other) : Ref(other.ptr_) {}
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.ptr()) {}
  ~Ref() {
    if (ptr_) ptr_->refDec();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* ptr() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // A handle of the derived type, null when the object is not one.
  template <typename U>
  Ref<U> dynamicCast() const {
    return Ref<U>(dynamic_cast<U*>(ptr_));
  }

private:
  T* ptr_ = nullptr;
};

template <typename T, typename U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
  return a.ptr() == b.ptr();
}
template <typename T, typename U>
bool operator!=(const Ref<T>& a, const Ref<U>& b) {
  return a.ptr() != b.ptr();
}

} // namespace zelvin
