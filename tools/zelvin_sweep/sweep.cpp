#include "sweep.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "host.h"

namespace zelvin_sweep {
namespace {

namespace kind = zelvin::kind;
namespace key = zelvin::key;

const std::vector<Kind> kMaterials = {
    {kind::MatteMaterial,
     {{key::Colour, 3}, {key::LastValue, 1}, {key::BumpMapStrength, 1}, {key::NormalMapStrength, 1}}},
    {kind::PlasticMaterial,
     {{key::PlasticColour, 3}, {key::SecondColour, 3}, {key::RefractiveIndex, 1}, {key::Roughness, 1}}},
    {kind::DielectricMaterial,
     {{key::OuterRefractiveIndex, 1},
      {key::InnerRefractiveIndex, 1},
      {key::InnerTransmission, 3},
      {key::OuterTransmission, 3},
      {key::DielectricFraction, 1}}},
    {kind::RoughDielectricMaterial,
     {{key::OuterRefractiveIndex, 1},
      {key::InnerRefractiveIndex, 1},
      {key::InnerTransmission, 3},
      {key::OuterTransmission, 3},
      {key::DielectricFraction, 1},
      {key::Roughness, 1}}},
    {kind::ThinDielectricMaterial, {{key::InnerTransmission, 3}, {key::RefractiveIndex, 1}, {key::Thickness, 1}}},
    {kind::ThinSubsurfaceMaterial,
     {{key::SubsurfaceWeightA, 1},
      {key::SubsurfaceWeightB, 1},
      {key::SubsurfaceWeightC, 1},
      {key::Colour, 3},
      {key::SubsurfaceSecondColour, 3},
      {key::LastValue, 1}}},
    {kind::MirrorMaterial, {{key::Colour, 3}}},
    {kind::MetalMaterial, {{key::Colour, 3}, {key::RefractiveIndex, 3}, {key::Absorption, 3}, {key::Roughness, 1}}},
    {kind::MetallicPaintMaterial,
     {{key::PaintBaseColour, 3},
      {key::PaintValue2, 1},
      {key::PaintValue3, 1},
      {key::PaintValue4, 1},
      {key::PaintFlakeColour, 3},
      {key::PaintValue6, 1},
      {key::PaintValue7, 1},
      {key::PaintValue8, 1},
      {key::PaintValue9, 1},
      {key::PaintCoatColour, 3}}},
    {kind::ShinyMetalMaterial,
     {{key::ShinyColour, 3}, {key::ShinySecondColour, 3}, {key::ShinyRoughness, 1}, {key::RefractiveIndex, 1}}},
    {kind::ObjMaterial, {{key::ObjValue2, 1}, {key::ObjColour4, 3}, {key::ObjColour6, 3}, {key::ObjValue8, 1}}},
    {kind::VelvetMaterial,
     {{key::Colour, 3}, {key::VelvetHorizonColour, 3}, {key::VelvetValue3, 1}, {key::VelvetValue4, 1}}},
    {kind::EmitterMaterial, {{key::EmitterRadiance, 3}, {key::EmitterValue3, 1}, {key::EmitterValue4, 1}}},
};

const std::vector<Kind> kLights = {
    {kind::AmbientLight, {{key::LightColour, 3}, {key::LightIntensity, 1}}},
    {kind::PointLight, {{key::LightPosition, 3}, {key::LightColour, 3}, {key::LightIntensity, 1}}},
    {kind::SpotLight,
     {{key::LightPosition, 3},
      {key::LightDirection, 3},
      {key::LightColour, 3},
      {key::LightIntensity, 1},
      {key::SpotInnerAngle, 1},
      {key::SpotOuterAngle, 1}}},
    {kind::DirectionalLight, {{key::LightDirection, 3}, {key::LightColour, 3}, {key::LightIntensity, 1}}},
    {kind::DistantLight,
     {{key::LightDirection, 3}, {key::LightColour, 3}, {key::LightIntensity, 1}, {key::DistantAngularSize, 1}}},
    {kind::HdriLight, {{key::LightFrame, 12}, {key::EnvironmentColour, 3}}},
    {kind::TriangleLight,
     {{key::TriangleCorner0, 3}, {key::TriangleCorner1, 3}, {key::TriangleCorner2, 3}, {key::EnvironmentColour, 3}}},
    {kind::SkyModelLight,
     {{key::LightFrame, 12},
      {key::SkyTurbidity, 1},
      {key::SkyIntensity, 1},
      {key::SunIntensity, 1},
      {key::SunElevation, 1},
      {key::SunAzimuth, 1},
      {key::SkyGroundAlbedo, 3},
      {key::SkyLowestAngle, 1},
      {key::SkyBelowHorizon, 1}}},
    {kind::IesPointLight,
     {{key::LightFrame, 12}, {key::LightPosition, 3}, {key::LightColour, 3}, {key::LightIntensity, 1}}},
};

const Kind kCamera = {kind::PinholeCamera,
                      {{key::CameraUp, 3},
                       {key::CameraTarget, 3},
                       {key::CameraEye, 3},
                       {key::CameraFieldOfView, 1},
                       {key::CameraAspect, 1},
                       {key::CameraLensRadius, 1},
                       {key::CameraFocalDistance, 1},
                       {key::CameraExtent, 1}}};
const std::vector<Kind> kToneMappers = {{kind::DefaultToneMapper, {{key::Gamma, 1}}},
                                        {kind::FilmicToneMapper, {{key::Gamma, 1}, {key::Exposure, 1}}}};
const std::vector<Key> kRendererKeys = {
    {key::MinContribution, 1}, {key::RayEpsilon, 1},      {key::DepthNear, 1},       {key::DepthFar, 1},
    {key::GroundColourA, 3},   {key::GroundStrengthA, 1}, {key::GroundColourB, 3},   {key::GroundStrengthB, 1},
    {key::GroundValue4, 1},    {key::CropStart, 2},       {key::CropSize, 2},        {key::MaxDepth, 0},
    {key::VplFirstDepth, 0},   {key::VplSecondDepth, 0},  {key::SamplesPerPixel, 0}, {key::PixelFilter, 0}};

// The integer an integer key takes for a value: NaN and 1e-30 as 0, the
// infinities and 1e30 as the ends of the range.
int integerOf(float v) {
  if (!(std::fabs(v) >= 1.0f)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(v);
}

const float kValues[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 1e-30f, 1e30f,
                         -std::numeric_limits<float>::infinity()};

void set(Device& d, Device::__RTHandle* h, const Key& k, float v) {
  switch (k.count) {
    case 0: d.rtSetInt1(h, k.key, integerOf(v)); break;
    case 1: d.rtSetFloat1(h, k.key, v); break;
    case 2: d.rtSetFloat2(h, k.key, v, v); break;
    case 3: d.rtSetFloat3(h, k.key, v, v, v); break;
    case 12: {
      const float frame[12] = {v, 0, 0, 0, v, 0, 0, 0, v, 0, 0, 0};
      d.rtSetTransform(h, k.key, frame);
      break;
    }
  }
}

// A commit the device refuses keeps the handle's last commit; false then.
bool commit(Device& d, Device::__RTHandle* h) {
  try {
    d.rtCommit(h);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A floor of the material under test (white matte otherwise) under a
// triangle light, with the light under test, seen from low in front.
class Stage {
 public:
  Stage(Device& d, const Case& c, uint16_t tracer, int size) : d_(d), size_(size) {
    scene_ = d.rtNewScene(kind::FlatScene);
    d.rtSetInt1(scene_, key::SceneBuildFlags, 0);
    floor(c.target == Case::Material ? material(c) : matte());
    light(triangleLight());
    if (c.target == Case::Light) {
      Device::__RTLight* l = d.rtNewLight(c.kind->type);
      if (lightUnderTest(c, l))
        light(l);
      else
        d.rtDecRef(l);
    }
    commit(d, scene_);
    camera_ = d.rtNewCamera(kind::PinholeCamera);
    d.rtSetFloat3(camera_, key::CameraUp, 0, 0, 1);
    d.rtSetFloat3(camera_, key::CameraTarget, 0, 0, 0);
    d.rtSetFloat3(camera_, key::CameraEye, 0, -2.5f, 0.25f);
    d.rtSetFloat1(camera_, key::CameraFieldOfView, 40);
    if (c.target == Case::Camera) c.apply(d, camera_);
    commit(d, camera_);
    toneMapper_ = d.rtNewToneMapper(c.target == Case::ToneMapper ? c.kind->type : kind::DefaultToneMapper);
    if (c.target == Case::ToneMapper) c.apply(d, toneMapper_);
    commit(d, toneMapper_);
    renderer_ = d.rtNewRenderer(tracer);
    d.rtSetInt1(renderer_, key::MaxDepth, 3);
    d.rtSetInt1(renderer_, key::VplFirstDepth, 3);
    d.rtSetInt1(renderer_, key::VplSecondDepth, 3);
    if (c.target == Case::Renderer) c.apply(d, renderer_);
    commit(d, renderer_);
    frame_ = d.rtNewFrameBuffer(kind::ImageRgbFloat, size_t(size), size_t(size), 1, nullptr, nullptr);
  }
  ~Stage() {
    for (Device::__RTHandle* h : {static_cast<Device::__RTHandle*>(frame_), static_cast<Device::__RTHandle*>(renderer_),
                                  static_cast<Device::__RTHandle*>(toneMapper_),
                                  static_cast<Device::__RTHandle*>(camera_), static_cast<Device::__RTHandle*>(scene_)})
      d_.rtDecRef(h);
  }

  // The pixels of `passes` passes that are not finite.
  int nonFinitePixels(int passes) {
    Device::RenderFrameParams params{0, 0, passes};
    d_.rtRenderFrame(renderer_, camera_, scene_, toneMapper_, frame_, params);
    const auto* rgb = static_cast<const float*>(d_.rtMapFrameBuffer(frame_, false, -1));
    int bad = 0;
    for (int i = 0; i < size_ * size_; ++i)
      bad += !(std::isfinite(rgb[3 * i]) && std::isfinite(rgb[3 * i + 1]) && std::isfinite(rgb[3 * i + 2]));
    d_.rtUnmapFrameBuffer(frame_, 0);
    return bad;
  }

 private:
  Device::__RTMaterial* matte() {
    Device::__RTMaterial* m = d_.rtNewMaterial(kind::MatteMaterial);
    commit(d_, m);
    return m;
  }
  Device::__RTMaterial* material(const Case& c) {
    Device::__RTMaterial* m = d_.rtNewMaterial(c.kind->type);
    c.apply(d_, m);
    return m;
  }
  void floor(Device::__RTMaterial* m) {
    zelvin_host::QuadMesh quad;
    quad.positions = {-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0};
    Device::__RTShape* shape = zelvin_host::newTriangleMesh(d_, quad);
    commit(d_, shape);
    put(d_.rtNewShapePrimitive(shape, m, nullptr));
    d_.rtDecRef(shape);
    d_.rtDecRef(m);
  }
  Device::__RTLight* triangleLight() {
    Device::__RTLight* l = d_.rtNewLight(kind::TriangleLight);
    d_.rtSetFloat3(l, key::TriangleCorner0, -0.5f, -0.5f, 1);
    d_.rtSetFloat3(l, key::TriangleCorner1, 0.5f, -0.5f, 1);
    d_.rtSetFloat3(l, key::TriangleCorner2, 0, 0.5f, 1);
    d_.rtSetFloat3(l, key::EnvironmentColour, 2, 2, 2);
    commit(d_, l);
    return l;
  }
  // The kind's light, placed to light the floor, then the case's values.
  bool lightUnderTest(const Case& c, Device::__RTLight* l) {
    d_.rtSetFloat3(l, key::LightPosition, 0.2f, 0.1f, 1.5f);
    d_.rtSetFloat3(l, key::LightDirection, 0.3f, 0.2f, -1);
    d_.rtSetFloat3(l, key::LightColour, 1, 1, 1);
    if (c.kind->type == kind::HdriLight) {
      const float texels[12] = {1, 2, 3, 4, 0.5f, 0.25f, 8, 1, 1, 0, 0, 0};
      Device::__RTImage* image = d_.rtNewImage(kind::ImageRgbFloat, 2, 2, texels, true);
      d_.rtSetImage(l, key::EnvironmentImage, image);
      d_.rtDecRef(image);
    }
    if (c.kind->type == kind::TriangleLight) {
      d_.rtSetFloat3(l, key::TriangleCorner0, 1, -0.5f, 0.8f);
      d_.rtSetFloat3(l, key::TriangleCorner1, 1.5f, -0.5f, 0.8f);
      d_.rtSetFloat3(l, key::TriangleCorner2, 1.2f, 0.5f, 0.8f);
      d_.rtSetFloat3(l, key::EnvironmentColour, 1, 1, 1);
    }
    return c.apply(d_, l);
  }
  void light(Device::__RTLight* l) {
    put(d_.rtNewLightPrimitive(l, nullptr, nullptr));
    d_.rtDecRef(l);
  }
  void put(Device::__RTPrimitive* primitive) {
    uint32_t id = slot_++;
    d_.rtSetPrimitive(scene_, id, primitive);
    d_.rtDecRef(primitive);
  }

  Device& d_;
  int size_;
  uint32_t slot_ = 0;
  Device::__RTScene* scene_ = nullptr;
  Device::__RTCamera* camera_ = nullptr;
  Device::__RTToneMapper* toneMapper_ = nullptr;
  Device::__RTRenderer* renderer_ = nullptr;
  Device::__RTFrameBuffer* frame_ = nullptr;
};

}  // namespace

std::string Case::name() const {
  static const char* const kTargets[] = {"material", "light", "camera", "tonemapper", "renderer"};
  char text[96];
  const int n = target == Renderer ? std::snprintf(text, sizeof text, "renderer")
                                   : std::snprintf(text, sizeof text, "%s 0x%x", kTargets[target], kind->type);
  if (key)
    std::snprintf(text + n, sizeof text - size_t(n), " key 0x%x = %g", key->key, double(value));
  else
    std::snprintf(text + n, sizeof text - size_t(n), " keys together = %g", double(value));
  return text;
}

bool Case::apply(Device& d, Device::__RTHandle* h) const {
  const bool defaults = commit(d, h);
  if (key) {
    set(d, h, *key, value);
  } else {
    for (const Key& k : kind->keys) set(d, h, k, value);
  }
  return commit(d, h) || defaults;
}

std::vector<Case> allCases() {
  static const Kind kRenderer = {0, kRendererKeys};
  std::vector<Case> cases;
  const auto add = [&](Case::Target target, const Kind& kind) {
    for (float v : kValues) {
      for (const Key& k : kind.keys) cases.push_back({target, &kind, &k, v});
      cases.push_back({target, &kind, nullptr, v});
    }
  };
  for (const Kind& k : kMaterials) add(Case::Material, k);
  for (const Kind& k : kLights) add(Case::Light, k);
  add(Case::Camera, kCamera);
  for (const Kind& k : kToneMappers) add(Case::ToneMapper, k);
  add(Case::Renderer, kRenderer);
  return cases;
}

std::vector<Case> togetherCases() {
  std::vector<Case> cases;
  for (const Case& c : allCases())
    if (!c.key) cases.push_back(c);
  return cases;
}

int nonFinitePixels(Device& device, const Case& c, uint16_t tracer, int size, int passes) {
  Stage stage(device, c, tracer, size);
  return stage.nonFinitePixels(passes);
}

}  // namespace zelvin_sweep
