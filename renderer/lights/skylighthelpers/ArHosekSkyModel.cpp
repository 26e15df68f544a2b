/*
 * Evaluates sky radiance in two stages. The cooking stage blends a dataset over turbidity, albedo
 * and solar elevation into nine coefficients and one radiance scale per channel, and stores them
 * in a heap-allocated state. The radiance functions then only read that state, putting the two
 * angles through one closed formula and multiplying by the scale. The spectral and XYZ forms share
 * all of this and differ in their datasets, channel count and channel choice. A new turbidity,
 * albedo or elevation needs a new state.
 */
#include "lights/skylighthelpers/ArHosekSkyModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelvin {
namespace {

// Slightly more than π/2, so an elevation of π/2 gives a k just below 1. Larger elevations are
// held to this value and give exactly 1.
constexpr double kHalfPi = 1.5707965;

// NaN goes to the lower bound.
double held(double x, double lo, double hi) { return x >= lo ? (x <= hi ? x : hi) : lo; }

// Where a set of arguments falls in a dataset; the same position serves the coefficient and the
// radiance tables.
struct Blend {
  double k; // the Bézier parameter of the elevation
  int t;    // the lower turbidity
  double r; // the weight of the upper one
  double a; // albedo
};

Blend blendOf(double turbidity, double albedo, double elevation) {
  turbidity = held(turbidity, 1, 10);
  Blend b;
  // The cube root gives low suns a larger share of the curve: an eighth of kHalfPi already yields
  // k = 0.5.
  b.k = std::pow(held(elevation, 0, kHalfPi) / kHalfPi, 1.0 / 3.0);
  // Turbidity 2.5 gives t = 2 and r = 0.5; turbidity 10 gives t = 10 and r = 0.
  b.t = int(turbidity);
  b.r = turbidity - b.t;
  b.a = held(albedo, 0, 1);
  return b;
}

// The quintic Bézier of the six control points start, start + stride, ...
double bezier(const double* data, int start, int stride, double k) {
  const double m = 1 - k;
  // The weights are the terms of (m + k)^5 and sum to 1. At k = 0 only the first control point
  // counts, at k = 1 only the last.
  const double w[6] = {m * m * m * m * m,      5 * m * m * m * m * k, 10 * m * m * m * k * k,
                       10 * m * m * k * k * k, 5 * m * k * k * k * k, k * k * k * k * k};
  double sum = 0;
  for (int j = 0; j < 6; ++j) sum += w[j] * data[start + stride * j];
  return sum;
}

// The blend over albedo and turbidity of blocks of `block` values, the
// albedo-1 half starting `half` values in.
double blended(const double* data, const Blend& b, int block, int half, int offset, int stride) {
  // Turbidity is counted from 1, hence t - 1. With block 6 and half 60, turbidity 3 at albedo 1
  // reads from index 60 + 12 = 72.
  double v = (1 - b.a) * (1 - b.r) * bezier(data, block * (b.t - 1) + offset, stride, b.k) +
             b.a * (1 - b.r) * bezier(data, half + block * (b.t - 1) + offset, stride, b.k);
  // Turbidity 10 has no upper block: block * 10 equals half, so these reads would land in the
  // albedo-1 half and past the end of the table. The weight r is 0 there, so skipping them loses
  // nothing.
  if (b.t < 10)
    v += (1 - b.a) * b.r * bezier(data, block * b.t + offset, stride, b.k) +
         b.a * b.r * bezier(data, half + block * b.t + offset, stride, b.k);
  return v;
}

// The caller owns the result, which is null if malloc fails. The state is a plain struct of
// doubles, so raw memory will do, provided channels equals the length of its arrays and the loop
// fills each element.
template <class State>
State* allocState(const double* const* configs, const double* const* radiances, int channels, double turbidity,
                  double albedo, double elevation) {
  State* state = static_cast<State*>(std::malloc(sizeof(State)));
  if (!state) return nullptr;
  for (int i = 0; i < channels; ++i) {
    ArHosekSkyModel_CookConfiguration(configs[i], state->configs[i], turbidity, albedo, elevation);
    state->radiances[i] = ArHosekSkyModel_CookRadianceConfiguration(radiances[i], turbidity, albedo, elevation);
  }
  return state;
}

} // namespace

