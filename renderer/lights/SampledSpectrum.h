#pragma once
// SampledSpectrum: a spectrum as 30 averages over 10 nm bins from 400 to
// 700 nm, with conversions to CIE XYZ and linear sRGB and Smits' RGB to
// spectrum decomposition. Init fills the derived tables once (the device
// constructor calls it); the conversions read them.

#include "lights/SpectrumTables.h"

namespace zelvin {

ZELVIN_LIGHTS_EXPORT bool SpectrumSamplesSorted(const float* lambda, const float* values, int n);
ZELVIN_LIGHTS_EXPORT void SortSpectrumSamples(float* lambda, float* values, int n);
// The mean of the piecewise-linear spectrum over [lambda0, lambda1], held
// constant beyond its ends.
ZELVIN_LIGHTS_EXPORT float AverageSpectrumSamples(const float* lambda, const float* values, int n, float lambda0,
                                                  float lambda1);
ZELVIN_LIGHTS_EXPORT float InterpolateSpectrumSamples(const float* lambda, const float* values, int n, float l);
// Planck's law normalised to 1 at 555 nm; zeros for T <= 0.
ZELVIN_LIGHTS_EXPORT void Blackbody(const float* lambda, int n, float T, float* out);

enum SpectrumType { SPECTRUM_REFLECTANCE = 0, SPECTRUM_ILLUMINANT = 1 };

struct RGBSpectrum {
  float r = 0, g = 0, b = 0;
};

class ZELVIN_LIGHTS_EXPORT SampledSpectrum {
public:
  static constexpr int nSamples = 30;
  static constexpr float lambdaStart = 400, lambdaEnd = 700;

  SampledSpectrum() = default;
  SampledSpectrum(const RGBSpectrum& rgb, SpectrumType type);

  static void Init();
  static SampledSpectrum FromSampled(const float* lambda, const float* values, int n);
  static SampledSpectrum FromRGB(const float rgb[3], SpectrumType type);

  void ToXYZ(float xyz[3]) const;
  RGBSpectrum ToRGBSpectrum() const;

  float c[nSamples] = {};

  static SampledSpectrum X, Y, Z;
  static float yint;
  static SampledSpectrum rgbRefl2SpectWhite, rgbRefl2SpectCyan, rgbRefl2SpectMagenta, rgbRefl2SpectYellow,
      rgbRefl2SpectRed, rgbRefl2SpectGreen, rgbRefl2SpectBlue;
  static SampledSpectrum rgbIllum2SpectWhite, rgbIllum2SpectCyan, rgbIllum2SpectMagenta, rgbIllum2SpectYellow,
      rgbIllum2SpectRed, rgbIllum2SpectGreen, rgbIllum2SpectBlue;
};

// Linear sRGB (D65) of CIE XYZ, unclamped.
ZELVIN_LIGHTS_EXPORT RGBSpectrum XYZToRGB(const float xyz[3]);

} // namespace zelvin
