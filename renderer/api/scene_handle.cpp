/*
 * Turns primitives and portals into Embree scenes and the kernel scene over them. Setting the
 * flags key makes an empty main and portal scene; until then requireBuilt() stops createPortal()
 * and the flat create(). Portals enter the portal scene at once, while a flat scene merely stores
 * its primitives in slots and builds from them at create(). Both rebuilds finish the new scenes
 * before they change the handle's members, so a failure leaves the earlier scenes in use.
 */
#include "api/scene_handle.h"

#include "api/embree_host.h"
#include "api/exception.h"

#include "core/KernelMemory.h"

namespace zelvin {
namespace {
constexpr int kPortalSceneFlags = embree::SCENE_DYNAMIC | embree::SCENE_HIGH_QUALITY; // 0x801
}

SceneHandle::SceneHandle() : _RTHandle(0), names_{"default", "default", "default"} {}

// The kernel scene was built on the two Embree scenes, so the handle lets go of it before deleting
// them.
SceneHandle::~SceneHandle() {
  portals_.clear();
  kernelScene_.reset();
  embree::deleteScene(mainScene_);
  embree::deleteScene(portalScene_);
}

void SceneHandle::set(uint16_t key, const Variant& value) {
  // The flags take effect at once and discard a scene already built. The three names are stored by
  // their distance from the first name key; other keys are ignored.
  if (key == kKeyFlags) partialCreateScene(int(value.wordAt(0)));
  else if (key >= kKeyFirstName && key < kKeyFirstName + 3) names_[key - kKeyFirstName] = value.string();
}

void SceneHandle::partialCreateScene(int flags) {
  RTCScene main = embree::newScene(flags);
  RTCScene portal = nullptr;
  SimdRef scene;
  try {
    portal = embree::newScene(kPortalSceneFlags);
    scene = newKernelScene(main, portal);
  } catch (...) {
    embree::deleteScene(main);
    embree::deleteScene(portal);
    throw;
  }
  // The old scenes go, and with them every geometry and portal in them.
  resetContent();
  portals_.clear();
  portalCount_ = 0;
  kernelScene_ = scene;
  embree::deleteScene(mainScene_);
  embree::deleteScene(portalScene_);
  mainScene_ = main;
  portalScene_ = portal;
  sceneFlags_ = flags;
  type_ = kindCode();
}

void SceneHandle::requireBuilt() const {
  if (!mainScene_) throw std::runtime_error("scene flags not set");
}

void SceneHandle::registerPortals(void* scene) const {
  for (const auto& portal : portals_) ZELVIN_CALL(Scene__AddPortalLight, scene, portal.second.ptr(), int(portal.first));
}

SimdRef SceneHandle::createPortal(PrimitiveHandle* primitive) {
  if (!primitive || !primitive->shape) return SimdRef();
  requireBuilt();
  const AffineSpace3f& x = primitive->transform;
  // The primitive's transform is applied here; the portal scene and the light use the resulting
  // shape, not the primitive's own.
  const SimdRef shape(
      ZELVIN_CALL(Shape__transform, primitive->shape.ptr(), x.l.vx.data(), x.l.vy.data(), x.l.vz.data(), x.p.data()));
  float lower[3], upper[3];
  const uint32_t id = ZELVIN_CALL(Shape__add, portalScene_, shape.ptr(), lower, upper);
  // Valid ids are 0 to 99, the indices of the kernel scene's portal table. An id of 100 is taken
  // out of the Embree scene again and refused.
  if (id >= uint32_t(kPortalSlots)) {
    // The kernel scene has no slot for it.
    embree::deleteGeometry(portalScene_, id);
    throw std::runtime_error("too many portals");
  }
  const SimdRef light(ZELVIN_CALL(PortalLight__new, shape.ptr()));
  ZELVIN_CALL(PortalLight__setMeshID, light.ptr(), int(id));
  // A flat scene gets its portals again at every commit.
  if (kernelScene_) ZELVIN_CALL(Scene__AddPortalLight, kernelScene_.ptr(), light.ptr(), int(id));
  // Kept by geometry id, so that registerPortals() can enter the light in a later kernel scene and
  // removePortal() can find its geometry.
  portals_[id] = light;
  addLight(light);
  embree::commit(portalScene_);
  ++portalCount_;
  return light;
}

void SceneHandle::removePortal(const SimdRef& light) {
  if (!light) return;
  // The argument may refer to an entry of portals_ itself; this copy keeps the light alive past
  // the erase below.
  const SimdRef held = light;
  for (auto it = portals_.begin(); it != portals_.end(); ++it) {
    if (it->second != held) continue;
    if (kernelScene_) ZELVIN_CALL(Scene__RemovePortalLight, kernelScene_.ptr(), held.ptr());
    const uint32_t id = it->first;
    portals_.erase(it);
    removeLight(held);
    embree::deleteGeometry(portalScene_, id);
    --portalCount_;
    embree::commit(portalScene_);
    return;
  }
  removeLight(held);
}

// ---------------------------------------------------------------- flat kind

FlatSceneHandle::~FlatSceneHandle() {
  for (PrimitiveHandle* primitive : slots_)
    if (primitive) primitive->decRef();
}

void FlatSceneHandle::setPrimitive(uint32_t& id, PrimitiveHandle* primitive) {
  if (id >= kPrimitiveIdLimit)
    throw ZelvinException(ERROR_INVALID_PRIMITIVE, "primitive id " + std::to_string(id) + " past the limit of " +
                                                       std::to_string(kPrimitiveIdLimit - 1));
  // Naming id 5 in an empty table makes six slots, with 0 to 4 left null; create() skips null
  // slots.
  if (id >= slots_.size()) slots_.resize(size_t(id) + 1, nullptr);
  // Counted up before the old entry is counted down, so setting the same primitive again cannot
  // destroy it in between. A null primitive empties the slot.
  if (primitive) primitive->incRef();
  if (slots_[id]) slots_[id]->decRef();
  slots_[id] = primitive;
}

namespace {

bool requiresLight(const SimdRef& material) { return material && ZELVIN_CALL(Material__RequireLight, material.ptr()); }

bool isEnvironmentLight(const SimdRef& light) { return (ZELVIN_CALL(Light__getType, light.ptr()) & 4) != 0; }

// An array of kernel objects for a kernel scene to keep: each entry takes a
// reference of its own, and the memory comes from the kernel allocator
// that the scene releases it with.
void** handOver(const std::vector<SimdRef>& objects) {
  if (objects.empty()) return nullptr;
  void** array = static_cast<void**>(kernelAlloc(objects.size() * sizeof(void*)));
  if (!array) throw std::runtime_error("memory allocation failed");
  for (size_t i = 0; i < objects.size(); ++i) {
    array[i] = objects[i].ptr();
    // One reference per entry, which takeBack() gives up again if the kernel scene cannot be made.
    RefCount__incref(array[i]);
  }
  return array;
}

void takeBack(void** array, size_t count) {
  for (size_t i = 0; array && i < count; ++i) RefCount__decref(array[i]);
  kernelFree(array);
}

} // namespace

// Builds into a fresh Embree scene, so that a commit that fails part-way
// (or a second commit) leaves the built scene as it was.
void FlatSceneHandle::create() {
  requireBuilt();
  requireEntry(reinterpret_cast<const void*>(kernels().FlatScene__new), "FlatScene__new");
  for (const PrimitiveHandle* primitive : slots_)
    if (primitive && !primitive->shape && !primitive->light) throw std::runtime_error("invalid primitive");

  std::vector<SimdRef> instances, lights, envLights;
  std::vector<bool> shapes(slots_.size(), false);
  RTCScene scene = embree::newScene(sceneFlags_);
  try {
    const auto addShape = [&](const SimdRef& shape, uint32_t slot) {
      float lower[3], upper[3];
      // Instances and built_ go by slot number, so geometry id and slot must agree: if Shape__add
      // answers 2 for slot 3, the commit fails.
      if (ZELVIN_CALL(Shape__add, scene, shape.ptr(), lower, upper) != slot)
        throw std::runtime_error("ID does not match");
      shapes[slot] = true;
    };
    const auto addLight = [&](const SimdRef& light) {
      lights.push_back(light);
      // An environment light goes into both lists, so the counts overlap: three lights of which
      // one is an environment light give 3 and 1.
      if (isEnvironmentLight(light)) envLights.push_back(light);
    };
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      const PrimitiveHandle* primitive = slots_[i];
      if (!primitive) continue;
      const AffineSpace3f& x = primitive->transform;
      if (primitive->shape) {
        const SimdRef shape(ZELVIN_CALL(Shape__transform, primitive->shape.ptr(), x.l.vx.data(), x.l.vy.data(),
                                        x.l.vz.data(), x.p.data()));
        addShape(shape, i);
        SimdRef light;
        if (requiresLight(primitive->material)) {
          // The light is made over the transformed shape, so that it lies where the geometry does,
          // and the instance below ties shape, material and light together.
          light = SimdRef(ZELVIN_CALL(Emitter__AddLight, primitive->material.ptr(), shape.ptr()));
          addLight(light);
        }
        instances.emplace_back(ZELVIN_CALL(Instance__new, shape.ptr(), primitive->material.ptr(), light.ptr(), i));
      } else {
        const SimdRef light(ZELVIN_CALL(Light__transform, primitive->light.ptr(), x.l.vx.data(), x.l.vy.data(),
                                        x.l.vz.data(), x.p.data()));
        addLight(light);
        // A light may have no shape. It then joins the light list without geometry or an instance,
        // and its entry in built_ stays false.
        const SimdRef shape(ZELVIN_CALL(Light__shape, light.ptr()));
        if (shape) {
          addShape(shape, i);
          instances.emplace_back(ZELVIN_CALL(Instance__new, shape.ptr(), primitive->material.ptr(), light.ptr(), i));
        }
      }
    }
    embree::commit(scene);
  } catch (...) {
    embree::deleteScene(scene);
    throw;
  }

  void** lightArray = handOver(lights);
  void** envArray = handOver(envLights);
  void** instanceArray = handOver(instances);
  void* built = nullptr;
  try {
    // The portal count starts at 0: registerPortals fills the table and
    // counts each portal as it goes in.
    built = kernels().FlatScene__new(scene, 0, portalScene_, names_[2].c_str(), uint32_t(lights.size()), lightArray,
                                     uint32_t(envLights.size()), envArray, uint32_t(instances.size()), instanceArray);
  } catch (...) {
    // No kernel scene exists to own the arrays, so their references and memory are given back
    // here.
    takeBack(lightArray, lights.size());
    takeBack(envArray, envLights.size());
    takeBack(instanceArray, instances.size());
    embree::deleteScene(scene);
    throw;
  }
  const SimdRef fresh(built);
  try {
    registerPortals(fresh.ptr());
  } catch (...) {
    embree::deleteScene(scene);
    throw;
  }
  // The handle moves to the new kernel scene first and then deletes the Embree scene under the old
  // one.
  kernelScene_ = fresh;
  embree::deleteScene(mainScene_);
  mainScene_ = scene;
  built_.swap(shapes);
}

} // namespace zelvin
