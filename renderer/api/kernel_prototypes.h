#pragma once
// C-linkage declarations of every kernel entry in the table, with the
// table's C types, for the source that fills the table (register_kernels.cpp).
// Include it only where the kernels' own declarations of these names are
// not visible.

#include "api/kernel_table.h"

extern "C" {
#define ZELVIN_KERNEL_PROTOTYPE(ret, name, params) ret name params;
ZELVIN_KERNEL_ENTRIES(ZELVIN_KERNEL_PROTOTYPE)
#undef ZELVIN_KERNEL_PROTOTYPE
}

// t.name = &::name, for the registrar's fill function.
#define ZELVIN_REGISTER_ENTRY(table, name) ((table).name = &::name)
