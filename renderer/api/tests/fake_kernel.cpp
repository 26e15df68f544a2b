/*
 * Provides kernel objects and table entries that do no rendering but obey the kernel's reference
 * counting, so tests can check ownership as well as arguments. An installed entry typically
 * records its arguments and returns a new object with count 0, to which the device adds its
 * reference. The table, the call record and the live count are shared by the whole process.
 * resetKernels must come before installCommonFakes, since it empties the table.
 */
#include "api/tests/fake_kernel.h"

#include "core/KernelMemory.h"
#include "core/RefCountExports.h"

#include <embree3/rtcore.h>
#include <gtest/gtest.h>

#include <atomic>

namespace zelvin {
namespace testing {
namespace {

// Raised by newFakeObject and lowered by destroyFake. resetKernels does not clear it, so tests
// compare it with a value taken at their start.
std::atomic<int> g_live{0};

// Runs through the object's destructor pointer once its last reference goes. Releasing the held
// objects can destroy them in turn, so the live count falls for a whole chain.
void destroyFake(void* object, const void*) {
  auto* fake = static_cast<FakeObject*>(object);
  for (void* held : *fake->held) RefCount__decref(held);
  delete fake->held;
  delete fake->kind;
  --g_live;
}

} // namespace

void* newFakeObject(const std::string& kind, std::vector<void*> held) {
  // kernelAlloc returns raw memory and no constructor runs, so every field is assigned here. The
  // string and the vector are therefore pointers with separate allocations.
  auto* object = static_cast<FakeObject*>(kernelAlloc(sizeof(FakeObject)));
  object->destructor = &destroyFake;
  // The object starts without an owner; whoever takes the first reference brings it to 1.
  object->count = 0;
  object->type = 0;
  object->kind = new std::string(kind);
  // Matches the decrements in destroyFake: a held object stays alive at least as long as this one.
  for (void* h : held) RefCount__incref(h);
  object->held = new std::vector<void*>(std::move(held));
  ++g_live;
  return object;
}

int liveFakeObjects() { return g_live.load(); }
int32_t countOf(void* object) { return static_cast<FakeObject*>(object)->count; }
const std::string& kindOf(void* object) { return *static_cast<FakeObject*>(object)->kind; }

std::vector<Call>& calls() {
  static std::vector<Call> all;
  return all;
}

// Searches from the newest call backwards. The reference points into the record, so a later call
// that is recorded may invalidate it.
const Call& lastCall(const std::string& name) {
  for (auto it = calls().rbegin(); it != calls().rend(); ++it)
    if (it->name == name) return *it;
  ADD_FAILURE() << "no call of " << name;
  // ADD_FAILURE does not stop the test, so something must still be returned; being static, the
  // empty call outlives this function.
  static const Call none;
  return none;
}

void record(const std::string& name, std::vector<double> values, std::vector<void*> objects) {
  calls().push_back({name, std::move(values), std::move(objects)});
}

// Joins the parts in order: the four vectors of a transform become twelve values.
std::vector<double> cat(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void resetKernels() {
  // Only the table's pointers are cleared. The functions stored by install stay in their slots
  // until another install replaces them.
  kernels() = KernelTable();
  calls().clear();
}

void installCommonFakes() {
  // Shared by the four pixel formats, so a test looks for "image" whatever the format. The copy
  // flag is recorded as 0 or 1.
  const auto image = [](int w, int h, void*, bool copy) {
    record("image", {double(w), double(h), double(copy)});
    return newFakeObject("image");
  };
  install<&KernelTable::Image3c__new>(image);
  install<&KernelTable::Image3ca__new>(image);
  install<&KernelTable::Image3f__new>(image);
  install<&KernelTable::Image3fa__new>(image);
  install<&KernelTable::FloattImage__new>([](int w, int h, float*, bool) {
    record("FloattImage__new", {double(w), double(h)});
    return newFakeObject("floatimage");
  });
  const auto chain = [](int w, int h, int n, void**) {
    record("swapchain", {double(w), double(h), double(n)});
    return newFakeObject("swapchain");
  };
  install<&KernelTable::SwapChainRGB8__new>(chain);
  install<&KernelTable::SwapChainRGBA8__new>(chain);
  install<&KernelTable::SwapChainRGBFloat32__new>(chain);
  install<&KernelTable::TriangleMesh__new>(
      [](const float*, const float*, const float*, const float*, int nv, const int32_t*, int nt) {
        // Records only the vertex and triangle counts; the arrays are not read.
        record("TriangleMesh__new", {double(nv), double(nt)});
        return newFakeObject("mesh");
      });
  // A transform always makes a new shape, as it does for a moved mesh.
  install<&KernelTable::Shape__transform>(
      [](void* shape, const float* vx, const float* vy, const float* vz, const float* p) {
        record("Shape__transform", cat({v3(vx), v3(vy), v3(vz), v3(p)}), {shape});
        return newFakeObject("mesh");
      });
  install<&KernelTable::Shape__add>([](RTCScene scene, void* shape, float*, float*) {
    // The geometry must come from the same Embree device as the scene it is attached to.
    RTCGeometry g = rtcNewGeometry(rtcGetSceneDevice(scene), RTC_GEOMETRY_TYPE_TRIANGLE);
    float* v = static_cast<float*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3));
    // A right triangle in the z = 0 plane with legs of length 1.
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i) v[i] = corners[i];
    unsigned* t = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 1));
    t[0] = 0, t[1] = 1, t[2] = 2;
    // Embree needs the changed geometry committed before the scene that contains it is committed.
    rtcCommitGeometry(g);
    const uint32_t id = rtcAttachGeometry(scene, g);
    // The scene took its own reference when the geometry was attached, so giving up this one
    // leaves the scene as owner.
    rtcReleaseGeometry(g);
    record("Shape__add", {double(id)}, {shape});
    return id;
  });
  // The kind string decides the behaviour: a material made as "emitter" needs a light, and others
  // do not.
  install<&KernelTable::Material__RequireLight>([](void* m) { return kindOf(m) == "emitter"; });
  install<&KernelTable::Emitter__AddLight>([](void* m, void* shape) {
    record("Emitter__AddLight", {}, {m, shape});
    void* light = newFakeObject("meshlight");
    RefCount__incref(light); // the emitter keeps its current light
    return light;
  });
  // A test chooses the light type by the kind it passes to newFakeObject; kinds other than the two
  // named give 0.
  install<&KernelTable::Light__getType>([](void* l) {
    return kindOf(l) == "ambient" ? 4 : kindOf(l) == "meshlight" ? 1 : 0;
  });
  install<&KernelTable::Light__shape>([](void*) -> void* { return nullptr; });
  // The new light keeps the kind of the old one, so Light__getType answers the same for both.
  install<&KernelTable::Light__transform>(
      [](void* l, const float*, const float*, const float*, const float*) { return newFakeObject(kindOf(l)); });
  // The record keeps null pointers, so shape, material and light stay at positions 0, 1 and 2.
  // Only those present are held, because destroyFake releases each held object.
  install<&KernelTable::Instance__new>([](void* shape, void* material, void* light, uint32_t id) {
    record("Instance__new", {double(id)}, {shape, material, light});
    std::vector<void*> held;
    for (void* o : {shape, material, light})
      if (o) held.push_back(o);
    return newFakeObject("instance", held);
  });
  // The caller hands over one reference for each light and instance, and the three arrays with
  // them.
  install<&KernelTable::FlatScene__new>([](RTCScene, int portals, RTCScene, const void*, uint32_t nl, void** lights,
                                           uint32_t ne, void** env, uint32_t ni, void** instances) {
    record("FlatScene__new", {double(portals), double(nl), double(ne), double(ni)});
    // The fake scene releases what was handed over right away.
    for (uint32_t i = 0; i < nl; ++i) RefCount__decref(lights[i]);
    for (uint32_t i = 0; i < ne; ++i) RefCount__decref(env[i]);
    for (uint32_t i = 0; i < ni; ++i) RefCount__decref(instances[i]);
    // The arrays are freed with the kernel's allocator, so the caller must have allocated them
    // with it too.
    kernelFree(lights);
    kernelFree(env);
    kernelFree(instances);
    return newFakeObject("flatscene");
  });
  install<&KernelTable::DynamicScene__new>(
      [](void*, RTCScene, RTCScene, const void*) { return newFakeObject("dynamicscene"); });
  install<&KernelTable::DynamicScene__updateGeometry>(
      [](void*, void*, uint32_t id) { record("DynamicScene__updateGeometry", {double(id)}); });
  // Only the number of lights is recorded; unlike FlatScene__new, this fake neither releases the
  // lights nor frees the array.
  install<&KernelTable::DynamicScene__updateLight>(
      [](void*, void**, int n) { record("DynamicScene__updateLight", {double(n)}); });
  install<&KernelTable::DynamicScene__updateEnvLight>(
      [](void*, void**, int n) { record("DynamicScene__updateEnvLight", {double(n)}); });
  install<&KernelTable::DynamicScene__RemoveMaterial>(
      [](void*, int id) { record("DynamicScene__RemoveMaterial", {double(id)}); });
  install<&KernelTable::Scene__AddPortalLight>(
      [](void*, void* portal, int slot) { record("Scene__AddPortalLight", {double(slot)}, {portal}); });
  install<&KernelTable::Scene__RemovePortalLight>([](void*, void*) { return -1; });
  install<&KernelTable::PortalLight__new>([](void*) { return newFakeObject("portal"); });
  install<&KernelTable::PortalLight__setMeshID>([](void*, int id) { record("PortalLight__setMeshID", {double(id)}); });
}

} // namespace testing
} // namespace zelvin
