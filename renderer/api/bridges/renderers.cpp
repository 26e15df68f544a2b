/*
 * Turns parameter lists into the argument lists of the renderer kernels. Creation reads the path
 * settings (depth, minimum contribution, epsilon, samples) and the shared settings (filter,
 * images, ground, crop), builds a ground material and passes it all to the kernel by address.
 * Update reads only the shared settings again, changes the renderer's existing ground material in
 * place, then updates the renderer. The debug renderer and the element tracer stand apart, with
 * short argument lists of their own and little or nothing to update.
 */
#include "api/bridges/renderers.h"

#include "api/bridges/table_read.h"

namespace zelvin {
namespace renderer_keys {
namespace {

// These conversions serve several tracers, whose tables list the keys
// alike (the key-table test holds each tracer to its own): they read
// through the table of the rows the tracers share.
constexpr uint16_t kShared = key_table::shared_table::TracerShared;
// The element mode is read through the element tracer's own table, not the shared one.
constexpr uint16_t kElement = kind::ElementTracer;

} // namespace

// A set value of 32 gives 32 * 2^-23 = 2^-18, the same as kEpsilon. A set 0 gives 0, not the
// default, because the test is whether the key is set.
float epsilon(const Parms& parms, float defaultValue) {
  if (!isSet<kShared, key::RayEpsilon>(parms, Variant::FLOAT1)) return defaultValue;
  return read<kShared, key::RayEpsilon>(parms, 0.0f) * (1.0f / 8388608.0f);
}

// Start (100, 50) with size (640, 480) ends at (740, 530). A size of (0, 0), or one with a
// negative x, comes back as it is, without the start added.
Vec2<float> cropEnd(const Vec2<float>& start, const Vec2<float>& size) {
  if (size.x > 0 || (size.x == 0 && size.y > 0)) return {start.x + size.x, start.y + size.y};
  return size;
}

// 0xc003 gives 3 and 0xf002 gives 11. Neither range can produce 8, so 8 stands only for an unset
// or unlisted code.
int elementMode(const Parms& parms) {
  if (!isSet<kElement, key::ElementMode>(parms, Variant::INT1)) return 8;
  const int code = read<kElement, key::ElementMode>(parms, 0);
  if (code >= 0xc000 && code <= 0xc007) return code - 0xc000;
  if (code >= 0xf000 && code <= 0xf005) return code - 0xf000 + 9;
  return 8;
}

float depthScale(float nearDistance, float farDistance) {
  // The negated test also sends a NaN distance to the fallback, and it keeps the division below
  // from a zero or negative range. Near 1 and far 5 give 0.25.
  if (!(farDistance > nearDistance && nearDistance > 0)) return 0.01f;
  const float d = farDistance - nearDistance;
  return 1.0f / d;
}

// Strength A 0.5 with a red of 0.2 in colour A gives a red reflectance of 0.5 * 0.8 = 0.4. Colour
// B is scaled directly, without the complement.
Ground ground(const Parms& p, bool pathTracer) {
  const Color a = read<kShared, key::GroundColourA, Color>(p), b = read<kShared, key::GroundColourB, Color>(p);
  const float strengthA = read<kShared, key::GroundStrengthA, float>(p);
  const float strengthB = read<kShared, key::GroundStrengthB, float>(p);
  Ground g;
  g.reflectance = Color(strengthA * (1 - a.r), strengthA * (1 - a.g), strengthA * (1 - a.b));
  g.colour = strengthB * b;
  g.value = read<kShared, key::GroundValue4, float>(p);
  // Colour A enters as its complement: a white A reflects nothing. A NaN
  // strength counts as non-zero.
  const Color complement(1 - a.r, 1 - a.g, 1 - a.b);
  // Either half is enough to make the ground active: a colour that contributes and a strength
  // other than 0. This only sets a flag for the renderer; the ground material is created or
  // updated whatever its value.
  g.active = (!isBlack(complement) && strengthA != 0) || (!isBlack(b) && strengthB != 0);
  const bool useShininess = read<kShared, key::GroundUsesShininess, bool>(p);
  // The path tracer gets 100 only when the flag is off and the scaled colour B is not black, so a
  // strength B of 0 leads to 1.4. The other tracers take the refractive index when the flag is on,
  // and 100 when it is off.
  if (pathTracer) g.shininess = (!useShininess && !isBlack(g.colour)) ? 100.0f : 1.4f;
  else g.shininess = useShininess ? read<kShared, key::RefractiveIndex, float>(p) : 100.0f;
  return g;
}

} // namespace renderer_keys

namespace {
using namespace renderer_keys;

constexpr float kEpsilon = 1.0f / 262144.0f;   // 2^-18
// Four times kEpsilon. A set RayEpsilon key replaces either default.
constexpr float kVplEpsilon = 1.0f / 65536.0f; // 2^-16
template <uint16_t K>
int samplesPerPixel(const Parms& p) {
  // The kernels given this count receive at least 1: an input of 0 or -4 becomes 1.
  const int samples = read<K, key::SamplesPerPixel, int32_t>(p);
  return samples <= 0 ? 1 : samples;
}

// What every integrator but the debug renderer and the element tracer
// reads at commit and at update.
template <uint16_t K>
struct SharedKeys {
  int filter;
  SimdRef image, backplate;
  Ground ground;
  bool flag50f, flag514;
  // Members are initialised in the order of declaration, and cropEnd is computed from cropStart,
  // so cropStart must stay declared first.
  Vec2<float> cropStart, cropEnd;
  SharedKeys(const Parms& p, bool pathTracer)
      : filter(read<K, key::PixelFilter, int32_t>(p)), image(p.getImage(keyOf<K, key::BackgroundImage>())),
        backplate(p.getBackplate(keyOf<K, key::Backplate>())), ground(renderer_keys::ground(p, pathTracer)),
        flag50f(read<K, key::IntegratorFlagA, bool>(p)), flag514(read<K, key::IntegratorFlagB, bool>(p)),
        cropStart(read<K, key::CropStart, Vec2<float>>(p)),
        cropEnd(renderer_keys::cropEnd(cropStart, read<K, key::CropSize, Vec2<float>>(p))) {}

