#pragma once
// MeshEmitterLight: a triangle-mesh shape whose whole surface emits, each
// triangle on the side of its stored normal. A triangle is chosen
// uniformly by index, a point uniformly on it. The emission E is the
// emission texture at offset + scale · uv, or the colour; `intensity`
// weighs everything the light reports except Le on flagged (camera) lanes,
// which `cameraIntensity` weighs.

#include "core/shapes/Shape.h"
#include "core/texture/Texture.h"
#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

struct MeshEmitterLight {
  AreaLight base;
  int32_t numTriangles;
  float totalArea;
  vec3f averageEmission;    // colour, or the mean texel of the emission texture
  vec3f* triangleNormals;   // numTriangles, twice the area long, towards the emitting side
  Texture* emissionTexture; // counted, or null
  vec2f emissionUVOffset;
  vec2f emissionUVScale;
  Texture* opacityTexture; // counted, or null; handed on by transform only
  vec2f opacityUVOffset;
  vec2f opacityUVScale;
  float intensity;
  float cameraIntensity;
  vec3f color;
  Shape* mesh;       // counted
  bool hasTexCoords; // the shape reports texture coordinates
};

struct MeshEmitterParams {
  vec3f color;
  Texture* emissionTexture;
  vec2f emissionUVOffset, emissionUVScale;
  Texture* opacityTexture;
  vec2f opacityUVOffset, opacityUVScale;
  float intensity, cameraIntensity;
};

MeshEmitterLight* MeshEmitterLight__New(Shape* shape, const MeshEmitterParams& params);

ZELVIN_KERNEL_END
