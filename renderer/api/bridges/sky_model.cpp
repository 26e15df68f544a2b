/*
 * Bakes a sky image and a sun colour from the Hosek-Wilkie sky model and passes them to the sky
 * light's kernel. skyArgs reads and converts the keys, derives the sun's direction from elevation
 * and azimuth, has setSunDirection_private compute the pixels, and wraps them in an image for the
 * kernel call. The bake works in the light's own frame; only the final sun direction is turned to
 * world space. Nothing is cached, so each pass through skyArgs bakes the whole image again.
 */
#include "api/bridges/lights.h"

#include "api/bridges/refused_value.h"
#include "api/bridges/table_read.h"

#include <algorithm>
#include <cmath>

namespace zelvin {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kDegrees = 0.017453292f;

// The three Hosek-Wilkie states of one sky, freed on every path.
struct SkyStates {
  void* state[3] = {nullptr, nullptr, nullptr};
  SkyStates(double turbidity, const double albedo[3], double elevation) {
    // Checked before the first allocation, because the destructor calls this entry directly.
    requireEntry(reinterpret_cast<const void*>(kernels().skyModelStateFree), "skyModelStateFree");
    for (int c = 0; c < 3; ++c) state[c] = ZELVIN_CALL(skyModelStateAllocInit, turbidity, albedo[c], elevation);
  }
  ~SkyStates() {
    for (void* s : state)
      if (s) kernels().skyModelStateFree(s);
  }
};

// Elevation and azimuth arrive in degrees and are stored in radians. The default elevation,
// 0.31415927, is already in radians (18 degrees) and so is not scaled. The lowest angle is taken
// in radians as given.
struct SkyKeys {
  static constexpr uint16_t K = kind::SkyModelLight;
  AffineSpace3f frame;
  float turbidity, skyIntensity, sunIntensity, elevation, azimuth;
  Color albedo;
  bool flag;
  double lowestAngle;
  float belowHorizon;
  explicit SkyKeys(const Parms& p)
      : frame(checked<K, key::LightFrame, AffineSpace3f>(p, nullptr)), turbidity(read<K, key::SkyTurbidity, float>(p)),
        skyIntensity(read<K, key::SkyIntensity, float>(p)), sunIntensity(read<K, key::SunIntensity, float>(p)),
        elevation(isSet<K, key::SunElevation>(p, Variant::FLOAT1) ? read<K, key::SunElevation>(p, 0.0f) * kDegrees
                                                                  : 0.31415927f),
        azimuth(read<K, key::SunAzimuth, float>(p) * kDegrees), albedo(read<K, key::SkyGroundAlbedo, Color>(p)),
        flag(read<K, key::SkyFlag, bool>(p)),
        lowestAngle(std::clamp(double(read<K, key::SkyLowestAngle, float>(p)), 0.0, kPi)),
        belowHorizon(std::clamp(read<K, key::SkyBelowHorizon, float>(p), 0.0f, 1.0f)) {}
};

template <typename F>
auto skyArgs(const Parms& p, F&& f) {
  // The arguments point into k, sky and image, so all three must live until f returns.
  const SkyKeys k(p);
  // The direction sunlight travels, in a frame whose z axis is the zenith.
  const Vector3f d(-std::cos(k.elevation) * std::cos(k.azimuth), -std::cos(k.elevation) * std::sin(k.azimuth),
                   -std::sin(k.elevation));
  SkyModelLight::Sky sky = SkyModelLight::setSunDirection_private(
      k.frame.l, d, k.albedo, k.skyIntensity, k.sunIntensity, k.turbidity, k.elevation, k.lowestAngle, k.belowHorizon);
  const SimdRef image(
      ZELVIN_CALL(Image3f__new, SkyModelLight::kWidth, SkyModelLight::kHeight, sky.pixels.data(), true));
  const AffineSpace3f& x = k.frame;
  return f(x.l.vx.data(), x.l.vy.data(), x.l.vz.data(), x.p.data(), &k.turbidity, ptr(k.albedo), &k.skyIntensity,
           &k.sunIntensity, &k.elevation, &k.azimuth, &k.flag, ptr(sky.sunDirection), image.ptr(), ptr(sky.sunColour));
}

} // namespace

