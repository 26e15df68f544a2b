#pragma once
// The exported reference functions of the kernel objects, for the host
// side (C linkage; each dispatches to the processor's kernel build).

#include <cstdint>

extern "C" {
// Takes one reference; null is ignored.
void RefCount__incref(void* object);
// Releases one reference: true when the object was destroyed or the
// pointer is a sentinel (above 0xfeedffffffffffff).
bool RefCount__decref(void* object);
// Stores the HandleTypeCode; null is ignored.
void RefCount__SetType(void* object, uint16_t type);
// The stored type, 0 for null.
uint16_t RefCount__GetType(void* object);
}
