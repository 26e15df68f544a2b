/*
 * Converts between measured spectra, RGB colours and a fixed set of wavelength bins. Init averages
 * the CIE matching curves and the RGB basis tables into shared static spectra, and has to run
 * before any conversion that reads them. Sampled input is sorted if necessary and averaged over
 * each bin, while RGB input is built as a weighted sum of basis spectra. The way back sums the
 * bins against the matching curves to get XYZ and then applies a matrix.
 */
#include "lights/SampledSpectrum.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zelvin {

SampledSpectrum SampledSpectrum::X, SampledSpectrum::Y, SampledSpectrum::Z;
float SampledSpectrum::yint = 0;
SampledSpectrum SampledSpectrum::rgbRefl2SpectWhite, SampledSpectrum::rgbRefl2SpectCyan,
    SampledSpectrum::rgbRefl2SpectMagenta, SampledSpectrum::rgbRefl2SpectYellow, SampledSpectrum::rgbRefl2SpectRed,
    SampledSpectrum::rgbRefl2SpectGreen, SampledSpectrum::rgbRefl2SpectBlue;
SampledSpectrum SampledSpectrum::rgbIllum2SpectWhite, SampledSpectrum::rgbIllum2SpectCyan,
    SampledSpectrum::rgbIllum2SpectMagenta, SampledSpectrum::rgbIllum2SpectYellow, SampledSpectrum::rgbIllum2SpectRed,
    SampledSpectrum::rgbIllum2SpectGreen, SampledSpectrum::rgbIllum2SpectBlue;

namespace {

// The wavelength at fraction t of the range, in single precision.
float binEdge(int i) {
  // Bin i ends at the same computed edge where bin i + 1 starts, so the bins neither overlap nor
  // leave gaps. Edge 0 is exactly lambdaStart and edge nSamples exactly lambdaEnd.
  const float t = float(i) / float(SampledSpectrum::nSamples);
  return t * SampledSpectrum::lambdaEnd + (1 - t) * SampledSpectrum::lambdaStart;
}

// Expects wavelengths in ascending order; FromSampled makes sure of that before calling it.
SampledSpectrum averaged(const float* lambda, const float* values, int n) {
  SampledSpectrum s;
  for (int i = 0; i < SampledSpectrum::nSamples; ++i)
    s.c[i] = AverageSpectrumSamples(lambda, values, n, binEdge(i), binEdge(i + 1));
  return s;
}

SampledSpectrum operator*(float k, const SampledSpectrum& a) {
  SampledSpectrum r;
  for (int i = 0; i < SampledSpectrum::nSamples; ++i) r.c[i] = k * a.c[i];
  return r;
}

SampledSpectrum operator+(const SampledSpectrum& a, const SampledSpectrum& b) {
  SampledSpectrum r;
  for (int i = 0; i < SampledSpectrum::nSamples; ++i) r.c[i] = a.c[i] + b.c[i];
  return r;
}

// Holds references to the static spectra, so choosing between the reflectance and illuminant sets
// copies no bins.
struct Basis {
  const SampledSpectrum &white, &cyan, &magenta, &yellow, &red, &green, &blue;
};

} // namespace

// Equal neighbours count as sorted, and so do lists of zero or one sample. The values play no
// part.
bool SpectrumSamplesSorted(const float* lambda, const float*, int n) {
  for (int i = 0; i + 1 < n; ++i)
    if (lambda[i] > lambda[i + 1]) return false;
  return true;
}

void SortSpectrumSamples(float* lambda, float* values, int n) {
  std::vector<std::pair<float, float>> pairs;
  // A negative n would turn into a huge size_t, hence the lower limit of 0.
  pairs.reserve(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) pairs.emplace_back(lambda[i], values[i]);
  // Pairs compare by wavelength first, then by value, so each value travels with its wavelength.
  std::sort(pairs.begin(), pairs.end());
  for (int i = 0; i < n; ++i) {
    lambda[i] = pairs[size_t(i)].first;
    values[i] = pairs[size_t(i)].second;
  }
}

