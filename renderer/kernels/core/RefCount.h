#pragma once
// RefCount: the header of every kernel object. A kernel object is a plain
// record in 16-byte aligned memory: this header, then the operation slots
// of its kind base (in the order the base fixes), then the kind's fields.
// A concrete kind's constructor calls RefCount__Constructor first and then
// fills the slots.
//
// Counting: a new object has count 0; its first keeper (normally the host
// handle) takes the first reference. Every object that stores a pointer to
// another kernel object holds one reference to it. The release of the last
// reference runs the destructor slot and frees the record.

#include <cstdint>

#include "core/KernelMemory.h"
#include "core/simd/vbool.h"

ZELVIN_KERNEL_BEGIN

struct RefCount;

// A kind's destructor releases what the object holds and frees the blocks
// it owns, then calls its base's destructor; it never frees the record.
typedef void (*RefCountDestructor)(RefCount* object, const vbool& active);

struct RefCount {
  RefCountDestructor destructor; // may be null
  int32_t count;                 // changed only atomically
  uint16_t type;                 // HandleTypeCode; 0 until the host sets it
};

// Pointer values above this are sentinels: the release accepts and ignores them.
constexpr uint64_t kRefCountSentinelFloor = 0xfeedffffffffffffull;

// Stores the destructor, sets count and type to 0.
void RefCount__Constructor(RefCount* object, RefCountDestructor destructor);
// The base destructor: does nothing.
void RefCount__Destructor(RefCount* object, const vbool& active);
// Null is ignored.
void RefCount__IncRef(RefCount* object);
// Releases one reference; true when the object was destroyed (the pointer
// is then cleared) or is a sentinel. Null, and a count of 0 or below, give
// false and change nothing.
bool RefCount__DecRef(RefCount*& object);

// The same for records of a kind (they begin with the header).
template <class T>
inline void RefCount__IncRef(T* object) {
  RefCount__IncRef(reinterpret_cast<RefCount*>(object));
}
template <class T>
inline bool RefCount__DecRef(T*& object) {
  RefCount* header = reinterpret_cast<RefCount*>(object);
  const bool released = RefCount__DecRef(header);
  object = reinterpret_cast<T*>(header);
  return released;
}

// The record of a kind, 16-byte aligned and zero-filled, for its creator
// ("Kind__new") to construct; std::bad_alloc when memory is exhausted.
template <class T>
inline T* kernelNew() {
  return kernelArray<T>(1);
}

// Undoes a creator whose construction failed after RefCount__Constructor:
// runs the destructor on what was filled in (the rest is still zero) and
// frees the record, whatever its count.
void RefCount__Discard(RefCount* object);

// Runs `fill` on a constructed record; when it throws, the record is
// discarded and the exception goes on to the caller.
template <class T, class Fill>
inline T* RefCount__Complete(T* object, Fill&& fill) {
  try {
    fill();
  } catch (...) {
    RefCount__Discard(reinterpret_cast<RefCount*>(object));
    throw;
  }
  return object;
}

ZELVIN_KERNEL_END
