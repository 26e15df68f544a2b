#pragma once
// Instance: the kernel record of one primitive geometry of a scene (a shape
// placed in scene space, its material and its area light), as the scenes'
// getGeometry slot returns it. It holds one reference to each of its
// non-null shape, material and light.

#include <cstdint>

#include "core/RefCount.h"

ZELVIN_KERNEL_BEGIN

struct Shape;
struct Material;
struct AreaLight;

struct Instance {
  RefCount header;
  uint32_t id;        // the Embree geometry id of the shape in its scene
  Shape* shape;       // already transformed into scene space; may be null
  Material* material; // may be null
  AreaLight* light;   // the light the primitive is or its emitting material made; may be null
};

void Instance__Constructor(Instance* self, Shape* shape, Material* material, AreaLight* light, uint32_t id);
// Releases the shape, material and light.
void Instance__Destructor(RefCount* self, const vbool& active);

ZELVIN_KERNEL_END
