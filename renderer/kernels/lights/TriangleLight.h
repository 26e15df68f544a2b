#pragma once
// TriangleLight: one triangle of constant radiance, emitting on the side
// its face normal points to, with a one-triangle mesh the scenes trace.

#include "core/shapes/Shape.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct TriangleLight {
  AreaLight base;
  vec3f vertex0, vertex1, vertex2;
  vec3f edge1;      // vertex0 - vertex1
  vec3f edge2;      // vertex2 - vertex0
  vec3f faceNormal; // edge1 x edge2, twice the area long
  vec3f radiance;
  Shape* mesh; // one reference held
};

void TriangleLight__Constructor(TriangleLight* self, const vec3f& v0, const vec3f& v1, const vec3f& v2,
                                const vec3f& radiance);
TriangleLight* TriangleLight__New(const vec3f& v0, const vec3f& v1, const vec3f& v2, const vec3f& radiance);

ZELVIN_KERNEL_END
