// The element tracer's camera samples: the background of escaping rays,
// the passes that need only the first hit, emitters seen directly, and
// the clamps of the lighting passes.

#include "core/embree/EmbreeAdapter.h"
#include "core/image/Image.h"
#include "core/scene/Scene.h"
#include "integrators/ElementTracer.h"
#include "integrators/BackgroundPixel.h"
#include "integrators/PathHelpers.h"

// Turns one camera sample per lane into the colour of the element mode. The ray is traced once;
// lanes that miss take the background, and modes that need only the first hit return straight
// away. In the other modes, lanes on an emitter take its emission and the rest go to the surface
// overload of ElementIntegrator_Li, whose result is then clamped or filtered by mode. Colours are
// merged through lane masks, so a lane that no step claims stays black.
ZELVIN_KERNEL_BEGIN

namespace {

vvec3f clampColour(const vvec3f& c, float lower, float upper) {
  return vvec3f(max(min(c.x, vfloat(upper)), vfloat(lower)), max(min(c.y, vfloat(upper)), vfloat(lower)),
                max(min(c.z, vfloat(upper)), vfloat(lower)));
}

// A channel above 1 or NaN.
vbool overRange(const vvec3f& c) {
  const vfloat one(1.0f);
  // The comparisons are negated because NaN fails c <= 1 and has to count as over range.
  return (!(c.x <= one)) | (!(c.y <= one)) | (!(c.z <= one));
}

// Maps each component from -1..1 to 0..1 for display: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
vvec3f halfOffset(const vvec3f& n) {
  const vfloat h(0.5f);
  return vvec3f(n.x * h + h, n.y * h + h, n.z * h + h);
}

// Escaping camera rays: the background image on direct-view paths (not
// flipped), else the environment lights unless the path bounced diffusely.
vvec3f background(const ElementTracer* self, const vvec2f& pixel, const LightPath& path, const Scene* scene,
                  const vvec3f& wo, const vbool& miss) {
  vvec3f colour(vfloat(0.0f));
  vbool environment = miss & !path.skipEmission;
  if (const Image* image = self->image) {
    const vbool shown = miss & path.straightPath;
    if (any(shown)) maskedAssign(shown, colour, backgroundPixel(image, pixel, false, shown));
    // Lanes that show the image leave the environment mask, so the image replaces the environment
    // light instead of adding to it.
    environment = andnot(environment, shown);
  }
  if (any(environment)) maskedAssign(environment, colour, environmentRadiance(scene, wo, environment));
  return colour;
}

} // namespace

vvec3f ElementTracer__idColour(const vint& id) {
  // Shifting up and back by 24 keeps the low byte with its sign, so ids 256 apart share a colour.
  // Id 1 runs through 1025, 1041, 9369 and 9373 to 0x124EA49D, giving red 157/255, green 1 -
  // 164/255 and blue 78/255.
  vint h = ((id << 24) >> 24) * vint(1025);
  h = h ^ (h >> 6);
  h = h * vint(9);
  h = h ^ (h >> 11);
  h = h * vint(32769);
  const vfloat scale(1.0f / 255.0f);
  return vvec3f(toFloat(h & vint(255)) * scale, vfloat(1.0f) - toFloat((h >> 8) & vint(255)) * scale,
                toFloat((h >> 16) & vint(255)) * scale);
}

