/*
 * Works out the sun's colour by stepping through 5 nm bands, multiplying the solar amplitude of
 * each by five transmittances that depend on the optical mass. The band values then pass through
 * SampledSpectrum to XYZ and on to linear RGB, which is clamped last. Each wavelength table pairs
 * by index with the amplitude table after it, and AverageSpectrumSamples reads both to give one
 * mean per band.
 */
#include "lights/skylighthelpers/SunRadiance.h"

#include <algorithm>
#include <cmath>

namespace zelvin {
namespace {

// The jump from 355 to 445 nm is bridged linearly, from 0 up to 0.003.
const float k_oWavelengths[64] = {300, 305, 310, 315, 320, 325, 330, 335, 340, 345, 350, 355, 445, 450, 455, 460,
                                  465, 470, 475, 480, 485, 490, 495, 500, 505, 510, 515, 520, 525, 530, 535, 540,
                                  545, 550, 555, 560, 565, 570, 575, 580, 585, 590, 595, 600, 605, 610, 620, 630,
                                  640, 650, 660, 670, 680, 690, 700, 710, 720, 730, 740, 750, 760, 770, 780, 790};
const float k_oAmplitudes[64] = {10,   4.8,  2.7,  1.35, .8,   .380, .160, .075, .04,  .019, .007, .0,   .003,
                                 .003, .004, .006, .008, .009, .012, .014, .017, .021, .025, .03,  .035, .04,
                                 .045, .048, .057, .063, .07,  .075, .08,  .085, .095, .103, .110, .12,  .122,
                                 .12,  .118, .115, .12,  .125, .130, .12,  .105, .09,  .079, .067, .057, .048,
                                 .036, .028, .023, .018, .014, .011, .010, .009, .007, .004, .0,   .0};
// The zero amplitudes at 759 and 771 nm matter: end values are held outward, so without them this
// narrow absorption would spread over the whole spectrum.
const float k_gWavelengths[4] = {759, 760, 770, 771};
const float k_gAmplitudes[4] = {0, 3.0, 0.210, 0};
// The zero at 689 nm likewise keeps shorter wavelengths free of this absorption.
const float k_waWavelengths[13] = {689, 690, 700, 710, 720, 730, 740, 750, 760, 770, 780, 790, 800};
const float k_waAmplitudes[13] = {0,        0.160e-1, 0.240e-1, 0.125e-1, 0.100e+1, 0.870,   0.610e-1,
                                  0.100e-2, 0.100e-4, 0.100e-4, 0.600e-3, 0.175e-1, 0.360e-1};
// Bands below 380 nm take the first amplitude and bands above 750 nm the last.
const float solWavelengths[38] = {380, 390, 400, 410, 420, 430, 440, 450, 460, 470, 480, 490, 500,
                                  510, 520, 530, 540, 550, 560, 570, 580, 590, 600, 610, 620, 630,
                                  640, 650, 660, 670, 680, 690, 700, 710, 720, 730, 740, 750};
const float solAmplitudes[38] = {165.5, 162.3, 211.2, 258.8, 258.2, 242.3, 267.6, 296.6, 305.4, 300.6,
                                 306.6, 288.3, 287.1, 278.2, 271.0, 272.3, 263.6, 255.0, 250.6, 253.1,
                                 253.5, 251.3, 246.3, 241.7, 236.8, 232.1, 228.2, 223.4, 219.7, 215.3,
                                 211.0, 207.3, 202.4, 198.7, 194.3, 190.7, 186.3, 182.6};

// (800 - 350) / 5 + 1 = 91. The range reaches past 400 and 700 nm, so the outer spectrum bins have
// samples on both sides.
constexpr int kSamples = 91; // 350, 355, ..., 800 nm

} // namespace

RGBSpectrum computeSunRadiance(float zenithAngle, int turbidity) {
  RGBSpectrum black;
  // The relative optical mass has a pole at 93.885°; below it no sun.
  const double degrees = double(zenithAngle) * 180.0 / 3.1415927;
  // The negated comparison also sends a NaN angle to black. Beyond the pole, pow would get a
  // negative base with a fractional exponent and return NaN.
  if (!(degrees < 93.885)) return black;
  // Turbidity 1 gives almost 0 (about 0.0002), turbidity 2 about 0.046.
  const double beta = 0.04608365822050 * turbidity - 0.04586025928522;
  // About 1 for a sun overhead and about 36.5 at 90°, so the exponentials below dim a low sun
  // strongly.
  const double m = 1.0 / (double(std::cos(zenithAngle)) + 0.15 * std::pow(93.885 - degrees, -1.253));
  float lambda[kSamples], values[kSamples];
  // Multiples of 5 are exact in float at this size, so the repeated addition does not drift.
  float l = 350;
  for (int i = 0; i < kSamples; ++i, l += 5) {
    // The power laws below take the wavelength in micrometres.
    const double um = l / 1000.0;
    const double tauR = std::exp(-m * 0.008735 * std::pow(um, -4.08));
    const double tauA = std::exp(-m * beta * std::pow(um, -1.3));
    const double ko = AverageSpectrumSamples(k_oWavelengths, k_oAmplitudes, 64, l, l + 5);
    const double kg = AverageSpectrumSamples(k_gWavelengths, k_gAmplitudes, 4, l, l + 5);
    const double kwa = AverageSpectrumSamples(k_waWavelengths, k_waAmplitudes, 13, l, l + 5);
    const double sun = AverageSpectrumSamples(solWavelengths, solAmplitudes, 38, l, l + 5);
    const double tauO = std::exp(-m * ko * 0.35);
    const double tauG = std::exp(-1.41 * kg * m / std::pow(1 + 118.93 * kg * m, 0.45));
    const double tauWA = std::exp(-0.2385 * kwa * 2.0 * m / std::pow(1 + 20.07 * kwa * 2.0 * m, 0.45));
    lambda[i] = l;
    values[i] = float(sun * 420.0 * tauR * tauA * tauO * tauG * tauWA);
  }
  float xyz[3];
  SampledSpectrum::FromSampled(lambda, values, kSamples).ToXYZ(xyz);
  RGBSpectrum rgb = XYZToRGB(xyz);
  // XYZToRGB does not clamp, so a colour outside the sRGB gamut can have a negative channel.
  // Looping over pointers changes rgb in place.
  for (float* c : {&rgb.r, &rgb.g, &rgb.b}) *c = std::max(std::min(*c, 100000.0f), 0.0f);
  return rgb;
}

} // namespace zelvin
