/*
 * Fills reference-counted texture records and answers colour and bump lookups through the function
 * slots stored in them. Creators allocate and construct a record, updaters refill an existing one,
 * and both paths end in setContent, which takes the record's own reference to the image. A lookup
 * first tests for a null image, then forwards to the image's own slots; colours are multiplied by
 * the scale afterwards, bump differences are not.
 */
#include "core/texture/Texture.h"

ZELVIN_KERNEL_BEGIN

namespace {

// Installed by construct as the record's destructor. The cast back to Texture relies on header
// being its first member. The image reference goes first, and image may be null here.
void destroyTexture(RefCount* self, const vbool& active) {
  RefCount__DecRef(reinterpret_cast<Texture*>(self)->image);
  RefCount__Destructor(self, active);
}

// Header untouched: an update keeps the count and type code.
void setContent(Texture* self, Texture_GetFunc get, Texture_GetBumpFunc get_bump, Image* image, const vec3f& scale) {
  // Overwrites self->image without releasing what it held, so an updater has to drop the old
  // reference before this runs.
  self->get = get;
  self->get_bump = get_bump;
  RefCount__IncRef(image);
  self->image = image;
  // A texture without an image (its host handle names none) reads black.
  self->width = image ? image->width : 0;
  self->height = image ? image->height : 0;
  self->scale = scale;
}

void construct(Texture* self, Texture_GetFunc get, Texture_GetBumpFunc get_bump, Image* image, const vec3f& scale) {
  RefCount__Constructor(&self->header, &destroyTexture);
  setContent(self, get, get_bump, image, scale);
}

void update(Texture* self, Texture_GetFunc get, Texture_GetBumpFunc get_bump, Image* image, const vec3f& scale) {
  // Taken before the old one goes, so that updating with the same image keeps it alive.
  RefCount__IncRef(image);
  RefCount__DecRef(self->image);
  setContent(self, get, get_bump, image, scale);
  // For an image held by this texture alone, the count goes 1, 2, 1, 2 and back to 1 here, so it
  // does not touch 0 on the way.
  RefCount__DecRef(image);
}

vvec3f scaled(const Texture* self, const vvec3f& colour) {
  return vvec3f(colour.x * self->scale.x, colour.y * self->scale.y, colour.z * self->scale.z);
}

void bump(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active) {
  if (!self->image) {
    // Inactive lanes keep the caller's values, so a plain assignment would be wrong here.
    maskedAssign(active, du, vfloat(0.0f));
    maskedAssign(active, dv, vfloat(0.0f));
    return;
  }
  self->image->get_bump_bilinear_varying(self->image, uv.x, uv.y, du, dv, active);
}

} // namespace

vvec3f Bilinear__get(const Texture* self, const vvec2f& uv, const vbool& active) {
  if (!self->image) return vvec3f(vfloat(0.0f));
  return scaled(self, self->image->get_bilinear_varying(self->image, uv.x, uv.y, active));
}

vvec3f NearestNeighbor__get(const Texture* self, const vvec2f& uv, const vbool& active) {
  const Image* image = self->image;
  if (!image) return vvec3f(vfloat(0.0f));
  // Wrapping comes before the texel choice, so coordinates outside 0 to 1 repeat the image: with
  // width 2, u = -0.01 wraps to 0.99 and picks column 1.
  const vint x = nearestTexel(wrapCoordinate(uv.x), image->width);
  const vint y = nearestTexel(wrapCoordinate(uv.y), image->height);
  return scaled(self, image->get_nearest_varying(image, x, y, active));
}

void Bilinear__get_bump(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active) {
  bump(self, uv, du, dv, active);
}

void NearestNeighbor__get_bump(const Texture* self, const vvec2f& uv, vfloat& du, vfloat& dv, const vbool& active) {
  bump(self, uv, du, dv, active);
}

void Bilinear__Constructor(Texture* self, Image* image, const vec3f& scale) {
  construct(self, &Bilinear__get, &Bilinear__get_bump, image, scale);
}

void NearestNeighbor__Constructor(Texture* self, Image* image, const vec3f& scale) {
  construct(self, &NearestNeighbor__get, &NearestNeighbor__get_bump, image, scale);
}

ZELVIN_KERNEL_EXPORT(void*, Bilinear__new, (void* image, const float* scale), (image, scale)) {
  Texture* texture = kernelNew<Texture>();
  // A failed allocation skips construction and returns null. scale must point to three floats,
  // which are copied into the record.
  if (texture) Bilinear__Constructor(texture, static_cast<Image*>(image), vec3f{scale[0], scale[1], scale[2]});
  return texture;
}

ZELVIN_KERNEL_EXPORT(void*, NearestNeighbor__new, (void* image, const float* scale), (image, scale)) {
  Texture* texture = kernelNew<Texture>();
  if (texture) NearestNeighbor__Constructor(texture, static_cast<Image*>(image), vec3f{scale[0], scale[1], scale[2]});
  return texture;
}

ZELVIN_KERNEL_EXPORT(void, Bilinear__Update, (void* texture, void* image, const float* scale),
                     (texture, image, scale)) {
  // Both function slots are rewritten too, so a record made as nearest neighbour would sample
  // bilinearly after this call.
  update(static_cast<Texture*>(texture), &Bilinear__get, &Bilinear__get_bump, static_cast<Image*>(image),
         vec3f{scale[0], scale[1], scale[2]});
}

ZELVIN_KERNEL_EXPORT(void, NearestNeighbor__Update, (void* texture, void* image, const float* scale),
                     (texture, image, scale)) {
  update(static_cast<Texture*>(texture), &NearestNeighbor__get, &NearestNeighbor__get_bump, static_cast<Image*>(image),
         vec3f{scale[0], scale[1], scale[2]});
}

ZELVIN_KERNEL_END
