#pragma once
// Lane-wise memory access and grouping.
//
// Kernel operations act on the active lanes only: a lane that is not active
// keeps what it held. maskedAssign does that for values and record fields;
// maskedStore does it for memory that other threads may own (neighbouring
// pixels of another tile), so it never writes an inactive lane's address.

#include "core/simd/vfloat.h"

ZELVIN_KERNEL_BEGIN

namespace simd_detail {
template <class T>
struct NoDeduce {
  using type = T;
};
} // namespace simd_detail

// dst = src in the active lanes; the other lanes keep their values.
template <class T>
inline void maskedAssign(const vbool& active, T& dst, const typename simd_detail::NoDeduce<T>::type& src) {
  dst = select(active, src, dst);
}

// Writes the active lanes to p[lane]; inactive lanes' memory is not touched.
template <class T, class V>
inline void maskedStoreLanes(const vbool& active, T* p, const V& v) {
  int bits = movemask(active);
  if (bits == 0xf) {
    storeu(p, v);
    return;
  }
  for (; bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    p[lane] = v[lane];
  }
}
inline void maskedStore(const vbool& active, float* p, const vfloat& v) { maskedStoreLanes(active, p, v); }
inline void maskedStore(const vbool& active, int32_t* p, const vint& v) { maskedStoreLanes(active, p, v); }

// base[index[lane]] in the active lanes, 0 in the others (whose index is
// never read, so it may hold anything).
template <class V, class T>
inline V gatherLanes(const vbool& active, const T* base, const vint& index) {
  V r(T(0));
  for (int bits = movemask(active); bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    r[lane] = base[index[lane]];
  }
  return r;
}
inline vfloat gather(const vbool& active, const float* base, const vint& index) {
  return gatherLanes<vfloat>(active, base, index);
}
inline vint gather(const vbool& active, const int32_t* base, const vint& index) {
  return gatherLanes<vint>(active, base, index);
}
inline vfloat gather(const float* base, const vint& index) { return gather(vbool(true), base, index); }
inline vint gather(const int32_t* base, const vint& index) { return gather(vbool(true), base, index); }

// A pointer per lane (for example the area light of each lane's hit).
template <class T>
struct alignas(16) vptr {
  T* lane[4];

  vptr() = default;
  vptr(T* p) : lane{p, p, p, p} {}

  T* operator[](int i) const { return lane[i]; }
  T*& operator[](int i) { return lane[i]; }
};

template <class T>
inline vbool operator==(const vptr<T>& a, const vptr<T>& b) {
  return vbool(a[0] == b[0], a[1] == b[1], a[2] == b[2], a[3] == b[3]);
}
template <class T>
inline vbool operator!=(const vptr<T>& a, const vptr<T>& b) {
  return !(a == b);
}
template <class T>
inline vptr<T> select(const vbool& m, const vptr<T>& t, const vptr<T>& f) {
  vptr<T> r;
  for (int i = 0; i < 4; ++i) r[i] = m[i] ? t[i] : f[i];
  return r;
}

// Calls body(value, lanes) once per distinct value among the active lanes,
// in the order of the lowest lane that holds each value; lanes are the
// active lanes that hold it.
template <class F>
inline void foreachUnique(const vbool& active, const vint& values, F&& body) {
  int pending = movemask(active);
  while (pending) {
    const int32_t value = values[__builtin_ctz(unsigned(pending))];
    const vbool lanes = active & (values == vint(value));
    pending &= ~movemask(lanes);
    body(value, lanes);
  }
}
template <class T, class F>
inline void foreachUnique(const vbool& active, const vptr<T>& values, F&& body) {
  int pending = movemask(active);
  while (pending) {
    T* const value = values[__builtin_ctz(unsigned(pending))];
    const vbool lanes = active & (values == vptr<T>(value));
    pending &= ~movemask(lanes);
    body(value, lanes);
  }
}

ZELVIN_KERNEL_END
