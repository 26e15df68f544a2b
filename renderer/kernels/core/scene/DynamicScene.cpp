/*
 * Answers per-hit questions for packets of rays in an instancing scene and keeps Embree's filters
 * in step with the materials. The exported constructor fills a slot table, through which the
 * queries are reached. Each query narrows the active lanes to those with a hit, and foreachTarget
 * groups them: a group in a placed scene is forwarded to that scene's matching slot, a group on an
 * own primitive is answered from the host's Instance. The filters use the same split on candidate
 * hits and reject by writing geomID -1, which the queries read as a miss. The remaining exports
 * let the host refresh filters and light pointers.
 */
#include "core/scene/DynamicScene.h"

#include "core/scene/OpacityTest.h"
#include "core/shapes/Shape.h"
#include "core/records/LightRecord.h"
#include "core/records/MaterialRecord.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Values of the host look-up's kind argument, so they must agree with the numbering the host
// implements.
constexpr int kLookupScene = 0, kLookupInstance = 1;

// Valid only while base stays the first member of DynamicScene.
const DynamicScene* asDynamic(const Scene* scene) { return reinterpret_cast<const DynamicScene*>(scene); }

// An unresolved weak function has a null address, so this test must come before the call.
void* lookUp(const DynamicScene* self, int kind, int32_t id) {
  return DynamicSceneGetInstance ? DynamicSceneGetInstance(self->handle, kind, id) : nullptr;
}

Instance* primitive(const DynamicScene* self, int32_t geomID) {
  return static_cast<Instance*>(lookUp(self, kLookupInstance, geomID));
}

// Splits the active lanes into those that hit inside a placed child scene
// (served per distinct instID by child(scene, lanes)) and those on this
// scene's own primitives (per distinct geomID by own(instance, lanes));
// ids the host does not know leave their lanes unanswered.
template <class Child, class Own>
void foreachTarget(const DynamicScene* self, const RTCRay& ray, const vbool& active, Child&& child, Own&& own) {
  // With instID {2, 2, -1, 5} and all lanes active, child runs for scene 2 on lanes 0 and 1 and
  // for scene 5 on lane 3, while lane 2 goes to own by its geomID. A child hit's geomID counts
  // within the child, so it must not be looked up here.
  const vbool instanced = ray.instID >= vint(0);
  foreachUnique(active & instanced, ray.instID, [&](int32_t i, const vbool& lanes) {
    if (Scene* scene = DynamicScene__GetInstance(&self->base, i)) child(scene, lanes);
  });
  foreachUnique(andnot(active, instanced), ray.geomID, [&](int32_t g, const vbool& lanes) {
    if (Instance* instance = primitive(self, g)) own(instance, lanes);
  });
}

vbool hits(const RTCRay& ray, const vbool& active) { return active & (ray.geomID >= vint(0)); }

// The transform of the Embree instance `instID` (a hit's instID always
// names an instance geometry), false when there is none.
bool instanceTransform(const DynamicScene* self, int32_t instID, AffineSpace3f& xfm) {
  // rtcGetGeometry lends its result without adding a reference, so nothing is released here.
  RTCGeometry geometry = rtcGetGeometry(self->base.scene, unsigned(instID));
  if (!geometry) return false;
  float columns[12];
  rtcGetGeometryTransform(geometry, 0.0f, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, columns);
  // Column-major order stores three floats per column: the three axes come first and the
  // translation fills entries 9 to 11.
  xfm.vx = vec3f(columns[0], columns[1], columns[2]);
  xfm.vy = vec3f(columns[3], columns[4], columns[5]);
  xfm.vz = vec3f(columns[6], columns[7], columns[8]);
  xfm.p = vec3f(columns[9], columns[10], columns[11]);
  return true;
}

// The child filled its normals in its own space: Ng becomes the normal of
// the transformed triangle (the cofactor matrix keeps the winding, also for
// mirroring transforms), Ns the transformed shading normal, turned to Ng's
// side again.
void normalsToWorld(const AffineSpace3f& xfm, DifferentialGeometry& dg, const vbool& lanes) {
  // Mirroring x gives det = -1. Edges along +x and +y become -x and +y, whose cross product is -z,
  // whereas the inverse transpose leaves the normal at +z; hence the sign change.
  const float det = dot(xfm.vx, cross(xfm.vy, xfm.vz));
  const vvec3f n = xfmNormal(xfm, dg.Ng);
  const vvec3f Ng = normalize(det < 0.0f ? -n : n);
  vvec3f Ns = normalize(xfmNormal(xfm, dg.Ns));
  // Ns needs no determinant test of its own, since comparing it with the finished Ng settles its
  // sign.
  Ns = select(dot(Ng, Ns) < vfloat(0.0f), -Ns, Ns);
  // Masked, because other lanes may hold normals of another instance or of this scene's own
  // primitives.
  maskedAssign(lanes, dg.Ng, Ng);
  maskedAssign(lanes, dg.Ns, Ns);
}

