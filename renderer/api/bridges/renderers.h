#pragma once
// Renderer bridges (codes 0x9000 to 0x9005), and the conversions of the
// renderer keys that the host sees.

#include "api/bridges/bridge.h"

namespace zelvin {

#define ZELVIN_RENDERER_BRIDGE(X, kind, bridge) ZELVIN_LISTED_BRIDGE(bridge, "renderer", kRoleOther)
ZELVIN_RENDERER_KINDS(ZELVIN_RENDERER_BRIDGE, ~)
#undef ZELVIN_RENDERER_BRIDGE

namespace renderer_keys {

// Key 0x504: the default unchanged, a set value v as v * 2^-23.
float epsilon(const Parms& parms, float defaultValue);
// Key 0x509 becomes the crop end: start + size when size.x > 0, or
// size.x = 0 and size.y > 0; otherwise the size unchanged.
Vec2<float> cropEnd(const Vec2<float>& start, const Vec2<float>& size);
// Key 0x50c: 0xc000..0xc007 -> 0..7, 0xf000..0xf005 -> 9..14, else 8.
int elementMode(const Parms& parms);
// 1 / (far - near), an exact division, when far > near > 0,
// else 0.01.
float depthScale(float nearDistance, float farDistance);

// The ground material's values and whether the ground takes part.
struct Ground {
  Color reflectance;
  float shininess;
  Color colour;
  float value;
  bool active;
};
// `pathTracer` selects the path tracer's shininess rule, which never reads
// key 0x116.
Ground ground(const Parms& parms, bool pathTracer);

} // namespace renderer_keys
} // namespace zelvin
