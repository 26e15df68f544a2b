#pragma once
// Named codes for hosts of libzelvin: the handle kinds and renderer types
// (zelvin::kind), the parameter keys (zelvin::key) and the element types
// of data arrays (zelvin::data), made from the device's own lists so that
// they cannot drift from what the device reads.
//
//   device.rtNewMaterial(zelvin::kind::MatteMaterial);
//   device.rtSetFloat3(material, zelvin::key::Colour, 0.8f, 0.2f, 0.2f);

#include "zelvin/ParameterKeys.h"

#include <cstddef>
#include <cstdint>

namespace zelvin {

namespace kind {
#define ZELVIN_KIND_CONSTANT(name, code, maker, what) constexpr uint16_t name = code;
ZELVIN_HANDLE_KINDS(ZELVIN_KIND_CONSTANT)
#undef ZELVIN_KIND_CONSTANT
} // namespace kind

namespace key {
#define ZELVIN_KEY_CONSTANT(name, code, type, meaning) constexpr uint16_t name = code;
ZELVIN_PARAMETER_KEYS(ZELVIN_KEY_CONSTANT)
#undef ZELVIN_KEY_CONSTANT
} // namespace key

namespace data {
#define ZELVIN_DATA_CONSTANT(name, code, element) constexpr uint16_t name = code;
ZELVIN_DATA_TYPES(ZELVIN_DATA_CONSTANT)
#undef ZELVIN_DATA_CONSTANT
} // namespace data

// The stride rtSetArray takes for "the element's own size".
constexpr size_t kDefaultStride = ~size_t(0);

} // namespace zelvin
