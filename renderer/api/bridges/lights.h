#pragma once
// Light bridges (0xa000 to 0xa008) and the spherical backplate (0x506).

#include "api/bridges/bridge.h"
#include "api/ies_helper.h"

#include <vector>

namespace zelvin {

#define ZELVIN_LIGHT_BRIDGE(X, kind, bridge, ...) ZELVIN_LISTED_BRIDGE(bridge, "light", kRoleLight)
ZELVIN_LIGHT_KINDS(ZELVIN_LIGHT_BRIDGE, ~)
#undef ZELVIN_LIGHT_BRIDGE
ZELVIN_BRIDGE(Spherical, "backplate", kRoleOther);

struct IESPointLight {
  static constexpr const char* kKind = "light";
  static constexpr int kRole = kRoleLight;
  static SimdRef create(const Parms& parms);
  static void updateParms(void* object, const Parms& parms);

  // The kernel helper over the host's profile, with the intensity image it
  // was made with: the light that takes the helper takes its own reference
  // to the image, so the caller holds `image` until that call is done.
  struct Helper {
    SimdRef image;
    void* helper;
  };
  static Helper create_helper(const Ref<IESHelper>& ies);
};

struct SkyModelLight {
  static constexpr const char* kKind = "light";
  static constexpr int kRole = kRoleLight;
  static SimdRef create(const Parms& parms);
  static void updateParms(void* object, const Parms& parms);

  static constexpr int kWidth = 1024, kHeight = 512;
  // The sky image (zenith in the last row), the world sun direction and
  // the sun colour, from the light frame and the sun direction d in the
  // zenith-up frame.
  struct Sky {
    std::vector<float> pixels; // kWidth x kHeight RGB floats
    Vector3f sunDirection;
    Color sunColour;
  };
  static Sky setSunDirection_private(const LinearSpace3f& frame, const Vector3f& d, const Color& albedo,
                                     float skyIntensity, float sunIntensity, float turbidity, float elevation,
                                     double lowestAngle, float belowHorizon);
};

} // namespace zelvin