  // Takes the same four values, in the same order, as the update below, so a change to one list
  // needs the same change in the other.
  SimdRef newGroundMaterial() const {
    return SimdRef(
        ZELVIN_CALL(MatteObject__new, ptr(ground.reflectance), &ground.shininess, ptr(ground.colour), &ground.value));
  }
  // Works on the material the renderer already holds, so the update calls need no material
  // argument. A renderer that returns none is skipped.
  void updateGroundMaterial(void* renderer) const {
    void* material = ZELVIN_CALL(Renderer_getGroundMaterial, renderer);
    if (material)
      ZELVIN_CALL(MatteObject__Update, material, ptr(ground.reflectance), &ground.shininess, ptr(ground.colour),
                  &ground.value);
  }
};

// Depth, minimum contribution and epsilon: read at commit only.
template <uint16_t K>
struct PathKeys {
  // These members are handed to the kernels by address, so their types must match what the kernel
  // entries expect, and the struct must outlive the call.
  int depth;
  float minContribution, epsilon;
  int samples;
  PathKeys(const Parms& p, float defaultEpsilon)
      : depth(read<K, key::MaxDepth, int32_t>(p)), minContribution(read<K, key::MinContribution, float>(p)),
        epsilon(renderer_keys::epsilon(p, defaultEpsilon)), samples(samplesPerPixel<K>(p)) {}
};

// The path tracer with multiple importance sampling and the fast path
// tracer take the same arguments.
template <uint16_t K, typename Creator>
SimdRef createMisLike(const Parms& p, Creator creator) {
  // All keys are read before the first kernel call, so an exception thrown while reading leaves no
  // material or renderer half made.
  const PathKeys<K> k(p, kEpsilon);
  const SharedKeys<K> s(p, false);
  // Held in a local so that the material stays referenced until the creator has returned.
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(creator(&k.depth, &k.minContribution, &k.epsilon, &k.samples, &s.filter, &s.ground.active, &s.flag50f,
                         &s.flag514, s.image.ptr(), s.backplate.ptr(), groundMaterial.ptr(), ptr(s.cropStart),
                         ptr(s.cropEnd)));
}

template <uint16_t K, typename Updater>
void updateMisLike(void* renderer, const Parms& p, Updater updater) {
  const SharedKeys<K> s(p, false);
  // The ground material changes first, so the renderer's own update runs with the new values in
  // place.
  s.updateGroundMaterial(renderer);
  updater(renderer, &s.filter, &s.ground.active, &s.flag50f, &s.flag514, s.image.ptr(), s.backplate.ptr(),
          ptr(s.cropStart), ptr(s.cropEnd));
}

} // namespace

SimdRef DebugRenderer::create(const Parms& p) {
  constexpr uint16_t K = kind::DebugRenderer;
  // Both values are passed on as read; the floor of samplesPerPixel does not apply here.
  const int depth = read<K, key::MaxDepth, int32_t>(p), samples = read<K, key::SamplesPerPixel, int32_t>(p);
  return SimdRef(ZELVIN_CALL(DebugRenderer__new, &depth, &samples));
}

// Depth and samples are read only at creation, so an update changes nothing.
void DebugRenderer::updateParms(void*, const Parms&) {}

SimdRef PathTracer::create(const Parms& p) {
  constexpr uint16_t K = kind::PathTracer;
  const PathKeys<K> k(p, kEpsilon);
  // The true selects the path tracer's shininess rule; update must pass the same, or the ground
  // would change its look on the first update.
  const SharedKeys<K> s(p, true);
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(ZELVIN_CALL(PathTracer__new, &k.depth, &k.minContribution, &k.epsilon, &k.samples, &s.filter,
                             &s.ground.active, s.image.ptr(), s.backplate.ptr(), groundMaterial.ptr(), ptr(s.cropStart),
                             ptr(s.cropEnd)));
}

void PathTracer::updateParms(void* renderer, const Parms& p) {
  constexpr uint16_t K = kind::PathTracer;
  const SharedKeys<K> s(p, true);
  s.updateGroundMaterial(renderer);
  ZELVIN_CALL(PathTracer__update, renderer, &s.filter, &s.ground.active, s.image.ptr(), s.backplate.ptr(),
              ptr(s.cropStart), ptr(s.cropEnd));
}

SimdRef MisPathTracer::create(const Parms& p) {
  // ZELVIN_CALL is a macro and cannot be passed as a function, so a lambda wraps it and forwards
  // the pointers.
  return createMisLike<kind::MisPathTracer>(p, [](auto... a) { return ZELVIN_CALL(MisPathTracer__new, a...); });
}

void MisPathTracer::updateParms(void* renderer, const Parms& p) {
  updateMisLike<kind::MisPathTracer>(renderer, p, [](auto... a) { ZELVIN_CALL(MisPathTracer__update, a...); });
}

SimdRef FastPathTracer::create(const Parms& p) {
  return createMisLike<kind::FastPathTracer>(p, [](auto... a) { return ZELVIN_CALL(FastPathTracer__new, a...); });
}

void FastPathTracer::updateParms(void* renderer, const Parms& p) {
  updateMisLike<kind::FastPathTracer>(renderer, p, [](auto... a) { ZELVIN_CALL(FastPathTracer__update, a...); });
}

SimdRef VPL::create(const Parms& p) {
  constexpr uint16_t K = kind::VplRenderer;
  // These two depths take the place of the single path depth in the kernel's argument list.
  const int firstDepth = read<K, key::VplFirstDepth, int32_t>(p),
            secondDepth = read<K, key::VplSecondDepth, int32_t>(p);
  const PathKeys<K> k(p, kVplEpsilon);
  const SharedKeys<K> s(p, false);
  const SimdRef groundMaterial = s.newGroundMaterial();
  return SimdRef(ZELVIN_CALL(VPL__new, &firstDepth, &secondDepth, &k.minContribution, &k.epsilon, &k.samples, &s.filter,
                             &s.ground.active, &s.flag50f, &s.flag514, s.image.ptr(), s.backplate.ptr(),
                             groundMaterial.ptr(), ptr(s.cropStart), ptr(s.cropEnd)));
}

void VPL::updateParms(void* renderer, const Parms& p) {
  // Only creation differs from the MIS tracers; the update arguments are the same, so the helper
  // is shared.
  updateMisLike<kind::VplRenderer>(renderer, p, [](auto... a) { ZELVIN_CALL(VPL__update, a...); });
}

SimdRef ElementTracer::create(const Parms& p) {
  constexpr uint16_t K = kind::ElementTracer;
  const int depth = read<K, key::MaxDepth, int32_t>(p);
  const float minContribution = read<K, key::MinContribution, float>(p);
  const float eps = epsilon(p, kEpsilon);
  const float nearDistance = read<K, key::DepthNear, float>(p), farDistance = read<K, key::DepthFar, float>(p);
  // Computed from near and far at creation only. Near itself is also passed, as the last argument,
  // while far reaches the kernel only through this scale.
  const float scale = depthScale(nearDistance, farDistance);
  const int mode = elementMode(p);
  const SimdRef image = p.getImage(keyOf<K, key::BackgroundImage>());
  return SimdRef(
      ZELVIN_CALL(ElementTracer__new, &depth, &minContribution, &eps, &scale, &mode, image.ptr(), &nearDistance));
}

void ElementTracer::updateParms(void* renderer, const Parms& p) {
  // The mode is the one setting that can change after creation; depth, distances and image stay as
  // created.
  const int mode = elementMode(p);
  ZELVIN_CALL(ElementTracer__update, renderer, &mode);
}

} // namespace zelvin
