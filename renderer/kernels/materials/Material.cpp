/*
 * Sets up, changes and tears down the part that all material records share: the function slots,
 * two flags and three counted texture maps. A kind's constructor calls the base constructor first
 * and its destructor calls the base destructor last; between them the setters swap maps in and
 * out. Every non-null map pointer stands for one reference held by the material, and each path
 * that drops a pointer gives that reference back. The exports at the end turn untyped pointers and
 * float arrays into the arguments of the kernel forms.
 */
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Takes the new reference before releasing the old one, so that setting
// the map a material already has keeps it alive.
void replaceMap(Texture*& slot, Texture* texture) {
  RefCount__IncRef(texture);
  RefCount__DecRef(slot);
  slot = texture;
}

void releaseMaps(Material* self) {
  RefCount__DecRef(self->opacityMap);
  RefCount__DecRef(self->normalMap);
  RefCount__DecRef(self->bumpMap);
  // The constructor runs this on live records too, so the pointers must not outlive their
  // references: the next setter or destructor would release them a second time.
  self->opacityMap = self->normalMap = self->bumpMap = nullptr;
}

} // namespace

vint Material_genericGetSubMatId(const Material*, const DifferentialGeometry&, const vMedium&, const vbool&) {
  return vint(0);
}

void Material__selectNextMedium(const Material*, vMedium&, const vbool&) {}

void Material__Constructor(Material* self, RefCountDestructor destructor, Material_ShadeFunc shade,
                           Material_GetSubMatIdFunc getSubMatId, Material_SelectNextMediumFunc selectNextMedium,
                           Material_GetLightFunc getLight) {
  // Count and type survive: 0 on a new (zero-filled) record, the holders'
  // on a live one.
  self->header.destructor = destructor;
  self->shade = shade;
  // The defaults let callers use these two slots without a null test. shade and getLight are
  // stored as given, so a null getLight stays null.
  self->getSubMatId = getSubMatId ? getSubMatId : &Material_genericGetSubMatId;
  self->selectNextMedium = selectNextMedium ? selectNextMedium : &Material__selectNextMedium;
  // Reads the old pointers, so a new record must come zero-filled; stray values here would be
  // released as if they were textures.
  releaseMaps(self);
  // A kind that needs a light has to set this after the base constructor, since every update
  // clears it again.
  self->requireLight = false;
  self->lightDepthCap = false;
  self->getLight = getLight;
}

void Material__Destructor(RefCount* object, const vbool& active) {
  // The maps go before RefCount__Destructor, which finishes the object they are read from.
  releaseMaps(reinterpret_cast<Material*>(object));
  RefCount__Destructor(object, active);
}

void Material__setOpacityMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale) {
  // A null texture removes the map; the transform below is stored either way.
  replaceMap(self->opacityMap, texture);
  self->opacityOffset = offset;
  self->opacityScale = scale;
}

void Material__setNormalMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale, float strength) {
  replaceMap(self->normalMap, texture);
  self->normalOffset = offset;
  self->normalScale = scale;
  self->normalStrength = strength;
}

void Material__setBumpMap(Material* self, Texture* texture, const vec2f& offset, const vec2f& scale, float strength) {
  replaceMap(self->bumpMap, texture);
  self->bumpOffset = offset;
  self->bumpScale = scale;
  self->bumpStrength = strength;
}

namespace {

Material* materialOf(void* material) { return static_cast<Material*>(material); }
// Reads both floats at once, so the setters need valid offset and scale pointers even when the
// texture is null.
vec2f pair(const float* p) { return vec2f(p[0], p[1]); }

} // namespace

ZELVIN_KERNEL_EXPORT(void, Material__SetOpacityMap,
                     (void* material, void* texture, const float* offset, const float* scale),
                     (material, texture, offset, scale)) {
  Material__setOpacityMap(materialOf(material), static_cast<Texture*>(texture), pair(offset), pair(scale));
}

ZELVIN_KERNEL_EXPORT(void, Material__SetNormalMap,
                     (void* material, void* texture, const float* offset, const float* scale, float strength),
                     (material, texture, offset, scale, strength)) {
  Material__setNormalMap(materialOf(material), static_cast<Texture*>(texture), pair(offset), pair(scale), strength);
}

ZELVIN_KERNEL_EXPORT(void, Material__SetBumpMap,
                     (void* material, void* texture, const float* offset, const float* scale, float strength),
                     (material, texture, offset, scale, strength)) {
  Material__setBumpMap(materialOf(material), static_cast<Texture*>(texture), pair(offset), pair(scale), strength);
}

ZELVIN_KERNEL_EXPORT(void, Material__SetLightDepthCap, (void* material, bool flag), (material, flag)) {
  // Cleared by the base constructor, so the flag lasts until the next update and has to be passed
  // again after it.
  materialOf(material)->lightDepthCap = flag;
}

ZELVIN_KERNEL_EXPORT(bool, Material__RequireLight, (void* material), (material)) {
  return materialOf(material)->requireLight;
}

ZELVIN_KERNEL_END
