#include "api/kernel_table.h"

#include <stdexcept>
#include <string>

namespace zelvin {

KernelTable& kernels() {
  // Constructed on first use, so registrars in other files may run first.
  static KernelTable table;
  return table;
}

void requireEntry(const void* entry, const char* name) {
  if (!entry) throw MissingKernelEntry(std::string("kernel entry not available: ") + name);
}

} // namespace zelvin
