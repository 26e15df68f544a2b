#include "api/bridges/renderers.h"

namespace zelvin {
namespace renderer_keys {

float epsilon(const Parms& parms, float defaultValue) {
  if (!parms.has(key::RayEpsilon, Variant::FLOAT1)) return defaultValue;
  return parms.getFloat(key::RayEpsilon, 0.0f) * (1.0f / 8388608.0f);
}

Vec2<float> cropEnd(const Vec2<float>& start, const Vec2<float>& size) {
  if (size.x > 0 || (size.x == 0 && size.y > 0)) return {start.x + size.x, start.y + size.y};
  return size;
}

int elementMode(const Parms& parms) {
  if (!parms.has(key::ElementMode, Variant::INT1)) return 8;
  const int code = parms.getInt(key::ElementMode, 0);
  if (code >= 0xc000 && code <= 0xc007) return code - 0xc000;
  if (code >= 0xf000 && code <= 0xf005) return code - 0xf000 + 9;
  return 8;
}

float depthScale(float nearDistance, float farDistance) {
  if (!(farDistance > nearDistance && nearDistance > 0)) return 0.01f;
  const float d = farDistance - nearDistance;
  return 1.0f / d;
}

Ground ground(const Parms& p, bool pathTracer) {
  const Color a = p.getColor(key::GroundColourA, Color(0.85f)), b = p.getColor(key::GroundColourB, Color(0.85f));
  const float strengthA = p.getFloat(key::GroundStrengthA, 1.0f), strengthB = p.getFloat(key::GroundStrengthB, 1.0f);
  Ground g;
  g.reflectance = Color(strengthA * (1 - a.r), strengthA * (1 - a.g), strengthA * (1 - a.b));
  g.colour = strengthB * b;
  g.value = p.getFloat(key::GroundValue4, 0.0f);
  // Colour A enters as its complement: a white A reflects nothing. A NaN
  // strength counts as non-zero.
  const Color complement(1 - a.r, 1 - a.g, 1 - a.b);
  g.active = (!isBlack(complement) && strengthA != 0) || (!isBlack(b) && strengthB != 0);
  const bool useShininess = p.getBool(key::GroundUsesShininess, false);
  if (pathTracer) g.shininess = (!useShininess && !isBlack(g.colour)) ? 100.0f : 1.4f;
  else g.shininess = useShininess ? p.getFloat(key::RefractiveIndex, 1.4f) : 100.0f;
  return g;
}

} // namespace renderer_keys

namespace {
using namespace renderer_keys;

constexpr float kEpsilon = 1.0f / 262144.0f;     // 2^-18
constexpr float kVplEpsilon = 1.0f / 65536.0f;   // 2^-16
constexpr int kDefaultFilter = 0x2002;

int samplesPerPixel(const Parms& p) {
  const int samples = p.getInt(key::SamplesPerPixel, 1);
  return samples <= 0 ? 1 : samples;
}

// What every integrator but the debug renderer and the element tracer
// reads at commit and at update.
struct SharedKeys {
  int filter;
  SimdRef image, backplate;
  Ground ground;
  bool flag50f, flag514;
  Vec2<float> cropStart, cropEnd;
  SharedKeys(const Parms& p, bool pathTracer)
      : filter(p.getInt(key::PixelFilter, kDefaultFilter)),
        image(p.getImage(key::BackgroundImage)),
        backplate(p.getBackplate(key::Backplate)),
        ground(renderer_keys::ground(p, pathTracer)),
        flag50f(p.getBool(key::IntegratorFlagA, true)),
        flag514(p.getBool(key::IntegratorFlagB, false)),
        cropStart(p.getVec2f(key::CropStart, {0, 0})),
        cropEnd(renderer_keys::cropEnd(cropStart, p.getVec2f(key::CropSize, {0, 0}))) {}

