// The swap chains' entries in the device's kernel table: the frame-buffer
// creators and the map, alpha and swap operations. Built once, outside the
// two kernel builds; the entries are the exported dispatchers.

#include "api/kernel_prototypes.h"

namespace {

const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  ZELVIN_REGISTER_ENTRY(t, SwapChainRGB8__new);
  ZELVIN_REGISTER_ENTRY(t, SwapChainRGBA8__new);
  ZELVIN_REGISTER_ENTRY(t, SwapChainRGBFloat32__new);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__map);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__getCount);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__unmap);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__mapAlpha);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__unmapAlpha);
  ZELVIN_REGISTER_ENTRY(t, SwapChain__swap);
});

}  // namespace
