#pragma once
// Recording stand-ins for the kernel entries, for tests of the device and
// the bridges: fake kernel objects that count themselves, and a way to put
// a lambda into a slot of the kernel table.

#include "api/kernel_table.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvin {
namespace testing {

// A kernel object with the kernel header; `kind` names what made it.
struct FakeObject {
  void (*destructor)(void*, const void*);
  int32_t count;
  uint16_t type;
  std::string* kind;
  std::vector<void*>* held; // references the object keeps, as kernel objects do
};

void* newFakeObject(const std::string& kind, std::vector<void*> held = {});
// Fake objects alive now (made and not yet released to count 0).
int liveFakeObjects();
int32_t countOf(void* object);
const std::string& kindOf(void* object);

// Copies of the arguments of one call, flattened: every float and int (as
// a double) in argument order, and every object pointer.
struct Call {
  std::string name;
  std::vector<double> values;
  std::vector<void*> objects;
};
std::vector<Call>& calls();
// The last call of an entry; fails the test when there is none.
const Call& lastCall(const std::string& name);
void record(const std::string& name, std::vector<double> values, std::vector<void*> objects = {});

inline std::vector<double> v2(const float* p) { return {p[0], p[1]}; }
inline std::vector<double> v3(const float* p) { return {p[0], p[1], p[2]}; }
std::vector<double> cat(std::initializer_list<std::vector<double>> parts);

template <auto Member>
struct Slot;

template <typename R, typename... A, R (*KernelTable::*Member)(A...)>
struct Slot<Member> {
  static std::function<R(A...)>& body() {
    static std::function<R(A...)> f;
    return f;
  }
  static R call(A... a) { return body()(a...); }
};

// Puts `f` into the table slot `Member`.
template <auto Member, typename F>
void install(F f) {
  Slot<Member>::body() = f;
  kernels().*Member = &Slot<Member>::call;
}

// Empties the table and the call record.
void resetKernels();

// Fakes for the entries that every device test needs: images, swap chains
// and the scene kernel, each returning a fresh fake object. Shape__add
// attaches a real one-triangle Embree geometry so that geometry ids come
// from Embree.
void installCommonFakes();

} // namespace testing
} // namespace zelvin
