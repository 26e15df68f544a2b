#pragma once
// The radiance of the sun's disc after the sun model of Preetham, Shirley
// and Smits' daylight model: the extraterrestrial solar spectrum through
// Rayleigh and aerosol scattering and ozone, mixed-gas and water-vapour
// absorption along the relative optical mass of the zenith angle.

#include "lights/SampledSpectrum.h"

namespace zelvin {

// Linear sRGB, each channel in [0, 100000]; black for a sun at or below
// 93.885° from the zenith, where the optical mass formula breaks down.
// Needs SampledSpectrum::Init.
ZELVIN_LIGHTS_EXPORT RGBSpectrum computeSunRadiance(float zenithAngle, int turbidity);

} // namespace zelvin
