#pragma once
// The kernel entry points that the device and its parameter bridges call,
// held as function pointers so that the host side builds and runs before
// every kernel kind exists. An entry is null until the kernel kind that
// provides it registers it; a bridge whose creator is null fails with its
// kind's "unknown ... type: <code>" error, any other missing entry with
// "kernel entry not available: <name>".
//
// Registering a kernel kind (done once per kind, by the kind's own code):
//
//   // in e.g. renderer/kernels/materials/register_materials.cpp, a source
//   // built once (COMMON_SOURCES): "api/kernel_prototypes.h" declares every
//   // entry with the C types of core/dispatch/KernelEntries.h, which each
//   // kernel build checks its definitions against.
//   #include "api/kernel_prototypes.h"
//   static const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
//     ZELVIN_REGISTER_ENTRY(t, Matte__new);
//     ZELVIN_REGISTER_ENTRY(t, Matte__Update);
//   });
//
// The static registrar fills the entries when the program or libzelvin.so
// is loaded. libzelvin.so links every kernel archive whole, so registrars
// always run there; a test program that links the archives normally must
// keep the registrar's object file (link the archive with
// $<LINK_LIBRARY:WHOLE_ARCHIVE,...>) or call the fill function itself.
// Tests may also overwrite entries with recording fakes of the same
// signature.

#include "core/dispatch/KernelEntries.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace zelvin {

struct Color;

struct KernelTable {
#define ZELVIN_KERNEL_TABLE_MEMBER(ret, name, params) ret(*name) params = nullptr;
  ZELVIN_KERNEL_ENTRIES(ZELVIN_KERNEL_TABLE_MEMBER)
#undef ZELVIN_KERNEL_TABLE_MEMBER

  // Host-side services of the lights and sky, which are C++ functions of
  // renderer/lights rather than kernel entries; registered the same way
  // (t.computeSunRadiance = ...), adapting their signature if need be.
  void (*sampledSpectrumInit)() = nullptr;  // SampledSpectrum::Init
  Color (*computeSunRadiance)(float zenithAngle, int turbidity) = nullptr;
  void* (*skyModelStateAllocInit)(double turbidity, double albedo, double elevation) = nullptr;
  double (*skyModelRadiance)(void* state, double theta, double gamma, int channel) = nullptr;
  void (*skyModelStateFree)(void* state) = nullptr;
};

// The process-wide table; the device reads it under its mutex.
KernelTable& kernels();

// Raised for an entry that is not registered; the parameter handles turn it
// into their kind's "unknown ... type" error.
struct MissingKernelEntry : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws MissingKernelEntry "kernel entry not available: <name>" when
// `entry` is null.
void requireEntry(const void* entry, const char* name);

// Runs `fill` on the table when constructed: the static registrar of a
// kernel kind.
struct KernelRegistration {
  explicit KernelRegistration(const std::function<void(KernelTable&)>& fill) { fill(kernels()); }
};

// Calls a table entry after its arguments are evaluated (so that the
// handle checks among them come first), failing with the missing-entry
// error when it is null.
template <typename R, typename... P, typename... A>
R callEntry(R (*entry)(P...), const char* name, A&&... args) {
  requireEntry(reinterpret_cast<const void*>(entry), name);
  return entry(std::forward<A>(args)...);
}

#define ZELVIN_CALL(name, ...) ::zelvin::callEntry(::zelvin::kernels().name, #name, ##__VA_ARGS__)

} // namespace zelvin
