#include "api/bridges/lights.h"

#include "api/bridges/refused_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zelvin {
namespace {

// The light frame's four vectors, in the order the kernels take them; the
// kernels invert it.
struct Frame {
  AffineSpace3f x;
  Frame(const Parms& p, uint16_t key) : x(invertible(key, p.getTransform(key, AffineSpace3f()))) {}
};

// Intensity (key 0x402) times the colour, as the kernel light takes it.
Color power(const Parms& p, float defaultIntensity, const Color& defaultColour) {
  const float intensity = p.getFloat(key::LightIntensity, defaultIntensity);
  return finiteResult(key::LightIntensity, intensity, intensity * p.getColor(key::LightColour, defaultColour),
                      "its product with the colour");
}

template <typename F>
auto ambientArgs(const Parms& p, F&& f) {
  const Color radiance = power(p, 1.0f, Color(0));
  return f(ptr(radiance));
}

template <typename F>
auto pointArgs(const Parms& p, F&& f) {
  const Vector3f position = p.getVector3f(key::LightPosition, {0, 0, 0});
  const Color pointPower = power(p, 50.0f, Color(1));
  return f(ptr(position), ptr(pointPower));
}

// The cone angles default to 5 and 25 at commit but to 0 at update.
template <bool Create>
struct SpotArgs {
  template <typename F>
  auto operator()(const Parms& p, F&& f) const {
    const Vector3f position = p.getVector3f(key::LightPosition, {0, 0, 0});
    const Vector3f direction = p.getVector3f(key::LightDirection, {0, 0, 0});
    const Color spotPower = power(p, 1.0f, Color(1));
    const float angle1 = p.getFloat(key::SpotInnerAngle, Create ? 5.0f : 0.0f);
    const float angle2 = p.getFloat(key::SpotOuterAngle, Create ? 25.0f : 0.0f);
    return f(ptr(position), ptr(direction), ptr(spotPower), angle1, angle2);
  }
};

template <typename F>
auto directionalArgs(const Parms& p, F&& f) {
  const Vector3f direction = p.getVector3f(key::LightDirection, {0, 0, 0});
  const Color radiance = power(p, 5.0f, Color(1));
  return f(ptr(direction), ptr(radiance));
}

template <typename F>
auto distantArgs(const Parms& p, F&& f) {
  const Vector3f direction = p.getVector3f(key::LightDirection, {0, 0, 0});
  const Color radiance = power(p, 1.0f, Color(0));
  return f(ptr(direction), ptr(radiance), p.getFloat(key::DistantAngularSize, 0.0f));
}

template <typename F>
auto hdriArgs(const Parms& p, F&& f) {
  const Frame frame(p, key::LightFrame);
  const Color colour = p.getColor(key::EnvironmentColour, Color(1));
  const SimdRef image = p.getImage(key::EnvironmentImage);
  // The light's importance distribution is built from the image.
  if (!image) throw std::runtime_error("missing HDRI image");
  return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(colour),
           image.ptr(), p.getBool(key::EnvironmentFlag, false));
}

template <typename F>
auto triangleArgs(const Parms& p, F&& f) {
  const Vector3f a = p.getVector3f(key::TriangleCorner0, {0, 0, 0});
  const Vector3f b = p.getVector3f(key::TriangleCorner1, {0, 0, 0});
  const Vector3f c = p.getVector3f(key::TriangleCorner2, {0, 0, 0});
  const Color colour = p.getColor(key::EnvironmentColour, Color(0));
  return f(ptr(a), ptr(b), ptr(c), ptr(colour));
}

// The backplate's own white image when key 0x302 holds none.
SimdRef whiteBackplateImage() {
  std::vector<float> white(5 * 5 * 3, 1.0f);
  return SimdRef(ZELVIN_CALL(Image3f__new, 5, 5, white.data(), true));
}

template <bool Create>
struct SphericalArgs {
  template <typename F>
  auto operator()(const Parms& p, F&& f) const {
    const Frame frame(p, key::BackplateFrame);
    const Color colour = p.getColor(key::BackplateColourScale, Color(1));
    SimdRef image = p.getImage(key::BackplateImage);
    if (!image) {
      if (Create) std::printf("pixels is null\n");
      image = whiteBackplateImage();
    }
    const float radius = p.getFloat(key::BackplateRadius, 1000.0f);
    const bool hemisphere = p.getBool(key::BackplateHemisphere, false);
    return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(colour),
             image.ptr(), &radius, &hemisphere);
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
  const Ref<IESHelper> held = ies;
  if (held->intensity.size() < kCells || held->weights.rows * held->weights.cols != kCells)
    throw std::runtime_error("wrong IES data format");
  // A non-finite candela value would reach every pixel the light touches
  // (and its emission distribution): the profile is refused here.
  const auto nonFinite = [](float v) { return !std::isfinite(v); };
  std::vector<float> weights = held->weights.convertTo1D();
  if (std::any_of(held->intensity.begin(), held->intensity.begin() + kCells, nonFinite))
    throw std::runtime_error("IES data not finite: candela values");
  if (std::any_of(weights.begin(), weights.end(), nonFinite))
    throw std::runtime_error("IES data not finite: sampling weights");
  if (nonFinite(held->value1) || nonFinite(held->value2))
    throw std::runtime_error("IES data not finite: power factor or angle");
  Helper result;
  result.image = SimdRef(ZELVIN_CALL(FloattImage__new, int(IESHelper::kWidth), int(IESHelper::kHeight),
                                     held->intensity.data(), true));
  result.helper = ZELVIN_CALL(IESPointLight__create_helper, result.image.ptr(), weights.data(), &held->value1,
                              &held->value2);
  return result;
}

namespace {

template <typename F>
auto iesArgs(const Parms& p, F&& f) {
  const Frame frame(p, key::LightFrame);
  const Vector3f position = p.getVector3f(key::LightPosition, {0, 0, 0});
  const Color iesPower = power(p, 50.0f, Color(1));
  const IESPointLight::Helper helper = IESPointLight::create_helper(p.getIESData(key::IesProfile));
  return f(frame.x.l.vx.data(), frame.x.l.vy.data(), frame.x.l.vz.data(), frame.x.p.data(), ptr(position),
           ptr(iesPower), helper.helper);
}

} // namespace

ZELVIN_DEFINE_BRIDGE(IESPointLight, IESPointLight__new, IESPointLight__Update, iesArgs, noPostStep)

} // namespace zelvin