SkyModelLight::Sky SkyModelLight::setSunDirection_private(const LinearSpace3f& frame, const Vector3f& d,
                                                          const Color& albedo, float skyIntensity, float sunIntensity,
                                                          float turbidity, float elevation, double lowestAngle,
                                                          float belowHorizon) {
  Sky sky;
  sky.pixels.assign(size_t(kWidth) * kHeight * 3, 1.0f);
  // Linear RGB to XYZ, as each of the three model states serves one XYZ channel. White (1, 1, 1)
  // becomes about (0.950, 1.0, 1.089).
  const double albedoXYZ[3] = {
      0.412453 * albedo.r + 0.35758 * albedo.g + 0.180423 * albedo.b,
      0.212671 * albedo.r + 0.71516 * albedo.g + 0.072169 * albedo.b,
      0.019334 * albedo.r + 0.119193 * albedo.g + 0.950227 * albedo.b,
  };
  const SkyStates states(turbidity, albedoXYZ, elevation);
  // The sun's radiance takes the turbidity truncated to an int; it grows
  // without bound for a strongly negative one, and for the elevations
  // whose zenith angle wraps past the horizon.
  if (!(turbidity > -2147483648.0f && turbidity < 2147483648.0f))
    throw RefusedValue(key::SkyTurbidity, turbidity, "a turbidity must fit an integer");
  // The range test above matters because converting a float outside int's range is undefined. A
  // turbidity of 3.7 is used as 3 here, while the sky states take 3.7.
  const Color sun = ZELVIN_CALL(computeSunRadiance, float(kPi / 2 - elevation), int(turbidity));
  finiteResult(key::SkyTurbidity, turbidity, sun, "the sun colour it gives at the elevation of key 0x410");
  // Checked apart from the sun colour itself, so that an overflow in this product is blamed on the
  // intensity and not on the turbidity.
  sky.sunColour = finiteResult(key::SunIntensity, sunIntensity, sunIntensity * sun, "its product with the sun colour");

  // The share of the lower hemisphere that the fade covers: 1 for a lowest angle of pi, 0.5 for
  // 3/4 pi. It is 0 or negative at pi/2 and below, but then no row passes the test that leads to
  // the division by h.
  const double h = 2 * lowestAngle / kPi - 1;
  for (int j = 0; j < kHeight; ++j) {
    double theta = (j + 0.5) / kHeight * kPi;
    double w = 1;
    if (theta > kPi / 2) {
      // Below the horizon the sky is mirrored and fades out towards the
      // lowest polar angle.
      w = lowestAngle >= theta ? belowHorizon * std::cos((theta - kPi / 2) / h) : 0.0;
      theta = kPi - theta;
    }
    float* row = &sky.pixels[size_t(kHeight - 1 - j) * kWidth * 3]; // zenith in the last row
    for (int k = 0; k < kWidth; ++k) {
      const double phi = (k + 0.5) / kWidth * 2 * kPi;
      // Phi starts at -x and turns through +y, so phi = pi/2 looks along +y.
      const double vx = -std::cos(phi) * std::sin(theta), vy = std::sin(phi) * std::sin(theta), vz = std::cos(theta);
      // Negated because d points away from the sun. The clamp below keeps a rounding excess such
      // as 1.0000001 from making acos return NaN.
      const double cosGamma = -(d.x * vx + d.y * vy + d.z * vz);
      const double gamma = std::acos(std::clamp(cosGamma, -1.0, 1.0));
      double xyz[3];
      for (int c = 0; c < 3; ++c) xyz[c] = kernels().skyModelRadiance(states.state[c], theta, gamma, c);
      const double scale = skyIntensity * w;
      // XYZ back to linear RGB, with the inverse of the albedo's matrix.
      row[3 * k + 0] = float(scale * (3.240479 * xyz[0] - 1.53715 * xyz[1] - 0.498535 * xyz[2]));
      row[3 * k + 1] = float(scale * (-0.969256 * xyz[0] + 1.875991 * xyz[1] + 0.041556 * xyz[2]));
      row[3 * k + 2] = float(scale * (0.055648 * xyz[0] - 0.204043 * xyz[1] + 1.057311 * xyz[2]));
      // Tested after narrowing to float, so a value too large for a float is refused too.
      for (int c = 0; c < 3; ++c)
        finiteResult(key::SkyIntensity, skyIntensity, row[3 * k + c], "the sky radiance it scales");
    }
  }
  // The light expects the sun in world space: it maps directions into the
  // image's frame itself.
  const Vector3f world = frame * d;
  // A frame that maps the direction to zero length leaves it as zero, where normalizing would
  // divide by 0.
  sky.sunDirection = length(world) > 0 ? normalize(world) : world;
  return sky;
}

// skyArgs is the one argument builder given for both kernel entries, so a change to its list must
// suit both.
ZELVIN_DEFINE_BRIDGE(SkyModelLight, SkyModelLight__new, SkyModelLight_Update, skyArgs, noPostStep)

} // namespace zelvin
