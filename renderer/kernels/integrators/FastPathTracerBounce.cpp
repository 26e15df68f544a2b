// The fast path tracer's bounce: every BRDF component sampled and traced
// at once, direct light, the emission the component rays found, and the
// continuation along the selected component onto the ground or into the
// next hit, whose radiance is clamped.

#include "brdfs/CompositedBRDFSample.h"
#include "core/renderer/MaterialFill.h"
#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/IntegratorMath.h"
#include "materials/Material.h"

// Radiance is built by recursion: a call shades one hit, adds the light found there, moves the
// path record to the next hit and calls itself for the lanes that go on. The levels share one
// scratch pad, one path record and one ray counter, and the depth is a single number for the whole
// batch. Order matters inside a call: component sampling fills the pad, light sampling and
// emission gathering read it, and the selected component is copied out before the ground or the
// next level can overwrite it. Densities are divided out when the deeper radiance comes back, not
// on the way down.
ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

namespace {

// The selected component of each lane, copied off the scratch pad, which
// nested calls rewrite.
struct Selected {
  // Not yet divided by sample.pdf or by the selection weight; both divisors are applied to the
  // radiance that comes back.
  vvec3f value;
  Sample3f sample;
  vint kind;
  RTCRay ray;
};

// Turns the per-component arrays into one record per lane. The callback runs once for each
// distinct index among the live lanes, so selected = {0, 2, 0, 1} takes three rounds and the round
// for 0 fills lanes 0 and 2.
Selected pickSelected(const BounceComponents& b, const ScratchPad* pad, const vint& selected, const vbool& live) {
  Selected s;
  s.value = vvec3f(vfloat(0.0f));
  s.sample.v = vvec3f(vfloat(0.0f));
  // Lanes outside live keep this zero density, which fails the caller's test for lanes that
  // continue.
  s.sample.pdf = vfloat(0.0f);
  s.kind = vint(0);
  // Lanes that select nothing carry no hit.
  s.ray = pad->componentRays[0];
  s.ray.geomID = s.ray.primID = s.ray.instID = vint(-1);
  foreachUnique(live, selected, [&](int32_t k, const vbool& lanes) {
    maskedAssign(lanes, s.value, b.values[k]);
    maskedAssign(lanes, s.sample.v, b.samples[k].v);
    maskedAssign(lanes, s.sample.pdf, b.samples[k].pdf);
    maskedAssign(lanes, s.kind, pad->componentKinds[k]);
    const RTCRay& r = pad->componentRays[k];
    maskedAssign(lanes, s.ray.org, r.org);
    maskedAssign(lanes, s.ray.dir, r.dir);
    maskedAssign(lanes, s.ray.tnear, r.tnear);
    maskedAssign(lanes, s.ray.tfar, r.tfar);
    maskedAssign(lanes, s.ray.time, r.time);
    maskedAssign(lanes, s.ray.mask, r.mask);
    maskedAssign(lanes, s.ray.Ng, r.Ng);
    maskedAssign(lanes, s.ray.u, r.u);
    maskedAssign(lanes, s.ray.v, r.v);
    maskedAssign(lanes, s.ray.geomID, r.geomID);
    maskedAssign(lanes, s.ray.primID, r.primID);
    maskedAssign(lanes, s.ray.instID, r.instID);
  });
  return s;
}

// Continuations that leave the scene downwards meet the ground: its
// radiance, clamped to 1, weighed like the continuation.
vvec3f groundContribution(const FastPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& dg,
                          const LightPath& path, const Selected& s, const vfloat& weight, const Scene* scene,
                          const PrecomputedSample& sample, vint& rayCount, ScratchPad* pad, const vbool& ground) {
  const vvec3f& dir = s.sample.v;
  // Distance to z = 0 along dir: from height 2 with dir.z = -0.5 it is 4. Ground lanes start above
  // the plane and head down, so t is positive there; other lanes may divide by zero, but the
  // masked writes below discard their result.
  const vfloat t = -dg.P.z / dir.z;
  DifferentialGeometry g = dg;
  g.material = self->base.groundMaterial;
  maskedAssign(ground, g.P, colourAdd(dg.P, colourScale(dir, t)));
  maskedAssign(ground, g.Ng, vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f)));
  maskedAssign(ground, g.Ns, vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f)));
  maskedAssign(ground, g.epsScale, vfloat(1.0f));
  // LiMatteObject may redirect the ray, raise the depth and change the throughput, so it gets a
  // copy; the lanes that hit geometry still need the original path for their own continuation.
  LightPath groundPath = path;
  setSegment(groundPath.ray, g.P, dir, vfloat(0.0f), vfloat(__builtin_inff()), path.ray.time,
             vint(int32_t(path.depth + 1)));
  groundPath.depth = path.depth + 1;
  groundPath.throughput = colourMul(path.throughput, s.value);
  groundPath.skipEmission = vbool(true);
  groundPath.straightPath = path.straightPath & sameDirection(dir, path.ray.dir);
  // Dropped after the call: ground met by a bounce does not change the pixel's alpha.
  vfloat alpha(0.0f);
  const vvec3f lm = LiMatteObject(self, groundPath, pixel, g, scene, sample, alpha, rayCount, pad, ground);
  const vfloat one(1.0f);
  const vvec3f clamped(min(lm.x, one), min(lm.y, one), min(lm.z, one)); // NaN gives 1
  // With s.value 0.5, a clamped radiance of 1, weight 0.5 and density 2, the lane gains 0.5 * 1 /
  // (0.5 * 2) = 0.5. Shadows arrive negative and pass the upper clamp unchanged.
  return colourScale(colourMul(s.value, clamped), one / (weight * s.sample.pdf));
}

} // namespace

