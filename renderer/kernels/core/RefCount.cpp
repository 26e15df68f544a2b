/*
 * Implements the counted lifetime of kernel records: taking and releasing references atomically,
 * destroying a record with its last reference, and exported wrappers that cast the host's pointer
 * and forward to the same functions.
 */
#include "core/RefCount.h"

ZELVIN_KERNEL_BEGIN

void RefCount__Constructor(RefCount* object, RefCountDestructor destructor) {
  object->destructor = destructor;
  object->count = 0;
  object->type = 0;
}

void RefCount__Destructor(RefCount*, const vbool&) {}

void RefCount__IncRef(RefCount* object) {
  if (object) __atomic_fetch_add(&object->count, 1, __ATOMIC_ACQ_REL);
}

bool RefCount__DecRef(RefCount*& object) {
  RefCount* const p = object;
  if (!p) return false;
  // Must come before the first read through p, since a sentinel is not the address of a record.
  if (reinterpret_cast<uintptr_t>(p) > kRefCountSentinelFloor) return true;
  if (__atomic_load_n(&p->count, __ATOMIC_RELAXED) <= 0) return false;
  // The fetch returns the old value, so 1 means that this call released the last reference.
  // Acquire-release ordering makes the other holders' earlier writes visible to the destructor.
  if (__atomic_fetch_sub(&p->count, 1, __ATOMIC_ACQ_REL) != 1) return false;
  if (p->destructor) p->destructor(p, vbool(true));
  kernelFree(p);
  object = nullptr;
  return true;
}

void RefCount__Discard(RefCount* object) {
  if (!object) return;
  // No look at the count: a record under construction still has 0, which RefCount__DecRef would
  // refuse.
  if (object->destructor) object->destructor(object, vbool(true));
  kernelFree(object);
}

ZELVIN_KERNEL_EXPORT(void, RefCount__incref, (void* object), (object)) {
  RefCount__IncRef(static_cast<RefCount*>(object));
}

ZELVIN_KERNEL_EXPORT(bool, RefCount__decref, (void* object), (object)) {
  // Only this local copy is cleared on destruction; the host's own pointer keeps its old value.
  RefCount* copy = static_cast<RefCount*>(object);
  return RefCount__DecRef(copy);
}

ZELVIN_KERNEL_EXPORT(void, RefCount__SetType, (void* object, uint16_t type), (object, type)) {
  if (object) static_cast<RefCount*>(object)->type = type;
}

ZELVIN_KERNEL_EXPORT(uint16_t, RefCount__GetType, (void* object), (object)) {
  return object ? static_cast<RefCount*>(object)->type : 0;
}

ZELVIN_KERNEL_END