// Integrates the piecewise linear curve from lambda0 to lambda1 and divides by the width, so
// lambda1 must be greater than lambda0. Beyond the samples the first or last value is held
// constant. For samples 0 at 400 and 1 at 500, the range 450 to 550 gives 37.5 from the sloped
// part and 50 from the constant part: 87.5 / 100 = 0.875.
float AverageSpectrumSamples(const float* lambda, const float* values, int n, float lambda0, float lambda1) {
  if (n <= 0) return 0;
  if (lambda1 <= lambda[0]) return values[0];
  if (lambda0 >= lambda[n - 1]) return values[n - 1];
  if (n == 1) return values[0];
  float sum = 0;
  if (lambda0 < lambda[0]) sum += values[0] * (lambda[0] - lambda0);
  if (lambda1 > lambda[n - 1]) sum += values[n - 1] * (lambda1 - lambda[n - 1]);
  // Skips segments that end before lambda0, stopping at the last segment at the latest so that i +
  // 1 stays a valid index.
  int i = 0;
  while (i + 1 < n - 1 && lambda0 > lambda[i + 1]) ++i;
  auto at = [&](float w, int k) {
    const float t = (w - lambda[k]) / (lambda[k + 1] - lambda[k]);
    return (1 - t) * values[k] + t * values[k + 1];
  };
  for (; i + 1 < n && lambda1 >= lambda[i]; ++i) {
    // Clips the segment to the requested range; the trapezoid below is exact because the curve is
    // linear within a segment.
    const float s0 = std::max(lambda0, lambda[i]), s1 = std::min(lambda1, lambda[i + 1]);
    sum += 0.5f * (at(s0, i) + at(s1, i)) * (s1 - s0);
  }
  return sum / (lambda1 - lambda0);
}

// Outside the samples the nearest end value is returned. With 0 at 400 and 1 at 500, a wavelength
// of 425 gives t = 0.25 and the result 0.25.
float InterpolateSpectrumSamples(const float* lambda, const float* values, int n, float l) {
  if (n <= 0) return 0;
  if (l <= lambda[0]) return values[0];
  if (l >= lambda[n - 1]) return values[n - 1];
  for (int i = 1; i < n; ++i)
    if (lambda[i - 1] <= l && l <= lambda[i]) {
      const float t = (l - lambda[i - 1]) / (lambda[i] - lambda[i - 1]);
      return (1 - t) * values[i - 1] + t * values[i];
    }
  return 0;
}

// Planck's curve scaled to 1 at 555 nm, so the result carries the colour of temperature T but not
// its brightness. Wavelengths are in nanometres and T in kelvin; zero or negative T gives black.
void Blackbody(const float* lambda, int n, float T, float* out) {
  if (T <= 0) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  // The constant l555 is 555 to the fifth power. Doubles are needed for the exponentials: at T =
  // 100 the exponent at 555 nm is about 259, far beyond the range of float.
  const double c = 1.4388e7, l555 = 52658067346875.0;
  const double norm = (std::exp(c / (555.0 * T)) - 1) * l555;
  for (int i = 0; i < n; ++i) {
    const double l = lambda[i];
    out[i] = float(norm / ((std::exp(c / (l * T)) - 1) * l * l * l * l * l));
  }
}

void SampledSpectrum::Init() {
  X = averaged(CIE_lambda, CIE_X, nCIESamples);
  Y = averaged(CIE_lambda, CIE_Y, nCIESamples);
  Z = averaged(CIE_lambda, CIE_Z, nCIESamples);
  // Starting again from 0 keeps a repeated Init from adding to the previous sum.
  yint = 0;
  for (float y : Y.c) yint += y;
  const float* L = RGB2SpectLambda;
  const int n = nRGB2SpectSamples;
  rgbRefl2SpectWhite = averaged(L, RGBRefl2SpectWhite, n);
  rgbRefl2SpectCyan = averaged(L, RGBRefl2SpectCyan, n);
  rgbRefl2SpectMagenta = averaged(L, RGBRefl2SpectMagenta, n);
  rgbRefl2SpectYellow = averaged(L, RGBRefl2SpectYellow, n);
  rgbRefl2SpectRed = averaged(L, RGBRefl2SpectRed, n);
  rgbRefl2SpectGreen = averaged(L, RGBRefl2SpectGreen, n);
  rgbRefl2SpectBlue = averaged(L, RGBRefl2SpectBlue, n);
  rgbIllum2SpectWhite = averaged(L, RGBIllum2SpectWhite, n);
  rgbIllum2SpectCyan = averaged(L, RGBIllum2SpectCyan, n);
  rgbIllum2SpectMagenta = averaged(L, RGBIllum2SpectMagenta, n);
  rgbIllum2SpectYellow = averaged(L, RGBIllum2SpectYellow, n);
  rgbIllum2SpectRed = averaged(L, RGBIllum2SpectRed, n);
  rgbIllum2SpectGreen = averaged(L, RGBIllum2SpectGreen, n);
  rgbIllum2SpectBlue = averaged(L, RGBIllum2SpectBlue, n);
}

