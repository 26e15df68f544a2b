#pragma once
// Scene handles: primitives become a kernel scene over an Embree scene.
// The flat kind builds everything at commit; the instancing kind adds each
// primitive at once and answers the kernel dynamic scene's look-ups.

#include "api/handle.h"

#include <embree3/rtcore.h>

#include <map>
#include <string>
#include <vector>

namespace zelvin {

class alignas(64) SceneHandle : public _RTHandle {
public:
  static constexpr uint16_t kKeyFlags = key::SceneBuildFlags, kKeyFirstName = key::SceneName1;
  static constexpr int kPortalSlots = 100; // the kernel scene's portal table
  // Primitive ids a flat scene takes: its slot table grows to the id named.
  static constexpr uint32_t kPrimitiveIdLimit = 1u << 24;

  SceneHandle();
  ~SceneHandle() override;

  void updateParms() override {}
  void updateParms(const SimdRef&) override {}
  // The flags key builds the Embree scenes; the name keys store a name.
  void set(uint16_t key, const Variant& value) override;

  virtual void setPrimitive(uint32_t& id, PrimitiveHandle* primitive) = 0;
  virtual SimdRef getShapePrimitive(uint32_t id) = 0;
  virtual SimdRef getLightPrimitive(uint32_t index) = 0;
  virtual void addLight(const SimdRef&) {}
  virtual void removeLight(const SimdRef&) {}
  virtual void partialCreateScene(int flags);
  virtual void deleteObject(size_t) {}
  virtual void addInstance(uint32_t&, SceneHandle*, const AffineSpace3f&) {}
  virtual void setInstanceTransform(uint32_t, const AffineSpace3f&) {}
  // Whether the main Embree scene holds geometry `id` (Embree itself aborts
  // on an id it never handed out).
  virtual bool hasGeometry(uint32_t id) const = 0;
  // A portal light over the primitive's shape, or null without a shape.
  virtual SimdRef createPortal(PrimitiveHandle* primitive);
  void removePortal(const SimdRef& light);

  const SimdRef& kernelScene() const { return kernelScene_; }
  RTCScene mainScene() const { return mainScene_; }
  RTCScene portalScene() const { return portalScene_; }
  int portalCount() const { return portalCount_; }
  const std::string& name(int i) const { return names_[i]; }

protected:
  void requireBuilt() const;
  // Puts every portal of the handle into `scene`'s portal table.
  void registerPortals(void* scene) const;
  // The handle's type code once its scenes are built.
  virtual uint16_t kindCode() const = 0;
  // Called by partialCreateScene between making the new Embree scenes and
  // dropping the old ones: the kind's kernel scene for them, or null.
  virtual SimdRef newKernelScene(RTCScene main, RTCScene portal) = 0;
  // Drops what referred to the old Embree scenes.
  virtual void resetContent() {}

  std::string names_[3];
  SimdRef kernelScene_;
  RTCScene mainScene_ = nullptr;
  RTCScene portalScene_ = nullptr;
  int portalCount_ = 0;
  int sceneFlags_ = 0;
  std::map<uint32_t, SimdRef> portals_; // portal scene geometry id -> portal light
};

class FlatSceneHandle : public SceneHandle {
public:
  ~FlatSceneHandle() override;

  void create() override;
  void setPrimitive(uint32_t& id, PrimitiveHandle* primitive) override;
  SimdRef getShapePrimitive(uint32_t) override { return SimdRef(); }
  SimdRef getLightPrimitive(uint32_t) override { return SimdRef(); }

  bool hasGeometry(uint32_t id) const override { return id < built_.size() && built_[id]; }

protected:
  uint16_t kindCode() const override { return kind::FlatScene; }
  SimdRef newKernelScene(RTCScene, RTCScene) override { return SimdRef(); } // made at commit
  void resetContent() override { built_.clear(); }

private:
  std::vector<PrimitiveHandle*> slots_; // each non-null entry holds a handle reference
  std::vector<bool> built_;             // geometry ids of the last build
};

class InstancingSceneHandle : public SceneHandle {
public:
  ~InstancingSceneHandle() override;

  void create() override;
  void setPrimitive(uint32_t& id, PrimitiveHandle* primitive) override;
  SimdRef getShapePrimitive(uint32_t id) override;
  SimdRef getLightPrimitive(uint32_t index) override;
  void addLight(const SimdRef& light) override;
  void removeLight(const SimdRef& light) override;
  void deleteObject(size_t id) override;
  void addInstance(uint32_t& id, SceneHandle* child, const AffineSpace3f& transform) override;
  void setInstanceTransform(uint32_t id, const AffineSpace3f& transform) override;
  bool hasGeometry(uint32_t id) const override { return instances_.count(id) || children_.count(id); }

  // Kind 1: the Instance of geometry id; kind 0: the kernel scene of the
  // child placed as instance id; otherwise null.
  SimdRef getInstance(int kind, uint32_t id) const;
  bool updateMaterial(uint32_t id, const SimdRef& material);

  size_t lightCount() const { return lights_.size(); }
  size_t envLightCount() const { return envLights_.size(); }

protected:
  uint16_t kindCode() const override { return kind::InstancingScene; }
  SimdRef newKernelScene(RTCScene main, RTCScene portal) override;
  void resetContent() override;

private:
  void publishLights();
  void publishEnvLights();
  // The instance record of a shape added as geometry `id`.
  void putInstance(uint32_t id, const SimdRef& shape, const SimdRef& material, const SimdRef& light);

  std::map<uint32_t, SimdRef> instances_;
  std::map<uint32_t, SceneHandle*> children_; // each entry holds a handle reference
  std::vector<SimdRef> lights_;
  std::vector<SimdRef> envLights_;
};

} // namespace zelvin