// Tested per lane: a ray with mask 1 keeps its hit, one with mask 2 loses it.
void rejectCapped(const Material* material, RTCRay& ray, const vbool& lanes) {
  if (material->lightDepthCap) maskedAssign(lanes & (ray.mask > vint(1)), ray.geomID, vint(-1));
}

// Body of both filters, Shadow choosing the occlusion variant. The child's filter gets the child
// as its user pointer, since it must resolve geomID in its own scene.
template <bool Shadow>
void filter(void* user, RTCRay& ray, const vbool& active) {
  const DynamicScene* self = static_cast<const DynamicScene*>(user);
  foreachTarget(
      self, ray, active,
      [&](Scene* child, const vbool& lanes) {
        (Shadow ? child->occlusionFilter : child->intersectionFilter)(child, ray, lanes);
      },
      [&](const Instance* instance, const vbool& lanes) {
        const Material* material = instance->material;
        if (!material) return;
        // Every lane of the group is rejected whatever its mask, so the opacity test would have
        // nothing left to decide.
        if (Shadow && material->lightDepthCap) {
          maskedAssign(lanes, ray.geomID, vint(-1));
          return;
        }
        rejectCapped(material, ray, lanes);
        // Read again after rejectCapped, so that only lanes still holding a candidate pay for the
        // opacity lookup.
        const vbool remaining = lanes & (ray.geomID >= vint(0));
        if (instance->shape && hasOpacityMap(material) && any(remaining))
          maskedAssign(opacityRejects(instance, material, ray, remaining), ray.geomID, vint(-1));
      });
}

bool needsFilters(const Material* material) { return material && (hasOpacityMap(material) || material->lightDepthCap); }

// Sets geometry g's filters (or clears them); the scene is committed when
// that changes anything, as Embree reads filters at the commit.
void setFilters(DynamicScene* self, uint32_t g, bool install) {
  RTCScene scene = self->base.scene;
  RTCGeometry geometry = scene ? rtcGetGeometry(scene, g) : nullptr;
  if (!geometry) return;
  // The geometry's user data doubles as the record of installation: it equals this scene while its
  // filters are set. Repeated calls with the same answer thus return before the commit.
  const bool installed = rtcGetGeometryUserData(geometry) == self;
  if (install == installed) return;
  if (install)
    installFilters<&DynamicScene__ExternalIntersectionFilter, &DynamicScene__ExternalOcclusionFilter>(scene, g, self);
  else clearFilters(scene, g);
  rtcCommitScene(scene);
}

// The host's light vector storage; a count below 1 means no lights.
void pointAt(Light**& list, uint32_t& count, Light** lights, int32_t n) {
  list = n > 0 ? lights : nullptr;
  count = list ? uint32_t(n) : 0;
}

} // namespace

Scene* DynamicScene__GetInstance(const Scene* self, int32_t instID) {
  return static_cast<Scene*>(lookUp(asDynamic(self), kLookupScene, instID));
}

Instance* DynamicScene__GetGeometry(const Scene* self, uint32_t id) { return primitive(asDynamic(self), int32_t(id)); }

// The change is handed to the host, and this function touches no filter itself. The result is true
// even without the host function, so it does not tell whether id exists.
bool DynamicScene_UpdateMaterial(Scene* self, uint32_t id, Material* material) {
  if (DynamicSceneUpdateMaterial) DynamicSceneUpdateMaterial(asDynamic(self)->handle, int32_t(id), material);
  return true;
}

void DynamicScene__PostIntersect(const Scene* base, const RTCRay& ray, DifferentialGeometry& dg, const vbool& active) {
  const DynamicScene* self = asDynamic(base);
  foreachTarget(
      self, ray, hits(ray, active),
      [&](Scene* child, const vbool& lanes) {
        child->postIntersect(child, ray, dg, lanes);
        AffineSpace3f xfm;
        // All lanes of a group share one instID, so the first lane's value serves for the whole
        // group. The child must have filled the normals before they are transformed.
        if (instanceTransform(self, ray.instID[firstLane(lanes)], xfm)) normalsToWorld(xfm, dg, lanes);
      },
      [&](const Instance* instance, const vbool& lanes) {
        maskedAssign(lanes, dg.light, vptr<AreaLight>(instance->light));
        dg.material = instance->material;
        if (const Shape* shape = instance->shape) shape->postIntersect(shape, ray, dg, lanes);
      });
}