SampledSpectrum SampledSpectrum::FromSampled(const float* lambda, const float* values, int n) {
  if (!SpectrumSamplesSorted(lambda, values, n)) {
    // Sorting works on copies, so the caller's arrays keep their order.
    std::vector<float> l(lambda, lambda + n), v(values, values + n);
    SortSpectrumSamples(l.data(), v.data(), n);
    return averaged(l.data(), v.data(), n);
  }
  return averaged(lambda, values, n);
}

// The smallest channel weights white, the rise to the middle channel weights the secondary colour
// shared by the two larger ones, and the remainder weights the primary of the largest. For (0.2,
// 0.5, 0.9) that is 0.2 white + 0.3 cyan + 0.4 blue. Equal channels leave white alone.
SampledSpectrum SampledSpectrum::FromRGB(const float rgb[3], SpectrumType type) {
  const bool refl = type == SPECTRUM_REFLECTANCE;
  const Basis b = refl ? Basis{rgbRefl2SpectWhite, rgbRefl2SpectCyan,  rgbRefl2SpectMagenta, rgbRefl2SpectYellow,
                               rgbRefl2SpectRed,   rgbRefl2SpectGreen, rgbRefl2SpectBlue}
                       : Basis{rgbIllum2SpectWhite, rgbIllum2SpectCyan,  rgbIllum2SpectMagenta, rgbIllum2SpectYellow,
                               rgbIllum2SpectRed,   rgbIllum2SpectGreen, rgbIllum2SpectBlue};
  const float r = rgb[0], g = rgb[1], bl = rgb[2];
  SampledSpectrum s;
  if (r <= g && r <= bl) {
    s = r * b.white;
    s = g <= bl ? s + (g - r) * b.cyan + (bl - g) * b.blue : s + (bl - r) * b.cyan + (g - bl) * b.green;
  } else if (g <= r && g <= bl) {
    s = g * b.white;
    s = r <= bl ? s + (r - g) * b.magenta + (bl - r) * b.blue : s + (bl - g) * b.magenta + (r - bl) * b.red;
  } else {
    s = bl * b.white;
    s = r <= g ? s + (r - bl) * b.yellow + (g - r) * b.green : s + (g - bl) * b.yellow + (r - g) * b.red;
  }
  s = (refl ? 0.94f : 0.86445f) * s;
  // A negative input channel gives a negative weight, so bins are cut off at 0 after the sum.
  for (float& v : s.c) v = std::max(v, 0.0f);
  return s;
}

SampledSpectrum::SampledSpectrum(const RGBSpectrum& rgb, SpectrumType type) {
  const float v[3] = {rgb.r, rgb.g, rgb.b};
  *this = FromRGB(v, type);
}

void SampledSpectrum::ToXYZ(float xyz[3]) const {
  xyz[0] = xyz[1] = xyz[2] = 0;
  for (int i = 0; i < nSamples; ++i) {
    xyz[0] += X.c[i] * c[i];
    xyz[1] += Y.c[i] * c[i];
    xyz[2] += Z.c[i] * c[i];
  }
  // Dividing by the sum of the Y bins gives a spectrum of all ones a Y of 1. Before Init this sum
  // is 0.
  for (int k = 0; k < 3; ++k) xyz[k] /= yint;
}

// Uses the matrix for linear sRGB primaries with a D65 white: XYZ (0.9505, 1, 1.089) gives about
// (1, 1, 1). Nothing is clamped, so colours outside the gamut come out with negative channels.
RGBSpectrum XYZToRGB(const float xyz[3]) {
  RGBSpectrum s;
  s.r = 3.240479f * xyz[0] - 1.53715f * xyz[1] - 0.498535f * xyz[2];
  s.g = -0.969256f * xyz[0] + 1.875991f * xyz[1] + 0.041556f * xyz[2];
  s.b = 0.055648f * xyz[0] - 0.204043f * xyz[1] + 1.057311f * xyz[2];
  return s;
}

RGBSpectrum SampledSpectrum::ToRGBSpectrum() const {
  float xyz[3];
  ToXYZ(xyz);
  return XYZToRGB(xyz);
}

} // namespace zelvin
