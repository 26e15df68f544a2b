#pragma once
// What the material kinds' sources share: reading the creators' C
// arguments, counted texture slots, texture lookups at a hit, and
// appending components to a composited BRDF.

#include "brdfs/CompositedBRDF.h"
#include "core/RefCount.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/texture/Texture.h"
#include "materials/Material.h"

ZELVIN_KERNEL_BEGIN

inline vec3f colourArg(const float* c) { return vec3f(c[0], c[1], c[2]); }
inline vec2f pairArg(const float* p) { return vec2f(p[0], p[1]); }
inline Texture* textureArg(void* t) { return static_cast<Texture*>(t); }

// Takes the new texture before releasing the old one, so a texture set
// again stays alive throughout.
inline void replaceTexture(Texture*& slot, Texture* texture) {
  RefCount__IncRef(texture);
  RefCount__DecRef(slot);
  slot = texture;
}

inline void releaseTexture(Texture*& slot) { RefCount__DecRef(slot); }

// A texture with the transform of its lookup coordinates.
struct TextureSlot {
  Texture* texture; // counted; null = none
  vec2f offset;
  vec2f scale;
};

inline void TextureSlot__set(TextureSlot& slot, Texture* texture, const float* offset, const float* scale) {
  replaceTexture(slot.texture, texture);
  slot.offset = pairArg(offset);
  slot.scale = pairArg(scale);
}

// The texture's colour at offset + scale · (u, v) of the hit.
inline vvec3f TextureSlot__get(const TextureSlot& slot, const DifferentialGeometry& dg, const vbool& active) {
  const vvec2f uv(vfloat(slot.offset.x) + vfloat(slot.scale.x) * dg.st.x,
                  vfloat(slot.offset.y) + vfloat(slot.scale.y) * dg.st.y);
  return slot.texture->get(slot.texture, uv, active);
}

// Room for a per-lane component in the scratch, or null when it is full.
template <class Lobe>
inline Lobe* reserveLobe(CompositedBRDF& brdf) {
  return static_cast<Lobe*>(CompositedBRDF__reserve(brdf, sizeof(Lobe)));
}

template <class Lobe>
inline void append(CompositedBRDF& brdf, const Lobe& lobe) {
  CompositedBRDF__add(brdf, &lobe.base);
}

// 0 or NaN: the value that selects a kind's smooth or ideal lobe.
inline bool zeroOrNaN(float x) { return x == 0.0f || x != x; }

// Every channel 0, a NaN counting as 0.
inline bool blackColour(const vec3f& c) { return zeroOrNaN(c.x) && zeroOrNaN(c.y) && zeroOrNaN(c.z); }

template <class Kind>
inline Kind& kindOf(void* material) {
  return *static_cast<Kind*>(material);
}
template <class Kind>
inline const Kind& kindOf(const Material* material) {
  return *reinterpret_cast<const Kind*>(material);
}

ZELVIN_KERNEL_END
