/*
 * Turns light and backplate parameters into the arguments of the kernel creators and updaters. An
 * argument function reads and converts the keys of its kind, then calls the functor it was given,
 * which makes the kernel call; the pointers it passes lead into its own locals, so they are good
 * only until that call returns. Input refused on the way throws before the functor runs, so a
 * refused update does not reach the light. The spot light and the backplate are told at compile
 * time whether they create or update, and the IES light first builds a kernel helper from its
 * profile.
 */
#include "api/bridges/lights.h"

#include "api/bridges/refused_value.h"
#include "api/bridges/table_read.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zelvin {
namespace {

// The light frame's four vectors, in the order the kernels take them; the
// kernels invert it.
template <uint16_t K, uint16_t Key>
struct Frame {
  // Callers pass pointers into this copy, so the Frame has to outlive the kernel call.
  AffineSpace3f x;
  explicit Frame(const Parms& p) : x(checked<K, Key, AffineSpace3f>(p, nullptr)) {}
};

// The intensity times the colour, as the kernel light takes it.
template <uint16_t K>
Color power(const Parms& p) {
  // Two finite factors can still overflow a float, as 1e30 x 1e30 does, so the product itself goes
  // through finiteResult, along with the intensity and its key.
  const float intensity = read<K, key::LightIntensity, float>(p);
  return finiteResult(key::LightIntensity, intensity, intensity * read<K, key::LightColour, Color>(p),
                      "its product with the colour");
}

template <typename F>
auto ambientArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::AmbientLight;
  const Color radiance = power<K>(p);
  return f(ptr(radiance));
}

template <typename F>
auto pointArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::PointLight;
  const Vector3f position = read<K, key::LightPosition, Vector3f>(p);
  const Color pointPower = power<K>(p);
  return f(ptr(position), ptr(pointPower));
}

// The cone angles default to 5 and 25 at commit but to 0 at update.
template <bool Create>
struct SpotArgs {
  static constexpr uint16_t K = kind::SpotLight;
  template <typename F>
  auto operator()(const Parms& p, F&& f) const {
    const Vector3f position = read<K, key::LightPosition, Vector3f>(p);
    const Vector3f direction = read<K, key::LightDirection, Vector3f>(p);
    const Color spotPower = power<K>(p);
    // An update whose parameters lack the angle keys passes 0 and 0, not the angles set earlier,
    // so both have to be supplied again to keep the cone.
    const float angle1 = read<K, key::SpotInnerAngle>(p, Create ? 5.0f : 0.0f);
    const float angle2 = read<K, key::SpotOuterAngle>(p, Create ? 25.0f : 0.0f);
    return f(ptr(position), ptr(direction), ptr(spotPower), angle1, angle2);
  }
};

template <typename F>
auto directionalArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::DirectionalLight;
  const Vector3f direction = read<K, key::LightDirection, Vector3f>(p);
  const Color radiance = power<K>(p);
  return f(ptr(direction), ptr(radiance));
}

template <typename F>
auto distantArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::DistantLight;
  const Vector3f direction = read<K, key::LightDirection, Vector3f>(p);
  const Color radiance = power<K>(p);
  return f(ptr(direction), ptr(radiance), read<K, key::DistantAngularSize, float>(p));
}

template <typename F>
auto hdriArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::HdriLight;
  const Frame<K, key::LightFrame> frame(p);
  const Color colour = read<K, key::EnvironmentColour, Color>(p);
  // The reference is held across the kernel call. A missing image throws before that call, so an
  // update leaves the light as it was.
  const SimdRef image = p.getImage(keyOf<K, key::EnvironmentImage>());
  // The light's importance distribution is built from the image.
  if (!image) throw std::runtime_error("missing HDRI image");
  return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(colour), image.ptr(),
           read<K, key::EnvironmentFlag, bool>(p));
}

// No intensity is read here: unlike the lights that use power, this one hands its colour to the
// kernel unscaled.
template <typename F>
auto triangleArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::TriangleLight;
  const Vector3f a = read<K, key::TriangleCorner0, Vector3f>(p);
  const Vector3f b = read<K, key::TriangleCorner1, Vector3f>(p);
  const Vector3f c = read<K, key::TriangleCorner2, Vector3f>(p);
  const Color colour = read<K, key::EnvironmentColour, Color>(p);
  return f(ptr(a), ptr(b), ptr(c), ptr(colour));
}

// The backplate's own white image when key 0x302 holds none.
SimdRef whiteBackplateImage() {
  // 75 floats: 5 x 5 pixels of three channels, all 1.
  std::vector<float> white(5 * 5 * 3, 1.0f);
  return SimdRef(ZELVIN_CALL(Image3f__new, 5, 5, white.data(), true));
}

