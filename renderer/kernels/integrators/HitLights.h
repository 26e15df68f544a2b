#pragma once
// The light that a hit lies on, read from the hit geometry's record, and
// the light-list positions a light-by-light walk over a vertex's component
// rays has to visit: with many lights the emission along those rays costs
// what the rays hit, not what the scene holds.

#include <cstdint>

#include "core/sampler/PrecomputedSampler.h"
#include "core/scene/Scene.h"
#include "brdfs/CompositedBRDF.h"

ZELVIN_KERNEL_BEGIN

// Per lane, the light of the geometry that the lane's ray hit (null where it
// missed or the geometry emits none): the light that the scene's
// checkIfLightIsHit answers true for.
vptr<Light> hitLightOf(const Scene* scene, const RTCRay& ray, const vbool& lanes);

// Calls body(position) for every position of the sampler's lights (the
// scene's list) that holds light and is not a delta light, ascending.
template <class F>
inline void foreachListedAreaLight(const PrecomputedSampler& sampler, const Light* light, F&& body) {
  const uint32_t *first, *last;
  PrecomputedSampler__positionsOf(&sampler, light, &first, &last);
  for (; first != last; ++first)
    if (!light->isDelta) body(*first);
}

// Ascending list positions: the first light that is not a delta light (where
// the rays that leave the scene take their background) and every position
// that holds a light one of the rays hit. Past its room it stands for the
// whole list.
struct LightVisits {
  static constexpr uint32_t kRoom = 4 * maxComponents + 1;
  uint32_t positions[kRoom];
  uint32_t count = 0;
  bool whole = false;

  LightVisits(const PrecomputedSampler& sampler, const Scene* scene);
  // The lights of the hits of ray in lanes.
  void addHits(const PrecomputedSampler& sampler, const Scene* scene, const RTCRay& ray, const vbool& lanes);
  // Calls body(l) for each position, ascending (every position of the
  // scene's list when the room ran out).
  template <class F>
  void visit(const Scene* scene, F&& body) {
    if (whole) {
      for (uint32_t l = 0; l < scene->numLights; ++l) body(l);
      return;
    }
    sort();
    for (uint32_t i = 0; i < count; ++i) body(positions[i]);
  }

private:
  void add(uint32_t position);
  void sort();
};

ZELVIN_KERNEL_END