// A null light matches any primitive the look-up finds, so it asks whether something was hit. A
// primitive without a light therefore matches only that null query. Lanes whose id is unknown stay
// false.
vbool DynamicScene__CheckIfLightIsHit(const Scene* base, const RTCRay& ray, const vptr<Light>& light,
                                      const vbool& active) {
  vbool hit(false);
  foreachTarget(
      asDynamic(base), ray, hits(ray, active),
      [&](Scene* child, const vbool& lanes) { hit |= lanes & child->checkIfLightIsHit(child, ray, light, lanes); },
      [&](const Instance* instance, const vbool& lanes) {
        const vptr<Light> primitiveLight(reinterpret_cast<Light*>(instance->light));
        hit |= lanes & ((light == vptr<Light>(nullptr)) | (light == primitiveLight));
      });
  return hit;
}

// Colour is written only in lanes whose primitive carries a light, and the returned mask names
// them. Other lanes keep what the caller put there. A lane counts as emitting even if Le returns
// black.
vbool DynamicScene_GetLightLe(const Scene* base, const RTCRay& ray, const DifferentialGeometry& dg, vvec3f& colour,
                              const vbool& active) {
  vbool emitting(false);
  foreachTarget(
      asDynamic(base), ray, hits(ray, active),
      [&](Scene* child, const vbool& lanes) { emitting |= lanes & child->getLightLe(child, ray, dg, colour, lanes); },
      [&](const Instance* instance, const vbool& lanes) {
        const AreaLight* light = instance->light;
        if (!light) return;
        maskedAssign(lanes, colour, light->Le(light, dg, ray.dir, vbool(false), lanes));
        emitting |= lanes;
      });
  return emitting;
}

void DynamicScene__ExternalIntersectionFilter(void* self, RTCRay& ray, const vbool& active) {
  filter<false>(self, ray, active);
}

void DynamicScene__ExternalOcclusionFilter(void* self, RTCRay& ray, const vbool& active) {
  filter<true>(self, ray, active);
}

ZELVIN_KERNEL_EXPORT(void*, DynamicScene__new, (void* handle, RTCScene scene, RTCScene portalScene, const void* name),
                     (handle, scene, portalScene, name)) {
  (void)name;
  DynamicScene* self = kernelNew<DynamicScene>();
  if (!self) return nullptr;
  // Filled by position, so the order must follow the members of SceneSlots. The first entry is the
  // plain RefCount__Destructor, which frees no light array, as those belong to the handle.
  static const SceneSlots slots{&RefCount__Destructor,
                                &DynamicScene__PostIntersect,
                                &DynamicScene__GetGeometry,
                                &DynamicScene__CheckIfLightIsHit,
                                &DynamicScene_GetLightLe,
                                &DynamicScene_UpdateMaterial,
                                &DynamicScene__ExternalIntersectionFilter,
                                &DynamicScene__ExternalOcclusionFilter};
  Scene__Init(&self->base, slots, scene, portalScene);
  // Look-ups pass this handle to the host, so it must be set before the scene answers its first
  // query.
  self->handle = handle;
  return self;
}

// Takes the filter decision from the instance's current material, so the host calls it with the
// new material already in place and the geometry attached under id; for an unattached id
// setFilters does nothing. A null instance or one without a shape leaves the filters as they are.
ZELVIN_KERNEL_EXPORT(void, DynamicScene__updateGeometry, (void* scene, void* placed, uint32_t id),
                     (scene, placed, id)) {
  const Instance* instance = static_cast<const Instance*>(placed);
  if (!instance || !instance->shape) return;
  setFilters(static_cast<DynamicScene*>(scene), id, needsFilters(instance->material));
}

// The instance comes from the host by id and its material is read here, so the host must still
// know the primitive, with the outgoing material, when it calls this.
ZELVIN_KERNEL_EXPORT(void, DynamicScene__RemoveMaterial, (void* scene, int id), (scene, id)) {
  DynamicScene* self = static_cast<DynamicScene*>(scene);
  const Instance* instance = primitive(self, id);
  if (instance && instance->shape && hasOpacityMap(instance->material)) setFilters(self, instance->id, false);
}

// Pointer and count are copies, so the host has to call again whenever its vector grows, shrinks
// or moves. The change is announced only after both are updated.
ZELVIN_KERNEL_EXPORT(void, DynamicScene__updateLight, (void* scene, void** lights, int count), (scene, lights, count)) {
  DynamicScene* self = static_cast<DynamicScene*>(scene);
  pointAt(self->base.lights, self->base.numLights, reinterpret_cast<Light**>(lights), count);
  Scene__lightsChanged(&self->base);
}

// The same contract as for the light list, applied to the separate environment lights.
ZELVIN_KERNEL_EXPORT(void, DynamicScene__updateEnvLight, (void* scene, void** lights, int count),
                     (scene, lights, count)) {
  DynamicScene* self = static_cast<DynamicScene*>(scene);
  pointAt(self->base.envLights, self->base.numEnvLights, reinterpret_cast<Light**>(lights), count);
  Scene__lightsChanged(&self->base);
}

ZELVIN_KERNEL_END
