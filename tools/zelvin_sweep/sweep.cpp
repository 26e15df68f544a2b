#include "sweep.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "host.h"

namespace zelvin_sweep {
namespace {

const std::vector<Kind> kMaterials = {
    {0x7000, {{0x10c, 3}, {0x115, 1}, {0x10b, 1}, {0x107, 1}}},
    {0x7001, {{0x127, 3}, {0x110, 3}, {0x116, 1}, {0x11f, 1}}},
    {0x7002, {{0x117, 1}, {0x118, 1}, {0x11c, 3}, {0x11d, 3}, {0x11a, 1}}},
    {0x7003, {{0x117, 1}, {0x118, 1}, {0x11c, 3}, {0x11d, 3}, {0x11a, 1}, {0x11f, 1}}},
    {0x7005, {{0x11c, 3}, {0x116, 1}, {0x126, 1}}},
    {0x7006, {{0x111, 1}, {0x112, 1}, {0x113, 1}, {0x10c, 3}, {0x11b, 3}, {0x115, 1}}},
    {0x7007, {{0x10c, 3}}},
    {0x7008, {{0x10c, 3}, {0x116, 3}, {0x114, 3}, {0x11f, 1}}},
    {0x7009,
     {{0x12f, 3}, {0x130, 1}, {0x131, 1}, {0x132, 1}, {0x133, 3}, {0x134, 1}, {0x135, 1}, {0x136, 1}, {0x137, 1},
      {0x138, 3}}},
    {0x700a, {{0x139, 3}, {0x13a, 3}, {0x13b, 1}, {0x116, 1}}},
    {0x700c, {{0x14a, 1}, {0x14d, 3}, {0x14f, 3}, {0x151, 1}}},
    {0x700d, {{0x10c, 3}, {0x140, 3}, {0x141, 1}, {0x13f, 1}}},
    {0x700e, {{0x142, 3}, {0x143, 1}, {0x144, 1}}},
};

const std::vector<Kind> kLights = {
    {0xa000, {{0x401, 3}, {0x402, 1}}},
    {0xa001, {{0x400, 3}, {0x401, 3}, {0x402, 1}}},
    {0xa002, {{0x400, 3}, {0x403, 3}, {0x401, 3}, {0x402, 1}, {0x404, 1}, {0x405, 1}}},
    {0xa003, {{0x403, 3}, {0x401, 3}, {0x402, 1}}},
    {0xa004, {{0x403, 3}, {0x401, 3}, {0x402, 1}, {0x406, 1}}},
    {0xa005, {{0x408, 12}, {0x409, 3}}},
    {0xa006, {{0x612, 3}, {0x613, 3}, {0x614, 3}, {0x409, 3}}},
    {0xa007,
     {{0x408, 12}, {0x40c, 1}, {0x40e, 1}, {0x40f, 1}, {0x410, 1}, {0x411, 1}, {0x40d, 3}, {0x413, 1}, {0x414, 1}}},
    {0xa008, {{0x408, 12}, {0x400, 3}, {0x401, 3}, {0x402, 1}}},
};

const Kind kCamera = {0x3000, {{0x200, 3}, {0x201, 3}, {0x202, 3}, {0x203, 1}, {0x204, 1}, {0x205, 1}, {0x206, 1},
                               {0x208, 1}}};
const std::vector<Kind> kToneMappers = {{0xa500, {{0x516, 1}}}, {0xa501, {{0x516, 1}, {0x518, 1}}}};
const std::vector<Key> kRendererKeys = {{0x503, 1}, {0x504, 1}, {0x50a, 1}, {0x50b, 1}, {0x50d, 3}, {0x50e, 1},
                                        {0x510, 3}, {0x511, 1}, {0x512, 1}, {0x508, 2}, {0x509, 2}, {0x500, 0},
                                        {0x501, 0}, {0x502, 0}, {0x51a, 0}, {0x6003, 0}};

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
    scene_ = d.rtNewScene(0x600b);
    d.rtSetInt1(scene_, 0x6007, 0);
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
    camera_ = d.rtNewCamera(0x3000);
    d.rtSetFloat3(camera_, 0x200, 0, 0, 1);
    d.rtSetFloat3(camera_, 0x201, 0, 0, 0);
    d.rtSetFloat3(camera_, 0x202, 0, -2.5f, 0.25f);
    d.rtSetFloat1(camera_, 0x203, 40);
    if (c.target == Case::Camera) c.apply(d, camera_);
    commit(d, camera_);
    toneMapper_ = d.rtNewToneMapper(c.target == Case::ToneMapper ? c.kind->type : 0xa500);
    if (c.target == Case::ToneMapper) c.apply(d, toneMapper_);
    commit(d, toneMapper_);
    renderer_ = d.rtNewRenderer(tracer);
    d.rtSetInt1(renderer_, 0x500, 3);
    d.rtSetInt1(renderer_, 0x501, 3);
    d.rtSetInt1(renderer_, 0x502, 3);
    if (c.target == Case::Renderer) c.apply(d, renderer_);
    commit(d, renderer_);
    frame_ = d.rtNewFrameBuffer(0x4002, size_t(size), size_t(size), 1, nullptr, nullptr);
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
    Device::__RTMaterial* m = d_.rtNewMaterial(0x7000);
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
    Device::__RTLight* l = d_.rtNewLight(0xa006);
    d_.rtSetFloat3(l, 0x612, -0.5f, -0.5f, 1);
    d_.rtSetFloat3(l, 0x613, 0.5f, -0.5f, 1);
    d_.rtSetFloat3(l, 0x614, 0, 0.5f, 1);
    d_.rtSetFloat3(l, 0x409, 2, 2, 2);
    commit(d_, l);
    return l;
  }
  // The kind's light, placed to light the floor, then the case's values.
  bool lightUnderTest(const Case& c, Device::__RTLight* l) {
    d_.rtSetFloat3(l, 0x400, 0.2f, 0.1f, 1.5f);
    d_.rtSetFloat3(l, 0x403, 0.3f, 0.2f, -1);
    d_.rtSetFloat3(l, 0x401, 1, 1, 1);
    if (c.kind->type == 0xa005) {
      const float texels[12] = {1, 2, 3, 4, 0.5f, 0.25f, 8, 1, 1, 0, 0, 0};
      Device::__RTImage* image = d_.rtNewImage(0x4002, 2, 2, texels, true);
      d_.rtSetImage(l, 0x40a, image);
      d_.rtDecRef(image);
    }
    if (c.kind->type == 0xa006) {
      d_.rtSetFloat3(l, 0x612, 1, -0.5f, 0.8f);
      d_.rtSetFloat3(l, 0x613, 1.5f, -0.5f, 0.8f);
      d_.rtSetFloat3(l, 0x614, 1.2f, 0.5f, 0.8f);
      d_.rtSetFloat3(l, 0x409, 1, 1, 1);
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
