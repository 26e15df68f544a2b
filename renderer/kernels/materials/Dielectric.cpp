// Dielectric (0x7002, 0x7004): smooth glass between an outside and an
// inside medium, with an optional tint texture on the refraction and
// optional dispersion. The media's absorption is the integrators'.
#include "materials/SmoothInterface.h"

ZELVIN_KERNEL_BEGIN

namespace {

// The base comes first because kindOf and the destructor cast between the record's address and
// that of its Material or RefCount header. The interface is derived from the two media, so whoever
// changes a medium must construct the interface again.
struct Dielectric {
  Material base;
  Medium outside;
  Medium inside;
  SmoothInterface interface;
  TextureSlot texture;
};

void Dielectric__shade(const Material* material, const RTCRay&, const DifferentialGeometry& dg, int32_t subMaterialId,
                       CompositedBRDF& brdf, const vbool& active) {
  const Dielectric& self = kindOf<Dielectric>(material);
  SmoothInterface__shade(self.interface, self.texture, dg, subMaterialId, brdf, active);
}

vint Dielectric__getSubMatIds(const Material* material, const DifferentialGeometry&, const vMedium& medium,
                              const vbool& active) {
  // The hit is not passed on: the ids follow from the outside medium and the medium each lane is
  // in. Dielectric__shade later receives one of these ids as subMaterialId.
  return Interface__getSubMatIds(kindOf<Dielectric>(material).outside, medium, active);
}

void Dielectric__selectNextMedium(const Material* material, vMedium& medium, const vbool& active) {
  const Dielectric& self = kindOf<Dielectric>(material);
  Interface__selectNextMedium(self.outside, self.inside, medium, active);
}

void Dielectric__Destructor(RefCount* object, const vbool& active) {
  // The kind's own reference goes first, while the record is still whole; the base destructor then
  // releases the maps and finishes the object.
  releaseTexture(reinterpret_cast<Dielectric*>(object)->texture.texture);
  Material__Destructor(object, active);
}

// Serves both creation and update, so it must work on a zero-filled record and on a live one. The
// colours are read as three floats and offset and scale as two without a null check, even when
// there is no texture.
void Dielectric__Constructor(Dielectric& self, float outsideIor, const float* outsideColour, float insideIor,
                             const float* insideColour, bool dispersion, float amount, void* texture,
                             const float* offset, const float* scale) {
  // On a live record this drops the opacity, normal and bump maps and clears the flags, so they
  // have to be set again after every update.
  Material__Constructor(&self.base, &Dielectric__Destructor, &Dielectric__shade, &Dielectric__getSubMatIds,
                        &Dielectric__selectNextMedium, nullptr);
  self.outside = Medium{colourArg(outsideColour), outsideIor};
  self.inside = Medium{colourArg(insideColour), insideIor};
  // Reads the media stored just above, so it has to follow them.
  SmoothInterface__Constructor(self.interface, self.outside, self.inside, dispersion, amount);
  // Works on the old slot value: null on a new record, the texture in use on a live one. Passing
  // that same texture again leaves its count where it was.
  TextureSlot__set(self.texture, textureArg(texture), offset, scale);
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, Dielectric__new,
                     (float outsideIor, const float* outsideColour, float insideIor, const float* insideColour,
                      bool dispersion, float amount, void* texture, const float* offset, const float* scale),
                     (outsideIor, outsideColour, insideIor, insideColour, dispersion, amount, texture, offset, scale)) {
  Dielectric* self = kernelNew<Dielectric>();
  // A failed allocation skips the constructor and reaches the caller as null.
  if (self) {
    Dielectric__Constructor(*self, outsideIor, outsideColour, insideIor, insideColour, dispersion, amount, texture,
                            offset, scale);
  }
  return self;
}

ZELVIN_KERNEL_EXPORT(void, Dielectric__Update,
                     (void* material, float outsideIor, const float* outsideColour, float insideIor,
                      const float* insideColour, bool dispersion, float amount, void* texture, const float* offset,
                      const float* scale),
                     (material, outsideIor, outsideColour, insideIor, insideColour, dispersion, amount, texture, offset,
                      scale)) {
  // Rewrites the record in place, so pointers to the material stay valid and its count still
  // matches its holders.
  Dielectric__Constructor(kindOf<Dielectric>(material), outsideIor, outsideColour, insideIor, insideColour, dispersion,
                          amount, texture, offset, scale);
}

ZELVIN_KERNEL_END
