/*
 * Builds, re-points and tears down the record that ties a shape, a material and a light to one
 * geometry id. The constructor and the update both take references through hold, and the
 * destructor gives them back through release. The exported functions receive untyped pointers and
 * cast them, and the getters hand out the stored pointer without adding a reference.
 */
#include "core/scene/Instance.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Overwrites the three pointers without releasing what they held, so on a record already in use
// the caller must save the old ones first, as Instance__update does.
void hold(Instance* self, Shape* shape, Material* material, AreaLight* light) {
  RefCount__IncRef(shape);
  RefCount__IncRef(material);
  RefCount__IncRef(light);
  self->shape = shape;
  self->material = material;
  self->light = light;
}

void release(Instance* self) {
  RefCount__DecRef(self->shape);
  RefCount__DecRef(self->material);
  RefCount__DecRef(self->light);
  self->shape = nullptr;
  self->material = nullptr;
  self->light = nullptr;
}

} // namespace

void Instance__Constructor(Instance* self, Shape* shape, Material* material, AreaLight* light, uint32_t id) {
  RefCount__Constructor(&self->header, &Instance__Destructor);
  hold(self, static_cast<Shape*>(shape), static_cast<Material*>(material), static_cast<AreaLight*>(light));
  self->id = id;
}

void Instance__Destructor(RefCount* self, const vbool& active) {
  // The cast from the header back to the record works only while header is the first member of
  // Instance.
  release(reinterpret_cast<Instance*>(self));
  RefCount__Destructor(self, active);
}

ZELVIN_KERNEL_EXPORT(void*, Instance__new, (void* shape, void* material, void* light, uint32_t id),
                     (shape, material, light, id)) {
  Instance* instance = kernelNew<Instance>();
  // On a failed allocation null is returned and no reference has been taken.
  if (instance)
    Instance__Constructor(instance, static_cast<Shape*>(shape), static_cast<Material*>(material),
                          static_cast<AreaLight*>(light), id);
  return instance;
}

// The new objects are taken before the old ones go: an object the instance
// alone holds, passed again, must not be freed on the way.
ZELVIN_KERNEL_EXPORT(void, Instance__update, (void* instance, void* shape, void* material, void* light),
                     (instance, shape, material, light)) {
  Instance* self = static_cast<Instance*>(instance);
  // A shape passed again while its count is 1 goes to 2 in hold and back to 1 below. The id is
  // left as it was.
  Shape* oldShape = self->shape;
  Material* oldMaterial = self->material;
  AreaLight* oldLight = self->light;
  hold(self, static_cast<Shape*>(shape), static_cast<Material*>(material), static_cast<AreaLight*>(light));
  RefCount__DecRef(oldShape);
  RefCount__DecRef(oldMaterial);
  RefCount__DecRef(oldLight);
}

ZELVIN_KERNEL_EXPORT(void*, Instance_getShape, (void* instance), (instance)) {
  return static_cast<Instance*>(instance)->shape;
}
ZELVIN_KERNEL_EXPORT(void*, Instance_getMaterial, (void* instance), (instance)) {
  return static_cast<Instance*>(instance)->material;
}
ZELVIN_KERNEL_EXPORT(void*, Instance_getLight, (void* instance), (instance)) {
  return static_cast<Instance*>(instance)->light;
}

ZELVIN_KERNEL_END
