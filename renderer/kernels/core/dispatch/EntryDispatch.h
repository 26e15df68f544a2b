#pragma once
// Exported kernel entry points.
//
//   ZELVIN_KERNEL_EXPORT(bool, RefCount__decref, (void* object), (object)) {
//     ...body, compiled once per instruction set...
//   }
//
// defines the build's internal function (the name with the suffix "_sse2"
// or "_sse4", hidden) and, in the SSE2 build only, the exported dispatcher
// with C linkage and default visibility: it calls the SSE4.1 build when the
// processor level is 1 or more, the SSE2 build at level 0, and aborts the
// process on a processor without SSE2.
//
// An entry of the device's table (core/dispatch/KernelEntries.h) must have
// the type declared there, checked here at compile time in each build:
// qualified lookup of the name in declared_entry_types finds the declared
// type when there is one and falls back to the definition's own type, which
// the macro records in exported_entry_types, for every other export.

#include "core/dispatch/CpuLevel.h"
#include "core/dispatch/KernelEntries.h"

#include <type_traits>

#define ZELVIN_KERNEL_API extern "C" __attribute__((visibility("default")))
#define ZELVIN_KERNEL_HIDDEN extern "C" __attribute__((visibility("hidden")))

#if ZELVIN_ISA_LEVEL == 0
#define ZELVIN_KERNEL_BUILD_NAME(name) name##_sse2
#define ZELVIN_KERNEL_DISPATCHER(ret, name, params, args)                                 \
  ZELVIN_KERNEL_API ret name params {                                                     \
    return ::zelvin::dispatch::currentLevel() >= 1 ? name##_sse4 args : name##_sse2 args; \
  }
#else
#define ZELVIN_KERNEL_BUILD_NAME(name) name##_sse4
#define ZELVIN_KERNEL_DISPATCHER(ret, name, params, args)
#endif

#define ZELVIN_KERNEL_EXPORT(ret, name, params, args)                                          \
  namespace exported_entry_types {                                                             \
  using name = ret params;                                                                     \
  }                                                                                            \
  static_assert(std::is_same<::zelvin::ZELVIN_ISA::declared_entry_types::name,                 \
                             ::zelvin::ZELVIN_ISA::exported_entry_types::name>::value,         \
                "the kernel entry " #name " differs from its declaration in KernelEntries.h"); \
  ZELVIN_KERNEL_HIDDEN ret name##_sse2 params;                                                 \
  ZELVIN_KERNEL_HIDDEN ret name##_sse4 params;                                                 \
  ZELVIN_KERNEL_DISPATCHER(ret, name, params, args)                                            \
  ZELVIN_KERNEL_HIDDEN ret ZELVIN_KERNEL_BUILD_NAME(name)                                      \
  params

namespace zelvin {
namespace ZELVIN_ISA {
namespace exported_entry_types {}
namespace declared_entry_types {
using namespace exported_entry_types;
#define ZELVIN_DECLARED_ENTRY_TYPE(ret, name, params) using name = ret params;
ZELVIN_KERNEL_ENTRIES(ZELVIN_DECLARED_ENTRY_TYPE)
#undef ZELVIN_DECLARED_ENTRY_TYPE
} // namespace declared_entry_types
} // namespace ZELVIN_ISA

namespace dispatch {
// One load and one comparison per call once the level is known. Internal
// linkage: each build keeps its own copy of this inline code.
static inline int currentLevel() {
  const int level = detail::cachedKernelLevel.load(std::memory_order_relaxed);
  return level >= 0 ? level : detail::resolveKernelLevel();
}
} // namespace dispatch
} // namespace zelvin
