// The sky and spectrum helpers in the device's kernel table.

#include "api/kernel_table.h"
#include "api/math.h"
#include "lights/SampledSpectrum.h"
#include "lights/skylighthelpers/ArHosekSkyModel.h"
#include "lights/skylighthelpers/SunRadiance.h"

namespace {

// Constructing this namespace-scope constant during static initialisation is what hands the lambda
// to KernelRegistration; no other code here refers to it.
const zelvin::KernelRegistration registration([](zelvin::KernelTable& t) {
  t.sampledSpectrumInit = &zelvin::SampledSpectrum::Init;
  // Reads the tables that sampledSpectrumInit fills, so that entry has to run first.
  t.computeSunRadiance = [](float zenithAngle, int turbidity) {
    const zelvin::RGBSpectrum c = zelvin::computeSunRadiance(zenithAngle, turbidity);
    return zelvin::Color(c.r, c.g, c.b);
  };
  // The state travels as void*. It must come from this entry, because skyModelRadiance and
  // skyModelStateFree cast it back to the XYZ state without a check.
  t.skyModelStateAllocInit = [](double turbidity, double albedo, double elevation) -> void* {
    return zelvin::arhosek_xyz_skymodelstate_alloc_init(turbidity, albedo, elevation);
  };
  t.skyModelRadiance = [](void* state, double theta, double gamma, int channel) {
    return zelvin::arhosek_xyz_skymodel_radiance(static_cast<zelvin::ArHosekXYZSkyModelState*>(state), theta, gamma,
                                                 channel);
  };
  t.skyModelStateFree = [](void* state) {
    zelvin::arhosek_xyz_skymodelstate_free(static_cast<zelvin::ArHosekXYZSkyModelState*>(state));
  };
});

} // namespace
