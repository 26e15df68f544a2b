#pragma once
// One row per light kind and variant for the physics tests: how to make
// the light, where to shade, and how to read back the density of a sample.

#include <string>
#include <vector>

#include "lights/AmbientLight.h"
#include "lights/DirectionalLight.h"
#include "lights/DistantLight.h"
#include "lights/HDRILight.h"
#include "lights/IESPointLight.h"
#include "lights/MeshEmitterLight.h"
#include "lights/PointLight.h"
#include "lights/PortalLight.h"
#include "lights/SkyModelLight.h"
#include "lights/SpotLight.h"
#include "lights/TriangleLight.h"
#include "lights/tests/LightTesting.h"

extern "C" {
void* HDRILight__new(const float* vx, const float* vy, const float* vz, const float* p, const float* scale, void* image,
                     bool hemisphere);
void* IESPointLight__create_helper(void* image, float* weights, const float* powerFactor, const float* maximumAngle);
}

ZELVIN_KERNEL_BEGIN
namespace testing_lights {

enum class Density { Solid, Area, Portal, Delta };

struct LightCase {
  std::string name;
  std::function<Light*()> make; // count 0
  Density density;
  // Delta kinds: radiance / density of a sample from the shading point.
  vec3f deltaRatio;
  // Sky: the choice sample that picks the sky half.
  bool skyHalf = false;
};

constexpr float kSelection = 0.5f;
const vec3f kShadePoint(0.1f, -0.2f, 0.0f);
const vec3f kUp(0, 0, 1);

// A 64 x 32 image of 16 x 16 blocks, bright towards the frame's +x and +z.
inline Image* blockImage() {
  return image3f(64, 32, [](int x, int y) {
    const int bx = x / 16, by = y / 16;
    return vec3f(0.2f + float(bx), 0.5f + float(by), 0.1f * float(bx + by));
  });
}

inline AffineSpace3f identityFrame() { return AffineSpace3f{vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(0)}; }

inline HDRILight* hdri(bool hemisphere) {
  const AffineSpace3f f = identityFrame();
  const vec3f scale(1, 2, 0.5f);
  return static_cast<HDRILight*>(HDRILight__new(&f.vx.x, &f.vy.x, &f.vz.x, &f.p.x, &scale.x, blockImage(), hemisphere));
}

// A profile of constant intensity 1 with uniform sampling weights.
inline IESHelper* constantProfile(float maximumAngle) {
  std::vector<float> ones(size_t(kIESWidth) * kIESHeight, 1.0f);
  void* image = FloattImage__new(kIESWidth, kIESHeight, ones.data(), true);
  const float factor = 1.0f;
  return static_cast<IESHelper*>(IESPointLight__create_helper(image, ones.data(), &factor, &maximumAngle));
}

inline SkyModelLight* sky(Image* image, bool sunVisible) {
  SkyParams p{3,     vec3f(0.5f, 0.4f, 0.3f), 1, 1, 0.3f, 0, sunVisible, normalize(vec3f(0.3f, 0.2f, -0.9f)),
              image, vec3f(900, 800, 700)};
  return SkyModelLight__New(identityFrame(), p);
}

inline std::vector<LightCase> lightCases() {
  const vec3f pointAt(0.5f, 0.3f, 2.0f);
  const vec3f d = pointAt - kShadePoint;
  const float d2 = dot(d, d);
  const vec3f I(3, 2, 1);
  std::vector<LightCase> cases = {
      {"ambient", [] { return &AmbientLight__New(vec3f(0.7f, 0.5f, 0.3f))->base.base; }, Density::Solid, {}},
      {"directional", [] { return &DirectionalLight__New(vec3f(0.2f, 0.1f, -1.0f), vec3f(2, 3, 4))->base; },
       Density::Delta, vec3f(2, 3, 4) / kSelection},
      {"distant",
       [] { return &DistantLight__New(vec3f(0.2f, 0.1f, -1.0f), vec3f(2, 3, 4), 5.0f)->base.base; },
       Density::Solid,
       {}},
      // The smallest cone, 0.001 rad, where 1 - cos θ has few digits left.
      {"distant at angle 0",
       [] { return &DistantLight__New(vec3f(0.2f, 0.1f, -1.0f), vec3f(2, 3, 4), 0.0f)->base.base; },
       Density::Solid,
       {}},
      {"point", [=] { return &PointLight__New(pointAt, I)->base; }, Density::Delta, I / (kSelection * d2)},
      // The shading point lies on the axis: full intensity.
      {"spot", [=] { return &SpotLight__New(pointAt, -d, I, 30, 60)->base; }, Density::Delta, I / (kSelection * d2)},
      {"ies", [=] { return &IESPointLight__New(identityFrame(), pointAt, I, constantProfile(3.14159265f))->base; },
       Density::Delta, I / (kSelection * d2)},
      {"hdri", [] { return &hdri(false)->base.base; }, Density::Solid, {}},
      {"hdri hemisphere", [] { return &hdri(true)->base.base; }, Density::Solid, {}},
      {"triangle",
       [] {
         // Wound to face -z, towards the shading point.
         return &TriangleLight__New(vec3f(-1, -1, 2), vec3f(1.5f, 0, 2), vec3f(-1, 1.5f, 2), vec3f(4, 2, 1))->base.base;
       },
       Density::Area,
       {}},
      {"mesh emitter",
       [] {
         MeshEmitterParams p{
             vec3f(1, 0.5f, 0.25f), nullptr, vec2f(0), vec2f(1), nullptr, vec2f(0), vec2f(1), 2.0f, 7.0f};
         // Wound towards +z, turned down by its vertex normals.
         return &MeshEmitterLight__New(
                     mesh(squareAt(1.5f, 0.8f), {0, 1, 2, 0, 2, 3}, std::vector<vec3f>(4, vec3f(0, 0, -1))), p)
                     ->base.base;
       },
       Density::Area,
       {}},
      {"sky", [] { return &sky(blockImage(), false)->base.base; }, Density::Solid, {}, true},
  };
  return cases;
}

} // namespace testing_lights
ZELVIN_KERNEL_END