void ArHosekSkyModel_CookConfiguration(const double* dataset, ArHosekSkyModelConfiguration config, double turbidity,
                                       double albedo, double solarElevation) {
  const Blend b = blendOf(turbidity, albedo, solarElevation);
  // A block holds 6 control points of 9 coefficients, 54 values, and 10 turbidities make 540.
  // Coefficient i starts at i and recurs every 9 values.
  for (int i = 0; i < 9; ++i) config[i] = blended(dataset, b, 54, 540, i, 9);
}

double ArHosekSkyModel_CookRadianceConfiguration(const double* dataset, double turbidity, double albedo,
                                                 double solarElevation) {
  // With one value per control point, the block shrinks to 6, the half to 60 and the stride to 1.
  return blended(dataset, blendOf(turbidity, albedo, solarElevation), 6, 60, 0, 1);
}

double ArHosekSkyModel_GetRadianceInternal(const ArHosekSkyModelConfiguration c, double theta, double gamma) {
  const double cosTheta = std::cos(theta), cosGamma = std::cos(gamma);
  const double expM = std::exp(c[4] * gamma);
  const double rayM = cosGamma * cosGamma;
  const double mieM = (1.0 + rayM) / std::pow(1.0 + c[7] * c[7] - 2.0 * c[7] * cosGamma, 1.5);
  // Below the horizon the cosine is negative; the clamp keeps the square root from returning NaN.
  const double zenith = std::sqrt(std::max(cosTheta, 0.0));
  // The 0.01 keeps the quotient finite at the horizon, where cosTheta is 0.
  return (1.0 + c[0] * std::exp(c[1] / (cosTheta + 0.01))) *
         (c[2] + c[3] * expM + c[5] * rayM + c[6] * mieM + c[8] * zenith);
}

ArHosekSkyModelState* arhosekskymodelstate_alloc_init(double turbidity, double albedo, double solarElevation) {
  return allocState<ArHosekSkyModelState>(datasets, datasetsRad, 11, turbidity, albedo, solarElevation);
}

void arhosekskymodelstate_free(ArHosekSkyModelState* state) { std::free(state); }

double arhosekskymodel_radiance(const ArHosekSkyModelState* state, double theta, double gamma, double wavelength) {
  // Channels are 40 nm apart: 500 nm gives x = 4.5, so channels 4 and 5 (480 and 520 nm) are
  // averaged equally.
  const double x = (held(wavelength, 320, 720) - 320.0) / 40.0;
  const int i = std::min(int(x), 10);
  const double f = std::fmod(x, 1.0);
  const double L = ArHosekSkyModel_GetRadianceInternal(state->configs[i], theta, gamma) * state->radiances[i];
  // At 720 nm i is 10, the last channel, and returning here avoids reading channel 11.
  if (f < 1e-6 || i >= 10) return L;
  return f * ArHosekSkyModel_GetRadianceInternal(state->configs[i + 1], theta, gamma) * state->radiances[i + 1] +
         (1 - f) * L;
}

ArHosekXYZSkyModelState* arhosek_xyz_skymodelstate_alloc_init(double turbidity, double albedo, double solarElevation) {
  return allocState<ArHosekXYZSkyModelState>(datasetsXYZ, datasetsXYZRad, 3, turbidity, albedo, solarElevation);
}

void arhosek_xyz_skymodelstate_free(ArHosekXYZSkyModelState* state) { std::free(state); }

double arhosek_xyz_skymodel_radiance(const ArHosekXYZSkyModelState* state, double theta, double gamma, int channel) {
  const int ch = std::clamp(channel, 0, 2);
  return ArHosekSkyModel_GetRadianceInternal(state->configs[ch], theta, gamma) * state->radiances[ch];
}

} // namespace zelvin
