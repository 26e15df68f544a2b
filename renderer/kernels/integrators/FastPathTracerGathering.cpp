// The fast path tracer's emission gathering: what each BRDF component's
// own ray found — an area light's front, or, once per bounce for an
// escaping ray, the backplate, the background image (through transmitting
// components on direct-view paths) or the environment — weighed by the
// power heuristic against next-event estimation.

#include "core/scene/Scene.h"
#include "integrators/FastPathTracer.h"
#include "integrators/FastPathTracerPortals.h"
#include "integrators/HitLights.h"
#include "integrators/IntegratorMath.h"
#include "integrators/PowerHeuristic.h"
#include "integrators/BackgroundPixel.h"
#include "lights/Backplate.h"

// Gathering runs in two rounds over the component rays: the first collects the lights they struck,
// the second visits those lights and tests the rays against each. A background belongs to no
// single light, so escapeHandled in the pad makes sure an escaping ray is served at one visit and
// skipped at later ones; the bounce has to clear it beforehand. Contributions go straight into the
// caller's radiance, and the returned mask tells the bounce which lanes must not continue.
ZELVIN_KERNEL_BEGIN

using namespace integrator_math;

namespace {

// The background an escaping component ray finds (environment weights
// included); `takes` loses the lanes that find nothing through portals.
vvec3f escapedColour(const FastPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& dg,
                     const LightPath& path, const Sample3f& s, const vbool& specular, const vbool& transmitting,
                     const Scene* scene, vbool& takes) {
  vvec3f found(vfloat(0.0f));
  // An alias, not a copy: takes shrinks after the portal test, so esc means the original lanes
  // only up to that point.
  const vbool& esc = takes;
  // The picture shows through a pane that leaves the view direction unchanged; reflected rays and
  // bent paths see the environment instead.
  const vbool shows = transmitting & path.straightPath;
  vbool covered(false);
  if (const Backplate* plate = self->backplate)
    maskedAssign(esc, found, plate->eval(plate, dg.P, negated(s.v), shows, covered, esc));
  vbool imageLanes(false);
  if (const Image* image = self->image) {
    imageLanes = esc & shows;
    // Looked up by pixel and not by direction, so what is seen through the pane lines up with the
    // picture around it. It replaces a plate colour found above.
    if (any(imageLanes)) maskedAssign(imageLanes, found, backgroundPixel(image, pixel, true, imageLanes));
  }
  const vbool envLanes = andnot(andnot(esc, imageLanes), covered);
  if (none(envLanes)) return found;
  vfloat q(0.0f);
  vbool reach = envLanes;
  if (scene->numPortals > 0) {
    const vbool passes = throughPortal(scene, dg.P, s.v, vfloat(self->epsilon) * dg.epsScale, path.ray.time,
                                       vint(int32_t(path.depth)), q, envLanes);
    takes = andnot(takes, andnot(envLanes, passes)); // nothing at all from this component
    // Lanes that pass a portal with no usable q stay in takes but receive no environment light.
    reach = passes & (q > vfloat(0.0f));
  }
  const vfloat& pc = s.pdf;
  for (uint32_t i = 0; i < scene->numEnvLights; ++i) {
    const Light* light = scene->envLights[i];
    const EnvironmentLight* env = reinterpret_cast<const EnvironmentLight*>(light);
    vfloat w(1.0f);
    vbool lanes = reach;
    // Specular lanes keep weight 1, since light sampling has no share in their direction. The
    // others are weighed, and a zero or NaN light density removes this environment from the lane.
    const vbool weighed = reach & !specular;
    if (any(weighed)) {
      const vfloat pl = light->pdf(light, dg, s.v, weighed);
      lanes = andnot(lanes, weighed & zeroOrNaN(pl));
      w = select(weighed, powerHeuristic(pc, pl, q), w);
    }
    if (none(lanes)) continue;
    maskedAssign(lanes, found, colourAdd(found, colourScale(env->Le(env, negated(s.v), lanes), w)));
  }
  return found;
}

} // namespace

