#pragma once
// Textures: a colour for texture coordinates, scaled channel by channel by
// the texture's RGB scale, and a pair of bump differences (unscaled), over
// one kernel image. Two kinds, which differ only in their get slot:
// NearestNeighbor (type code 0x5000) and Bilinear (0x5001); both give
// bilinear bump differences.

#include "core/image/Image.h"

ZELVIN_KERNEL_BEGIN

struct Texture;

typedef vvec3f (*Texture_GetFunc)(const Texture* self, const vvec2f& uv, const vbool& active);
// Writes du and dv in the active lanes only.
typedef void (*Texture_GetBumpFunc)(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active);

struct Texture {
  RefCount header;
  Texture_GetFunc get;
  Texture_GetBumpFunc get_bump;
  uint32_t width, height; // the image's, copied at construction
  Image* image;           // one reference held
  vec3f scale;
};

void Bilinear__Constructor(Texture* self, Image* image, const vec3f& scale);
void NearestNeighbor__Constructor(Texture* self, Image* image, const vec3f& scale);

vvec3f Bilinear__get(const Texture* self, const vvec2f& uv, const vbool& active);
vvec3f NearestNeighbor__get(const Texture* self, const vvec2f& uv, const vbool& active);
void Bilinear__get_bump(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active);
void NearestNeighbor__get_bump(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active);

ZELVIN_KERNEL_END