// The result leaves out the throughput of earlier bounces, which the caller multiplies in on
// return. The path is changed in place for the lanes that go on, while dg is a private copy
// because its normals may be flipped. The depth must be at least 1, since the sample lookups
// subtract 1 from it.
vvec3f FastPathTraceIntegrator_Li(const FastPathTracer* self, const vvec2f& pixel, DifferentialGeometry dg,
                                  LightPath& path, const Scene* scene, const PrecomputedSample& sample, vint& rayCount,
                                  ScratchPad* pad, const vbool& active) {
  vvec3f radiance(vfloat(0.0f));
  const uint32_t depth = path.depth;
  // The limit is inclusive: camera hits start at depth 1, so maxDepth 3 shades three hits along a
  // path and maxDepth 0 shades none.
  if (depth > uint32_t(self->maxDepth)) return radiance;
  vbool live = active & (vfloat(self->minContribution) < maxChannel(path.throughput));
  if (none(live) || !dg.material) return radiance;
  vint material(0);
  int32_t materials = 0;
  renderer_fill_materials(pad, scene, path, dg, material, materials, live);
  if (materials == 0) return radiance;
  // Both normals are turned to the side the ray came from, decided by the geometric normal alone
  // so that the pair stays consistent. A ray that reaches a surface from inside has a positive dot
  // product and is flipped.
  const vbool flip = live & !(dot(dg.Ng, path.ray.dir) <= vfloat(0.0f)); // NaN counts as facing away
  maskedAssign(flip, dg.Ng, negated(dg.Ng));
  maskedAssign(flip, dg.Ns, negated(dg.Ns));
  const vvec3f wo = negated(path.ray.dir);

  // Every component sampled and traced, one selected per lane.
  BounceComponents b;
  b.material = material;
  b.anyTransmission = vbool(false);
  // A material whose shade appended no component leaves every sample
  // invalid, so the lane shades black and reads nothing unwritten.
  for (uint32_t k = 0; k < maxComponents; ++k) {
    b.values[k] = vvec3f(vfloat(0.0f));
    b.samples[k].v = vvec3f(vfloat(0.0f));
    b.samples[k].pdf = vfloat(0.0f);
  }
  vbool allSpecular(true);
  vint selected(0);
  vfloat weight(0.0f);
  // Each depth has its own sample dimensions: with a base of 4, depth 1 reads set 4 and depth 2
  // reads set 5, so successive bounces do not reuse the same numbers.
  const vvec2f& s2 = sample.samples2D[self->pathDim2Base + int32_t(depth) - 1];
  const vfloat& s1 = sample.samples1D[self->pathDim1Base + int32_t(depth) - 1];
  // Lanes that share a BRDF list are sampled together. The outputs are indexed by component and
  // not by list, which works because the groups cover different lanes.
  foreachUnique(live, material, [&](int32_t r, const vbool& lanes) {
    const vint chosen = CompositedBRDF__sample(pad->compositedBRDFs[r], wo, dg, scene, b.values, pad->componentKinds,
                                               b.anyTransmission, allSpecular, pad->componentRays, self->epsilon,
                                               path.ray.time, b.samples, weight, s2, s1, vint(int32_t(depth)), lanes);
    maskedAssign(lanes, selected, chosen);
  });
  // gatherEmission marks escaping rays here once their background is added. Marks left by an
  // earlier bounce would suppress the background at this one.
  for (uint32_t k = 0; k < maxComponents; ++k) maskedAssign(live, pad->escapeHandled[k], vbool(false));

  // Light sampling cannot produce the single direction of a specular component, so lanes with
  // nothing else skip it and rely on the component rays.
  const vbool lit = andnot(live, allSpecular);
  if (any(lit)) FastPathTracer__nextEvent(self, dg, path, wo, b, scene, sample, pad, radiance, rayCount, lit);
  const vbool endedAtLight =
      FastPathTracer__gatherEmission(self, pixel, dg, path, b, selected, scene, pad, radiance, live);

  const Selected s = pickSelected(b, pad, selected, live);
  vbool next = live & (s.sample.pdf > vfloat(0.0f));
  const vbool escaped = next & (s.ray.geomID < vint(0));
  if (any(escaped)) {
    const vbool ground =
        self->base.groundActive ? escaped & (dg.P.z > vfloat(0.0f)) & (s.sample.v.z < vfloat(0.0f)) : vbool(false);
    if (any(ground)) {
      const vvec3f g = groundContribution(self, pixel, dg, path, s, weight, scene, sample, rayCount, pad, ground);
      maskedAssign(ground, radiance, colourAdd(radiance, g));
    }
    // Escaped lanes stop here with or without ground, as gatherEmission has already looked up
    // their background.
    next = andnot(next, escaped);
  }
  const vbool ended = next & endedAtLight;
  if (any(ended)) {
    maskedAssign(ended, radiance, colourMul(radiance, mediumAttenuation(path.medium.transmission, s.ray.tfar, ended)));
    next = andnot(next, ended);
  }
  if (none(next)) return radiance;

  DifferentialGeometry nextDg;
  nextDg.material = nullptr;
  nextDg.light = vptr<AreaLight>(nullptr);
  scene->postIntersect(scene, s.ray, nextDg, next);
  nextDg.portalPdf = vfloat(0.0f);
  // Crossing a surface switches the medium by the current hit's geometry.
  const vbool crossing = next & ((s.kind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0));
  // Must run before the attenuation below, because the segment to the next hit lies in the medium
  // being entered, and before path.ray is overwritten, because it needs the id of the surface
  // being crossed.
  crossSurface(scene, path.ray.geomID, path.medium, crossing);
  const vvec3f c = colourMul(s.value, mediumAttenuation(path.medium.transmission, s.ray.tfar, next));
  rayCount = select(next, rayCount + vint(1), rayCount);

  // Compared before path.ray.dir changes. A path stays straight while each continuation keeps the
  // direction, as through a pane that does not bend the ray, and gathering uses this to show the
  // background image.
  path.straightPath = select(next, path.straightPath & sameDirection(s.sample.v, path.ray.dir), path.straightPath);
  RTCRay ray = path.ray;
  // The origin moves on to the next hit while tfar keeps the distance travelled to reach it. The
  // ray is built aside and copied under the mask, so lanes that ended keep their path.
  setSegment(ray, nextDg.P, s.sample.v, nextDg.epsScale * vfloat(self->epsilon), s.ray.tfar, path.ray.time,
             vint(int32_t(depth + 1)));
  // The hit's ids stay: the next level's material fill reads them.
  ray.geomID = s.ray.geomID;
  ray.primID = s.ray.primID;
  ray.instID = s.ray.instID;
  ray.Ng = s.ray.Ng;
  ray.u = s.ray.u;
  ray.v = s.ray.v;
  maskedAssign(next, path.ray.org, ray.org);
  maskedAssign(next, path.ray.dir, ray.dir);
  maskedAssign(next, path.ray.tnear, ray.tnear);
  maskedAssign(next, path.ray.tfar, ray.tfar);
  maskedAssign(next, path.ray.mask, ray.mask);
  maskedAssign(next, path.ray.Ng, ray.Ng);
  maskedAssign(next, path.ray.u, ray.u);
  maskedAssign(next, path.ray.v, ray.v);
  maskedAssign(next, path.ray.geomID, ray.geomID);
  maskedAssign(next, path.ray.primID, ray.primID);
  maskedAssign(next, path.ray.instID, ray.instID);
  path.depth = depth + 1;
  maskedAssign(next, path.throughput, colourMul(path.throughput, c));
  maskedAssign(next, path.skipEmission, vbool(false));

  const vvec3f lr = FastPathTraceIntegrator_Li(self, pixel, nextDg, path, scene, sample, rayCount, pad, next);
  // The limit grows with the passes: 50 at iteration 0 and 60 at iteration 100, times the path's
  // clampScale. It applies before the multiplication by c, so at iteration 0 and scale 1 a
  // returned 40 with weight * pdf = 0.5 becomes 80, is cut to 50 and is then scaled by c.
  const vfloat limit = vfloat(float(self->base.iteration) * 0.1f + 50.0f) * path.clampScale;
  const vfloat inv = vfloat(1.0f) / (weight * s.sample.pdf);
  const vvec3f clamped(min(lr.x * inv, limit), min(lr.y * inv, limit), min(lr.z * inv, limit)); // NaN gives the limit
  maskedAssign(next, radiance, colourAdd(radiance, colourMul(clamped, c)));
  return radiance;
}

ZELVIN_KERNEL_END