vbool FastPathTracer__gatherEmission(const FastPathTracer* self, const vvec2f& pixel, const DifferentialGeometry& dg,
                                     const LightPath& path, const BounceComponents& bounce, const vint& selected,
                                     const Scene* scene, ScratchPad* pad, vvec3f& radiance, const vbool& active) {
  vbool ended(false);
  // The lights the component rays hit, and the first that takes the
  // escaping rays' background: no other light adds anything.
  LightVisits visits(self->sampler, scene);
  foreachUnique(active, bounce.material, [&](int32_t r, const vbool& group) {
    for (uint32_t k = 0; k < pad->compositedBRDFs[r].numBrdfs; ++k)
      visits.addHits(self->sampler, scene, pad->componentRays[k], group & (bounce.samples[k].pdf > vfloat(0.0f)));
  });
  visits.visit(scene, [&](uint32_t l) {
    const Light* light = scene->lights[l];
    // A ray cannot strike a delta light. Leaving before the escape handling passes the background
    // on to a later visit.
    if (light->isDelta) return;
    foreachUnique(active, bounce.material, [&](int32_t r, const vbool& group) {
      const CompositedBRDF& brdf = pad->compositedBRDFs[r];
      for (uint32_t k = 0; k < brdf.numBrdfs; ++k) {
        const Sample3f& s = bounce.samples[k];
        const vfloat& pc = s.pdf;
        // Also protects the division by pc at the end: a zero or NaN density fails the comparison
        // and the lane is left out.
        const vbool lanes = group & (pc > vfloat(0.0f));
        if (none(lanes)) continue;
        const vint kind = pad->componentKinds[k];
        const vbool specular = (kind & vint(int32_t(BRDF_SPECULAR))) != vint(0);
        const vbool transmitting = (kind & vint(int32_t(BRDF_TRANSMISSION))) != vint(0);
        const RTCRay& ray = pad->componentRays[k];
        vvec3f found(vfloat(0.0f));
        // Stays 1 for escaping lanes, whose environment weights are already inside found; only
        // struck lights change it.
        vfloat w(1.0f);
        vbool has(false);
        const vbool esc = andnot(lanes & (ray.geomID < vint(0)), pad->escapeHandled[k]);
        if (any(esc)) {
          // Marked before the portals can reject the lane, so a ray that finds nothing is not
          // tried again at the next light.
          pad->escapeHandled[k] |= esc;
          vbool takes = esc;
          found = escapedColour(self, pixel, dg, path, s, specular, transmitting, scene, takes);
          has |= takes;
        }
        const vbool hits = andnot(lanes, esc);
        if ((light->lightType & 1) && any(hits)) {
          const vbool struck =
              hits & scene->checkIfLightIsHit(scene, ray, vptr<Light>(const_cast<Light*>(light)), hits);
          if (any(struck)) {
            // Set before the test for the front side: a path whose selected ray strikes the back
            // of a light ends too, without emission.
            ended |= struck & (selected == vint(int32_t(k)));
            DifferentialGeometry lightPoint;
            lightPoint.material = nullptr;
            lightPoint.light = vptr<AreaLight>(nullptr);
            scene->postIntersect(scene, ray, lightPoint, struck);
            // The negated comparison lets a NaN normal count as front, while an edge-on hit with a
            // dot product of 0 does not.
            const vbool front = struck & !(dot(lightPoint.Ng, s.v) >= vfloat(0.0f));
            if (any(front)) {
              const AreaLight* area = reinterpret_cast<const AreaLight*>(light);
              const vbool weighed = front & !specular;
              if (any(weighed)) {
                const vfloat pl = area->areaPdf(area, dg, lightPoint, ray.primID, weighed);
                // Equal densities give the component ray half of the light; the other half is left
                // to light sampling.
                w = select(weighed, powerHeuristic(pc, pl), w);
              }
              maskedAssign(front, found, area->Le(area, lightPoint, s.v, vbool(false), front));
              has |= front;
            }
          }
        }
        if (none(has)) continue;
        // With a BRDF value of 0.8, emission 5, weight 0.25 and density 2, the lane gains 0.8 * 5
        // * 0.25 / 2 = 0.5. This is each component's own estimate, so the selection weight plays
        // no part.
        maskedAssign(has, radiance, colourAdd(radiance, colourMul(bounce.values[k], colourScale(found, w / pc))));
      }
    });
  });
  return ended;
}

ZELVIN_KERNEL_END
