/*
 * Builds mesh lights from a stored emission description and remembers the latest one.
 * Emitter__Update replaces the description and forgets the remembered light; the next
 * Emitter__AddNewLight or Emitter__AddLight with a shape builds a fresh one through makeLight,
 * from the fields as they are at that moment. Emitter__getLight and Emitter_GetLight only hand out
 * what is remembered, which is null between an update and the next build.
 */
#include "lights/Emitter.h"

#include "lights/LightHelpers.h"
#include "lights/MeshEmitterLight.h"

ZELVIN_KERNEL_BEGIN

namespace {

void Emitter__shade(const Material*, const RTCRay&, const DifferentialGeometry&, int32_t, CompositedBRDF&,
                    const vbool&) {}

Light* Emitter__getLight(const Material* material) { return reinterpret_cast<const Emitter*>(material)->light; }

void Emitter__Destructor(RefCount* object, const vbool& active) {
  Emitter* e = reinterpret_cast<Emitter*>(object);
  RefCount__DecRef(e->radianceTexture);
  RefCount__DecRef(e->light);
  Material__Destructor(object, active);
}

// A new light over the shape from the current description; the material
// keeps it and gives back the one it held.
Light* makeLight(Emitter* e, Shape* shape) {
  const Material& m = e->base;
  MeshEmitterLight* light = MeshEmitterLight__New(
      shape, MeshEmitterParams{e->radiance, e->radianceTexture, e->textureOffset, e->textureScale, m.opacityMap,
                               m.opacityOffset, m.opacityScale, e->intensity, e->cameraIntensity});
  Light* made = &light->base.base;
  // The new light is counted before it replaces the old one, and the old one is given back last,
  // so e->light refers to a counted light throughout.
  RefCount__IncRef(made);
  Light* old = e->light;
  e->light = made;
  RefCount__DecRef(old);
  return made;
}

} // namespace

// A remembered light is returned whatever shape is passed, so a second call with another shape
// still yields the first light. Emitter__AddLight builds a new light on each call that has a
// shape.
AreaLight* Emitter__AddNewLight(Material* material, Shape* shape) {
  Emitter* e = reinterpret_cast<Emitter*>(material);
  if (!e->light) {
    if (!shape) return nullptr;
    makeLight(e, shape);
  }
  return reinterpret_cast<AreaLight*>(e->light);
}

ZELVIN_KERNEL_EXPORT(void*, Emitter__Create, (), ()) {
  Emitter* e = kernelNew<Emitter>();
  Material__Constructor(&e->base, &Emitter__Destructor, &Emitter__shade, nullptr, nullptr, &Emitter__getLight);
  return e;
}

ZELVIN_KERNEL_EXPORT(void, Emitter__Update,
                     (void* material, const float* radiance, float intensity, float cameraIntensity, void* texture,
                      const float* offset, const float* scale),
                     (material, radiance, intensity, cameraIntensity, texture, offset, scale)) {
  Emitter* e = static_cast<Emitter*>(material);
  Texture* old = e->radianceTexture;
  // Counting the incoming texture first matters when the same texture is set again: dropping the
  // old reference first could free it.
  RefCount__IncRef(static_cast<Texture*>(texture));
  e->radianceTexture = static_cast<Texture*>(texture);
  RefCount__DecRef(old);
  e->radiance = v3(radiance);
  e->intensity = intensity;
  e->cameraIntensity = cameraIntensity;
  e->textureOffset = v2(offset);
  e->textureScale = v2(scale);
  e->base.requireLight = true;
  // The scenes ask again and get a light of the new description.
  RefCount__DecRef(e->light);
  e->light = nullptr;
}

ZELVIN_KERNEL_EXPORT(void*, Emitter__AddLight, (void* material, void* shape), (material, shape)) {
  if (!shape) return nullptr;
  return makeLight(static_cast<Emitter*>(material), static_cast<Shape*>(shape));
}

// The pointer comes without a reference of its own, so a later update or newer light can end its
// life unless the caller holds one.
ZELVIN_KERNEL_EXPORT(void*, Emitter_GetLight, (void* material), (material)) {
  return static_cast<Emitter*>(material)->light;
}

ZELVIN_KERNEL_END