vvec3f ElementIntegrator_Li(const ElementTracer* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
                            const PrecomputedSample& sample, vint& rayCount, vfloat& alpha, ScratchPad* pad,
                            const vbool& active) {
  vvec3f colour(vfloat(0.0f));
  // A maximum depth of 0 therefore gives black without tracing a ray.
  if (path.depth >= uint32_t(self->maxDepth)) return colour;
  const vfloat& t = path.throughput.x;
  const vbool traced = active & (max(max(t, path.throughput.y), path.throughput.z) > vfloat(self->minContribution));
  if (none(traced)) return colour;

  rtcIntersect4(traced, scene->scene, path.ray);
  rayCount = select(traced, rayCount + vint(1), rayCount);
  const vvec3f wo(-path.ray.dir.x, -path.ray.dir.y, -path.ray.dir.z);
  DifferentialGeometry dg;
  dg.light = vptr<AreaLight>(nullptr);
  dg.material = nullptr;
  const vbool miss = traced & (path.ray.geomID < vint(0));
  const vbool hit = andnot(traced, miss);
  if (any(hit)) scene->postIntersect(scene, path.ray, dg, hit);

  const int32_t mode = self->mode;
  if (any(miss) && mode != ELEMENT_COVERAGE) maskedAssign(miss, colour, background(self, pixel, path, scene, wo, miss));
  if (none(hit)) return colour;

  switch (mode) {
    case ELEMENT_SHADING_NORMAL:
      maskedAssign(hit, colour, halfOffset(dg.Ns));
      return colour;
    case ELEMENT_GEOMETRIC_NORMAL:
      maskedAssign(hit, colour, halfOffset(dg.Ng));
      return colour;
    case ELEMENT_OBJECT_ID:
      foreachUnique(hit, path.ray.geomID, [&](int32_t id, const vbool& lanes) {
        maskedAssign(lanes, colour, ElementTracer__idColour(vint(id)));
      });
      return colour;
    case ELEMENT_DEPTH: {
      // With a depth scale of 0.1 and a near distance of 2, a hit at 7 gives 0.5 and a hit nearer
      // than 2 gives 0.
      const vfloat d =
          min(max(vfloat(self->depthScale) * (path.ray.tfar - vfloat(self->nearDistance)), vfloat(0.0f)), vfloat(1.0f));
      maskedAssign(hit, colour, vvec3f(d, d, d));
      return colour;
    }
    case ELEMENT_COVERAGE:
      maskedAssign(hit, colour, vvec3f(vfloat(1.0f)));
      return colour;
    default:
      break;
  }

  const vbool emitter = hit & (dg.light != vptr<AreaLight>(nullptr));
  if (any(emitter)) {
    const vfloat facing = dot(dg.Ng, path.ray.dir);
    const vbool front = emitter & !(facing >= vfloat(0.0f)); // NaN counts as the front
    // Lanes on the back of an emitter stay black; they are not handed to the surface passes
    // either.
    maskedAssign(emitter, colour, vvec3f(vfloat(0.0f)));
    foreachUnique(front, dg.light, [&](AreaLight* light, const vbool& lanes) {
      vvec3f le = light->Le(light, dg, wo, vbool(true), lanes);
      if (mode == ELEMENT_LIGHTING) le = clampColour(le, 0.0f, 10.0f);
      maskedAssign(lanes, colour, le);
    });
  }
  const vbool handed = andnot(hit, emitter);
  if (none(handed)) return colour;

  // The surface passes count from 1, so a maximum depth of 1 gives light at the first hit without
  // a bounce.
  path.depth = 1;
  dg.portalPdf = vfloat(0.0f);
  const vvec3f r = ElementIntegrator_Li(self, dg, path, scene, sample, rayCount, alpha, pad, handed);
  switch (mode) {
    // A result of (1.5, 0.4, 0.2) becomes (1, 0.4, 0.2) here and passes unclamped in the next
    // mode; (0.9, 0.4, 0.2) is black in both. Emitter lanes are outside this switch.
    case ELEMENT_CLAMPED_OVER_RANGE:
      maskedAssign(handed, colour, clampColour(r, 0.0f, 1.0f));
      maskedAssign(handed & !overRange(r), colour, vvec3f(vfloat(0.0f)));
      break;
    case ELEMENT_OVER_RANGE:
      maskedAssign(handed, colour, select(overRange(r), r, vvec3f(vfloat(0.0f))));
      break;
    case ELEMENT_LIGHTING:
      maskedAssign(handed, colour, clampColour(r, 0.0f, 2.0f));
      break;
    default:
      maskedAssign(handed, colour, r);
      break;
  }
  return colour;
}

ZELVIN_KERNEL_END
