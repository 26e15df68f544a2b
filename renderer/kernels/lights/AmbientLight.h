#pragma once
// AmbientLight: a sky of one constant radiance L in every direction.

#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct AmbientLight {
  EnvironmentLight base;
  vec3f radiance;
};

void AmbientLight__Constructor(AmbientLight* self, vec3f L);
AmbientLight* AmbientLight__New(const vec3f& L);

ZELVIN_KERNEL_END
