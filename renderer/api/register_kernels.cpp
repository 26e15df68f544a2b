// Every kernel entry of core/dispatch/KernelEntries.h in the device's
// kernel table, filled from the one list when libzelvin is loaded, so that
// a new entry is in the table as soon as the list names it. The entries
// are the kernels' exported dispatchers; the kernels themselves know
// nothing of this table.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
#define ZELVIN_FILL_ENTRY(ret, name, params) ZELVIN_REGISTER_ENTRY(t, name);
  ZELVIN_KERNEL_ENTRIES(ZELVIN_FILL_ENTRY)
#undef ZELVIN_FILL_ENTRY
});

} // namespace
