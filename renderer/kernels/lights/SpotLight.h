#pragma once
// SpotLight: a point light limited to a cone, full inside the inner cone,
// dark outside the outer one, linear in the cosine in between.

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct SpotLight {
  Light base;
  vec3f position;
  vec3f direction; // the cone axis, unit (zero for a zero direction)
  vec3f intensity;
  float innerAngle, outerAngle; // full opening angles in degrees
  float cosInner, cosOuter;     // cosines of the half-angles
};

void SpotLight__Constructor(SpotLight* self, const vec3f& position, const vec3f& direction, const vec3f& intensity,
                            float innerAngle, float outerAngle);
SpotLight* SpotLight__New(const vec3f& position, const vec3f& direction, const vec3f& intensity, float innerAngle,
                          float outerAngle);

ZELVIN_KERNEL_END