// Create only decides whether a missing image is noted on standard output. Both cases substitute
// the white image, so an update without an image passes white, not the picture set before.
template <bool Create>
struct SphericalArgs {
  static constexpr uint16_t K = kind::SphericalBackplate;
  template <typename F>
  auto operator()(const Parms& p, F&& f) const {
    const Frame<K, key::BackplateFrame> frame(p);
    const Color colour = read<K, key::BackplateColourScale, Color>(p);
    SimdRef image = p.getImage(keyOf<K, key::BackplateImage>());
    if (!image) {
      if (Create) std::printf("pixels is null\n");
      image = whiteBackplateImage();
    }
    const float radius = read<K, key::BackplateRadius, float>(p);
    const bool hemisphere = read<K, key::BackplateHemisphere, bool>(p);
    return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(colour), image.ptr(),
             &radius, &hemisphere);
  }
};

} // namespace

ZELVIN_DEFINE_BRIDGE(AmbientLight, AmbientLight__new, AmbientLight__Update, ambientArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(PointLight, PointLight__new, PointLight__Update, pointArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(DirectionalLight, DirectionalLight__new, DirectionalLight__Update, directionalArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(DistantLight, DistantLight__new, DistantLight__Update, distantArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(HDRILight, HDRILight__new, HDRILight__Update, hdriArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(TriangleLight, TriangleLight__new, TriangleLight__Update, triangleArgs, noPostStep)

SimdRef SpotLight::create(const Parms& p) {
  // Written out because the macro takes one argument function for both operations, while create
  // and update need different instances of SpotArgs.
  return SpotArgs<true>()(p, [](auto... a) { return SimdRef(ZELVIN_CALL(SpotLight__new, a...)); });
}

void SpotLight::updateParms(void* light, const Parms& p) {
  SpotArgs<false>()(p, [light](auto... a) { ZELVIN_CALL(SpotLight__Update, light, a...); });
}

SimdRef Spherical::create(const Parms& p) {
  return SphericalArgs<true>()(p, [](auto... a) { return SimdRef(ZELVIN_CALL(Spherical__new, a...)); });
}

void Spherical::updateParms(void* backplate, const Parms& p) {
  SphericalArgs<false>()(p, [backplate](auto... a) { ZELVIN_CALL(Spherical__Update, backplate, a...); });
}

// ----------------------------------------------------------- IES point light

IESPointLight::Helper IESPointLight::create_helper(const Ref<IESHelper>& ies) {
  // The kernel reads a full 1024 x 512 raster and weight table: refuse a
  // profile that holds less.
  constexpr size_t kCells = IESHelper::kWidth * IESHelper::kHeight;
  if (!ies) throw std::runtime_error("missing IES data");
  // A reference of its own keeps the profile alive while the kernel is given raw pointers into it.
  const Ref<IESHelper> held = ies;
  // 1024 x 512 makes 524288 cells. The raster may be longer, since only its start is used, but the
  // weight table is flattened whole and has to match exactly.
  if (held->intensity.size() < kCells || held->weights.rows * held->weights.cols != kCells)
    throw std::runtime_error("wrong IES data format");
  // A non-finite candela value would reach every pixel the light touches
  // (and its emission distribution): the profile is refused here.
  const auto nonFinite = [](float v) { return !std::isfinite(v); };
  std::vector<float> weights = held->weights.convertTo1D();
  // The scan stops after the cells the kernel reads, so values beyond them are not looked at.
  if (std::any_of(held->intensity.begin(), held->intensity.begin() + kCells, nonFinite))
    throw std::runtime_error("IES data not finite: candela values");
  if (std::any_of(weights.begin(), weights.end(), nonFinite))
    throw std::runtime_error("IES data not finite: sampling weights");
  if (nonFinite(held->value1) || nonFinite(held->value2))
    throw std::runtime_error("IES data not finite: power factor or angle");
  Helper result;
  result.image = SimdRef(
      ZELVIN_CALL(FloattImage__new, int(IESHelper::kWidth), int(IESHelper::kHeight), held->intensity.data(), true));
  // The image has to be made first, as the helper is built over it.
  result.helper =
      ZELVIN_CALL(IESPointLight__create_helper, result.image.ptr(), weights.data(), &held->value1, &held->value2);
  return result;
}

namespace {

template <typename F>
auto iesArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::IesPointLight;
  const Frame<K, key::LightFrame> frame(p);
  const Vector3f position = read<K, key::LightPosition, Vector3f>(p);
  const Color iesPower = power<K>(p);
  // An update builds a new image and helper too, even for an unchanged profile. The local keeps
  // the image referenced until f has returned.
  const IESPointLight::Helper helper = IESPointLight::create_helper(p.getIESData(keyOf<K, key::IesProfile>()));
  return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(position),
           ptr(iesPower), helper.helper);
}

} // namespace

ZELVIN_DEFINE_BRIDGE(IESPointLight, IESPointLight__new, IESPointLight__Update, iesArgs, noPostStep)

} // namespace zelvin
