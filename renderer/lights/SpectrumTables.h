/*
 * Declares constant arrays whose single definitions are generated elsewhere and shared through
 * external linkage. A wavelength array and its value arrays are parallel: the same index refers to
 * the same sample. The export macro sits here because the other lights headers include this one
 * and mark their own functions with it.
 */
#pragma once
// The published tables the spectrum functions read, generated at build
// time from data/ (GenerateTables.cmake).

#define ZELVIN_LIGHTS_EXPORT __attribute__((visibility("default")))

namespace zelvin {

// Both ends count: 830 - 360 + 1 = 471. A whole wavelength l is therefore at index l - 360, so 555
// nm is at 195.
constexpr int nCIESamples = 471;      // 360 ... 830 nm, 1 nm apart
// The step is 340 / 31, about 10.97 nm, so positions come from RGB2SpectLambda and not from an
// integer offset.
constexpr int nRGB2SpectSamples = 32; // 380 ... 720 nm in 31 equal steps

ZELVIN_LIGHTS_EXPORT extern const float CIE_lambda[nCIESamples];
ZELVIN_LIGHTS_EXPORT extern const float CIE_X[nCIESamples];
ZELVIN_LIGHTS_EXPORT extern const float CIE_Y[nCIESamples];
ZELVIN_LIGHTS_EXPORT extern const float CIE_Z[nCIESamples];
ZELVIN_LIGHTS_EXPORT extern const float RGB2SpectLambda[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectWhite[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectCyan[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectMagenta[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectYellow[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectRed[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectGreen[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBRefl2SpectBlue[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectWhite[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectCyan[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectMagenta[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectYellow[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectRed[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectGreen[nRGB2SpectSamples];
ZELVIN_LIGHTS_EXPORT extern const float RGBIllum2SpectBlue[nRGB2SpectSamples];

} // namespace zelvin
