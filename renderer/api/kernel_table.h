#pragma once
// The kernel entry points that the device and its parameter bridges call,
// held as function pointers. register_kernels.cpp fills every entry of
// core/dispatch/KernelEntries.h from that list when libzelvin.so (or a
// program linking zelvin_api whole) is loaded; the kernels themselves
// register nothing. Tests put recording fakes of the same signature into
// the slots (api/tests/fake_kernel.h) and may empty the table: a bridge
// whose creator is null then fails with its kind's "unknown ... type:
// <code>" error, any other empty entry with "kernel entry not available:
// <name>".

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
  // renderer/lights rather than kernel entries; filled by that library's
  // own registrar (t.computeSunRadiance = ...).
  void (*sampledSpectrumInit)() = nullptr; // SampledSpectrum::Init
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

// Runs `fill` on the table when constructed: a static registrar.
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
