/*
 * Builds odd-value cases from the device's key tables and counts the bad pixels each one renders.
 * The tables are read once into a static list of kinds; the cases are that list crossed with the
 * odd values and point into it, so they stay valid after the call that made them. Counting sets up
 * a fresh scene for one case, sets the case's value on the handle under test, renders and scans
 * the float image. The value goes in between two commits, so a refused one leaves the defaults to
 * render.
 */
#include "sweep.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "api/key_table.h"
#include "host.h"

namespace zelvin_sweep {
namespace {

namespace kind = zelvin::kind;
namespace key = zelvin::key;

// The form the sweep sets a key of the table's type in (see Key); -1 for
// the types it does not set (handles, flags, arrays).
int countOf(zelvin::key_table::ValueType type) {
  using zelvin::key_table::ValueType;
  // The result doubles as the number of floats to pass, except that 0 stands for an integer. set()
  // switches on the same numbers, so a form added here needs a case there.
  switch (type) {
    case ValueType::Int1:
      return 0;
    case ValueType::Float1:
      return 1;
    case ValueType::Float2:
      return 2;
    case ValueType::Float3:
      return 3;
    case ValueType::Transform:
      return 12;
    default:
      return -1;
  }
}

// Appends the table's settable keys, skipping those already listed. The renderer list is filled
// from several tracer tables, and a key two of them share must appear once: the test expects
// exactly six single-key cases per key.
void addKeys(Kind& kind, const zelvin::key_table::KindTable& table) {
  for (const zelvin::key_table::KeyRow& row : table.rows) {
    const int count = countOf(row.type);
    bool listed = false;
    for (const Key& k : kind.keys) listed = listed || k.key == row.key;
    if (count >= 0 && !listed) kind.keys.push_back({row.key, count});
  }
}

// The swept kinds, from the device's key tables: every material, light
// and tone mapper, the pinhole camera of the stage, and one renderer list
// with the keys of every tracer.
struct SweptKinds {
  // Cases keep pointers to these kinds and to the keys inside them, so nothing may be added once
  // the constructor has finished.
  std::vector<Kind> materials, lights, toneMappers;
  Kind camera{kind::PinholeCamera, {}}, renderer{0, {}};
  SweptKinds() {
    for (const zelvin::key_table::KindTable& t : zelvin::key_table::kindTables()) {
      const uint16_t code = t.kind;
      // The new element is filled at once, before a later emplace_back can move the vector's
      // storage. Materials match on the top four bits, lights and tone mappers on the top eight:
      // 0xa500 masked with 0xff00 stays 0xa500, so a tone mapper is not taken for a light.
      if ((code & 0xf000) == 0x7000) addKeys(materials.emplace_back(Kind{code, {}}), t);
      if ((code & 0xff00) == 0xa000) addKeys(lights.emplace_back(Kind{code, {}}), t);
      if ((code & 0xff00) == 0xa500) addKeys(toneMappers.emplace_back(Kind{code, {}}), t);
      if (code == kind::PinholeCamera) addKeys(camera, t);
      if (code >= kind::PathTracer && code <= kind::ElementTracer) addKeys(renderer, t);
    }
  }
};

// Built on the first call and unchanged from then on, which is what lets a Case hold plain
// pointers.
const SweptKinds& swept() {
  static const SweptKinds kinds;
  return kinds;
}

// The integer an integer key takes for a value: NaN and 1e-30 as 0, the
// infinities and 1e30 as the ends of the range.
int integerOf(float v) {
  // The test is negated so that NaN, which fails every ordered comparison, lands here as 0 instead
  // of reaching the cast.
  if (!(std::fabs(v) >= 1.0f)) return 0;
  // As a float this bound rounds up to 2147483648, so the largest value that goes on to the cast
  // is 2147483520, which fits an int.
  if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(v);
}

// The sweep test expects six values per key, so its count changes with this list.
const float kValues[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 1e-30f, 1e30f,
                         -std::numeric_limits<float>::infinity()};

void set(Device& d, Device::__RTHandle* h, const Key& k, float v) {
  switch (k.count) {
    case 0:
      d.rtSetInt1(h, k.key, integerOf(v));
      break;
    case 1:
      d.rtSetFloat1(h, k.key, v);
      break;
    case 2:
      d.rtSetFloat2(h, k.key, v, v);
      break;
    case 3:
      d.rtSetFloat3(h, k.key, v, v, v);
      break;
    case 12: {
      // The three axes are scaled by v and the offset stays zero: -1 mirrors the frame through the
      // origin and 0 collapses it to a point.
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
  // Handles under test get their ordinary settings first and the case's value after, so a
  // single-key case disturbs one setting and leaves the rest of the stage as placed.
  Stage(Device& d, const Case& c, uint16_t tracer, int size) : d_(d), size_(size) {
    scene_ = d.rtNewScene(kind::FlatScene);
    d.rtSetInt1(scene_, key::SceneBuildFlags, 0);
    floor(c.target == Case::Material ? material(c) : matte());
    light(triangleLight());
    if (c.target == Case::Light) {
      Device::__RTLight* l = d.rtNewLight(c.kind->type);
      // False means that neither the defaults nor the odd value could be committed. The light is
      // then released and left out, and the triangle light alone lights the floor.
      if (lightUnderTest(c, l)) light(l);
      else d.rtDecRef(l);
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
    // The renderer list's own code is 0, so the handle is made from the tracer argument. The list
    // merges the keys of all tracers, so a tracer can be given keys that only another one's table
    // names.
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
    // A pixel counts once, however many of its three channels are bad.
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
  // Takes over the caller's reference to m and drops it once the primitive is made. The quad is 6
  // x 6 around the origin at z = 0.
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
    // Set whatever the light's kind; the case's values come later and win where the keys coincide.
    d_.rtSetFloat3(l, key::LightPosition, 0.2f, 0.1f, 1.5f);
    d_.rtSetFloat3(l, key::LightDirection, 0.3f, 0.2f, -1);
    d_.rtSetFloat3(l, key::LightColour, 1, 1, 1);
    // An image is a handle, which the sweep never sets, so this kind gets a small 2 x 2 one before
    // its first commit.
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
  // Takes over the caller's reference, as floor() does with the material.
  void light(Device::__RTLight* l) {
    put(d_.rtNewLightPrimitive(l, nullptr, nullptr));
    d_.rtDecRef(l);
  }
  // Slots follow the order of the calls: floor 0, triangle light 1, light under test 2.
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

} // namespace

std::string Case::name() const {
  // Indexed by Target, so the order must match the enum. The renderer is printed without a code
  // because its list has the code 0.
  static const char* const kTargets[] = {"material", "light", "camera", "tonemapper", "renderer"};
  char text[96];
  const int n = target == Renderer ? std::snprintf(text, sizeof text, "renderer")
                                   : std::snprintf(text, sizeof text, "%s 0x%x", kTargets[target], kind->type);
  // Continues at offset n, the length already written; the prefix is at most 17 characters, as in
  // "tonemapper 0xa500", so there is ample room left in the buffer.
  if (key) std::snprintf(text + n, sizeof text - size_t(n), " key 0x%x = %g", key->key, double(value));
  else std::snprintf(text + n, sizeof text - size_t(n), " keys together = %g", double(value));
  return text;
}

// The first commit gives the handle a state to fall back on when the odd value is refused.
bool Case::apply(Device& d, Device::__RTHandle* h) const {
  const bool defaults = commit(d, h);
  if (key) {
    set(d, h, *key, value);
  } else {
    for (const Key& k : kind->keys) set(d, h, k, value);
  }
  // The commit must stand first: with the operands swapped, a successful first commit would skip
  // it and the value would never take effect.
  return commit(d, h) || defaults;
}

std::vector<Case> allCases() {
  const SweptKinds& k = swept();
  std::vector<Case> cases;
  // Takes the kind by reference because its address goes into the cases. A kind with 4 keys yields
  // 6 x (4 + 1) = 30 cases.
  const auto add = [&](Case::Target target, const Kind& kind) {
    for (float v : kValues) {
      for (const Key& k : kind.keys) cases.push_back({target, &kind, &k, v});
      cases.push_back({target, &kind, nullptr, v});
    }
  };
  for (const Kind& m : k.materials) add(Case::Material, m);
  for (const Kind& l : k.lights) add(Case::Light, l);
  add(Case::Camera, k.camera);
  for (const Kind& t : k.toneMappers) add(Case::ToneMapper, t);
  add(Case::Renderer, k.renderer);
  return cases;
}

// A null key marks these, which leaves six per kind, one for each value.
std::vector<Case> togetherCases() {
  std::vector<Case> cases;
  for (const Case& c : allCases())
    if (!c.key) cases.push_back(c);
  return cases;
}

// A new Stage per case keeps one case's settings from reaching the next; only the device is
// shared.
int nonFinitePixels(Device& device, const Case& c, uint16_t tracer, int size, int passes) {
  Stage stage(device, c, tracer, size);
  return stage.nonFinitePixels(passes);
}

} // namespace zelvin_sweep
