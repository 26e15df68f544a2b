#pragma once
// Emitter: the material whose shapes become lights. It reflects nothing;
// it carries the emission (radiance, an optional radiance texture with its
// coordinate transform, two emission factors) and makes a mesh emitter
// light per shape from it. The material holds one reference to the light
// it made last, and gives it back when it forgets it (at an update, a
// newer light or its destruction).

#include "core/shapes/Shape.h"
#include "core/texture/Texture.h"
#include "lights/Light.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

struct Emitter {
  Material base;
  vec3f radiance;
  float intensity;          // the light's first emission factor
  float cameraIntensity;    // the light's second emission factor
  Texture* radianceTexture; // counted, or null
  vec2f textureOffset;
  vec2f textureScale;
  Light* light; // counted, or null
};

// The material's light, made for the shape when it has none yet (the flat
// scene's request).
AreaLight* Emitter__AddNewLight(Material* emitter, Shape* shape);

ZELVIN_KERNEL_END
