#pragma once
// For tests compiled once per instruction set: while it lives, the exported
// entry points dispatch to the build this test source belongs to.

#include "core/Kernel.h"

namespace zelvin {
namespace ZELVIN_ISA {

class ForceThisBuild {
public:
  ForceThisBuild() { forceKernelLevel(ZELVIN_ISA_LEVEL); }
  ~ForceThisBuild() { forceKernelLevel(-1); }
  ForceThisBuild(const ForceThisBuild&) = delete;
  ForceThisBuild& operator=(const ForceThisBuild&) = delete;
};

} // namespace ZELVIN_ISA
} // namespace zelvin