  SimdRef newGroundMaterial() const {
    return SimdRef(ZELVIN_CALL(MatteObject__new, ptr(ground.reflectance), &ground.shininess, ptr(ground.colour),
                               &ground.value));
  }
  void updateGroundMaterial(void* renderer) const {
    void* material = ZELVIN_CALL(Renderer_getGroundMaterial, renderer);
    if (material)
      ZELVIN_CALL(MatteObject__Update, material, ptr(ground.reflectance), &ground.shininess, ptr(ground.colour),
                  &ground.value);
  }
};

// Depth, minimum contribution and epsilon: read at commit only.
struct PathKeys {
  int depth;
  float minContribution, epsilon;
  int samples;
  PathKeys(const Parms& p, float defaultEpsilon)
      : depth(p.getInt(key::MaxDepth, 10)), minContribution(p.getFloat(key::MinContribution, 0.01f)),
        epsilon(renderer_keys::epsilon(p, defaultEpsilon)), samples(samplesPerPixel(p)) {}
};

// The path tracer with multiple importance sampling and the fast path
// tracer take the same arguments.
template <typename Creator>
SimdRef createMisLike(const Parms& p, Creator creator) {
  const PathKeys k(p, kEpsilon);
  const SharedKeys s(p, false);
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(creator(&k.depth, &k.minContribution, &k.epsilon, &k.samples, &s.filter, &s.ground.active,
                         &s.flag50f, &s.flag514, s.image.ptr(), s.backplate.ptr(), groundMaterial.ptr(),
                         ptr(s.cropStart), ptr(s.cropEnd)));
}

template <typename Updater>
void updateMisLike(void* renderer, const Parms& p, Updater updater) {
  const SharedKeys s(p, false);
  s.updateGroundMaterial(renderer);
  updater(renderer, &s.filter, &s.ground.active, &s.flag50f, &s.flag514, s.image.ptr(), s.backplate.ptr(),
          ptr(s.cropStart), ptr(s.cropEnd));
}

} // namespace

SimdRef DebugRenderer::create(const Parms& p) {
  const int depth = p.getInt(key::MaxDepth, 1), samples = p.getInt(key::SamplesPerPixel, 1);
  return SimdRef(ZELVIN_CALL(DebugRenderer__new, &depth, &samples));
}

void DebugRenderer::updateParms(void*, const Parms&) {}

SimdRef PathTracer::create(const Parms& p) {
  const PathKeys k(p, kEpsilon);
  const SharedKeys s(p, true);
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(ZELVIN_CALL(PathTracer__new, &k.depth, &k.minContribution, &k.epsilon, &k.samples, &s.filter,
                             &s.ground.active, s.image.ptr(), s.backplate.ptr(), groundMaterial.ptr(),
                             ptr(s.cropStart), ptr(s.cropEnd)));
}

void PathTracer::updateParms(void* renderer, const Parms& p) {
  const SharedKeys s(p, true);
  s.updateGroundMaterial(renderer);
  ZELVIN_CALL(PathTracer__update, renderer, &s.filter, &s.ground.active, s.image.ptr(), s.backplate.ptr(),
              ptr(s.cropStart), ptr(s.cropEnd));
}

SimdRef MisPathTracer::create(const Parms& p) {
  return createMisLike(p, [](auto... a) { return ZELVIN_CALL(MisPathTracer__new, a...); });
}

void MisPathTracer::updateParms(void* renderer, const Parms& p) {
  updateMisLike(renderer, p, [](auto... a) { ZELVIN_CALL(MisPathTracer__update, a...); });
}

SimdRef FastPathTracer::create(const Parms& p) {
  return createMisLike(p, [](auto... a) { return ZELVIN_CALL(FastPathTracer__new, a...); });
}

void FastPathTracer::updateParms(void* renderer, const Parms& p) {
  updateMisLike(renderer, p, [](auto... a) { ZELVIN_CALL(FastPathTracer__update, a...); });
}

SimdRef VPL::create(const Parms& p) {
  const int firstDepth = p.getInt(key::VplFirstDepth, 3), secondDepth = p.getInt(key::VplSecondDepth, 3);
  const PathKeys k(p, kVplEpsilon);
  const SharedKeys s(p, false);
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(ZELVIN_CALL(VPL__new, &firstDepth, &secondDepth, &k.minContribution, &k.epsilon, &k.samples,
                             &s.filter, &s.ground.active, &s.flag50f, &s.flag514, s.image.ptr(), s.backplate.ptr(),
                             groundMaterial.ptr(), ptr(s.cropStart), ptr(s.cropEnd)));
}

void VPL::updateParms(void* renderer, const Parms& p) {
  updateMisLike(renderer, p, [](auto... a) { ZELVIN_CALL(VPL__update, a...); });
}

SimdRef ElementTracer::create(const Parms& p) {
  const int depth = p.getInt(key::MaxDepth, 10);
  const float minContribution = p.getFloat(key::MinContribution, 0.01f);
  const float eps = epsilon(p, kEpsilon);
  const float nearDistance = p.getFloat(key::DepthNear, 700.0f), farDistance = p.getFloat(key::DepthFar, 1000.0f);
  const float scale = depthScale(nearDistance, farDistance);
  const int mode = elementMode(p);
  const SimdRef image = p.getImage(key::BackgroundImage);
  return SimdRef(ZELVIN_CALL(ElementTracer__new, &depth, &minContribution, &eps, &scale, &mode, image.ptr(),
                             &nearDistance));
}

void ElementTracer::updateParms(void* renderer, const Parms& p) {
  const int mode = elementMode(p);
  ZELVIN_CALL(ElementTracer__update, renderer, &mode);
}

} // namespace zelvin
