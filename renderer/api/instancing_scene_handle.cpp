/*
 * Builds a scene from transformed shapes and lights and from whole child scenes, keeping Embree's
 * main scene, the kernel scene and the host's own maps in step. setPrimitive and addInstance fill
 * it, updateMaterial and setInstanceTransform change what is placed, and create commits the main
 * scene so that tracing sees the result. Placed shapes live in instances_ and child scenes in
 * children_, both keyed by Embree geometry id, while lights_ is addressed by position. The kernel
 * scene reads the light vectors in place, so addLight and removeLight publish after each change.
 */
#include "api/embree_host.h"
#include "api/exception.h"
#include "api/scene_handle.h"

#include <algorithm>

namespace zelvin {

static_assert(sizeof(SimdRef) == sizeof(void*), "the kernel scene reads the light vectors as pointer arrays");

namespace {

bool isEnvironmentLight(const SimdRef& light) { return (ZELVIN_CALL(Light__getType, light.ptr()) & 4) != 0; }

bool requiresLight(const SimdRef& material) { return material && ZELVIN_CALL(Material__RequireLight, material.ptr()); }

// The pointer is good only until the vector next changes: push_back may move the storage, and
// erase shifts the entries.
void** storage(std::vector<SimdRef>& lights) { return reinterpret_cast<void**>(lights.data()); }

} // namespace

InstancingSceneHandle::~InstancingSceneHandle() {
  // The kernel scene points into the light vectors: it goes first.
  kernelScene_.reset();
  resetContent();
}

void InstancingSceneHandle::resetContent() {
  for (auto& child : children_) child.second->decRef();
  children_.clear();
  instances_.clear();
  lights_.clear();
  envLights_.clear();
}

SimdRef InstancingSceneHandle::newKernelScene(RTCScene main, RTCScene portal) {
  return SimdRef(ZELVIN_CALL(DynamicScene__new, static_cast<void*>(this), main, portal, names_[2].c_str()));
}

void InstancingSceneHandle::create() {
  requireBuilt();
  embree::commit(mainScene_);
}

void InstancingSceneHandle::publishLights() {
  ZELVIN_CALL(DynamicScene__updateLight, kernelScene_.ptr(), storage(lights_), int(lights_.size()));
}

void InstancingSceneHandle::publishEnvLights() {
  ZELVIN_CALL(DynamicScene__updateEnvLight, kernelScene_.ptr(), storage(envLights_), int(envLights_.size()));
}

void InstancingSceneHandle::addLight(const SimdRef& light) {
  lights_.push_back(light);
  publishLights();
  if (isEnvironmentLight(light)) {
    envLights_.push_back(light);
    publishEnvLights();
  }
}

void InstancingSceneHandle::removeLight(const SimdRef& light) {
  // A copy, since the argument may refer to an entry of the list being erased, and the light has
  // to outlive both searches.
  const SimdRef held = light;
  const auto drop = [&](std::vector<SimdRef>& list) {
    const auto it = std::find(list.begin(), list.end(), held);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  };
  if (drop(lights_)) publishLights();
  if (drop(envLights_)) publishEnvLights();
}

void InstancingSceneHandle::putInstance(uint32_t id, const SimdRef& shape, const SimdRef& material,
                                        const SimdRef& light) {
  SimdRef& entry = instances_[id];
  entry = SimdRef(ZELVIN_CALL(Instance__new, shape.ptr(), material.ptr(), light.ptr(), id));
  ZELVIN_CALL(DynamicScene__updateGeometry, kernelScene_.ptr(), entry.ptr(), id);
}

// Reports through id a geometry id for a shape but a position in lights_ for a light: with three
// lights present, the next gets 3. A primitive with neither leaves id as it was.
void InstancingSceneHandle::setPrimitive(uint32_t& id, PrimitiveHandle* primitive) {
  if (!primitive) return;
  requireBuilt();
  const AffineSpace3f& x = primitive->transform;
  float lower[3], upper[3];
  if (primitive->shape) {
    const SimdRef shape(
        ZELVIN_CALL(Shape__transform, primitive->shape.ptr(), x.l.vx.data(), x.l.vy.data(), x.l.vz.data(), x.p.data()));
    id = ZELVIN_CALL(Shape__add, mainScene_, shape.ptr(), lower, upper);
    SimdRef light;
    // The light is made first because Instance__new takes it as an argument; it stays null for a
    // material that needs none.
    if (requiresLight(primitive->material)) {
      light = SimdRef(ZELVIN_CALL(Emitter__AddLight, primitive->material.ptr(), shape.ptr()));
      addLight(light);
    }
    putInstance(id, shape, primitive->material, light);
  } else if (primitive->light) {
    const SimdRef light(
        ZELVIN_CALL(Light__transform, primitive->light.ptr(), x.l.vx.data(), x.l.vy.data(), x.l.vz.data(), x.p.data()));
    id = uint32_t(lights_.size()); // the light's index
    addLight(light);
    const SimdRef shape(ZELVIN_CALL(Light__shape, light.ptr()));
    if (shape)
      putInstance(ZELVIN_CALL(Shape__add, mainScene_, shape.ptr(), lower, upper), shape, primitive->material, light);
  }
}

SimdRef InstancingSceneHandle::getShapePrimitive(uint32_t id) {
  const auto it = instances_.find(id);
  return it == instances_.end() ? SimdRef() : it->second;
}

SimdRef InstancingSceneHandle::getLightPrimitive(uint32_t index) {
  return index < lights_.size() ? lights_[index] : SimdRef();
}

void InstancingSceneHandle::deleteObject(size_t id) {
  const auto it = instances_.find(uint32_t(id));
  // The lookup truncates, so the range test matters: 4294967301 becomes 5 and could find instance
  // 5, but is refused as above UINT32_MAX.
  if (id > UINT32_MAX || it == instances_.end()) return;
  embree::deleteGeometry(mainScene_, it->first);
  embree::commit(mainScene_);
  // Erased last: it->first is needed above, and the instance is kept until the commit has dropped
  // its geometry.
  instances_.erase(it);
}

void InstancingSceneHandle::addInstance(uint32_t& id, SceneHandle* child, const AffineSpace3f& transform) {
  requireBuilt();
  if (!child || !child->mainScene()) throw std::runtime_error("instanced scene not built");
  // Embree keeps one instance level: a ray that reaches a second one
  // overruns its instance stack and aborts the process.
  if (child == this) throw ZelvinException(ERROR_INVALID_PRIMITIVE, "a scene cannot be placed in itself");
  if (dynamic_cast<InstancingSceneHandle*>(child))
    throw ZelvinException(ERROR_INVALID_PRIMITIVE, "an instancing scene cannot be placed in another scene");
  id = embree::newInstance(mainScene_, child->mainScene());
  // Taken before the old entry is dropped, so placing the same child again under a reused id
  // cannot bring its count to zero.
  child->incRef();
  SceneHandle*& entry = children_[id];
  if (entry) entry->decRef();
  entry = child;
  setInstanceTransform(id, transform);
}

void InstancingSceneHandle::setInstanceTransform(uint32_t id, const AffineSpace3f& transform) {
  requireBuilt();
  // Only placed scenes have a transform; Embree aborts on an id it never gave.
  if (!children_.count(id))
    throw ZelvinException(ERROR_INVALID_PRIMITIVE, "no instance with id " + std::to_string(id) + " in the scene");
  // Sixteen floats are read from vx on, so vx, vy, vz and p must lie one after another with four
  // floats each; the translation starts at float 12.
  embree::setTransform(mainScene_, id, transform.l.vx.data());
  embree::update(mainScene_, id);
}

// Kind 1 looks among placed shapes, kind 0 gives a child's kernel scene; another kind or an
// unknown id gives null.
SimdRef InstancingSceneHandle::getInstance(int kind, uint32_t id) const {
  if (kind == 1) {
    const auto it = instances_.find(id);
    return it == instances_.end() ? SimdRef() : it->second;
  }
  if (kind == 0) {
    const auto it = children_.find(id);
    return it == children_.end() ? SimdRef() : it->second->kernelScene();
  }
  return SimdRef();
}

bool InstancingSceneHandle::updateMaterial(uint32_t id, const SimdRef& material) {
  const auto it = instances_.find(id);
  if (it == instances_.end()) return false;
  const SimdRef instance = it->second;
  const SimdRef shape(ZELVIN_CALL(Instance_getShape, instance.ptr()));
  const SimdRef oldMaterial(ZELVIN_CALL(Instance_getMaterial, instance.ptr()));
  const SimdRef oldLight(ZELVIN_CALL(Instance_getLight, instance.ptr()));
  if (oldMaterial) ZELVIN_CALL(DynamicScene__RemoveMaterial, kernelScene_.ptr(), int(id));
  // The old light goes in two cases: the old material made it, or the light's own shape is the one
  // placed here. Another light is left in the list.
  if (requiresLight(oldMaterial)) {
    removeLight(SimdRef(ZELVIN_CALL(Emitter_GetLight, oldMaterial.ptr())));
  } else if (oldLight && ZELVIN_CALL(Light__shape, oldLight.ptr()) == shape.ptr()) {
    removeLight(oldLight);
  }
  SimdRef light;
  if (requiresLight(material)) {
    light = SimdRef(ZELVIN_CALL(Emitter__AddLight, material.ptr(), shape.ptr()));
    addLight(light);
  }
  ZELVIN_CALL(Instance__update, instance.ptr(), shape.ptr(), material.ptr(), light.ptr());
  ZELVIN_CALL(DynamicScene__updateGeometry, kernelScene_.ptr(), instance.ptr(), id);
  return true;
}

} // namespace zelvin
