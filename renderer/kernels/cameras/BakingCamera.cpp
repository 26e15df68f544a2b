#include "cameras/BakingCamera.h"

#include <cstring>

#include "cameras/CameraExports.h"

ZELVIN_KERNEL_BEGIN

namespace {

BakingCamera* baking(Camera* camera) { return reinterpret_cast<BakingCamera*>(camera); }

// A 16-byte aligned copy of count elements, or null when none are given.
template <class T>
T* copyArray(const T* source, int32_t count) {
  if (!source || count <= 0) return nullptr;
  const size_t bytes = size_t(count) * sizeof(T);
  T* copy = kernelArray<T>(size_t(count));
  std::memcpy(copy, source, bytes);
  return copy;
}

void freeArrays(BakingCamera* c) {
  kernelFree(c->positions);
  kernelFree(c->normals);
  kernelFree(c->valid);
  c->positions = nullptr;
  c->normals = nullptr;
  c->valid = nullptr;
}

void destructor(RefCount* object, const vbool& active) {
  freeArrays(reinterpret_cast<BakingCamera*>(object));
  RefCount__Destructor(object, active);
}

// Only the pixel is used: the jitter, lens sample and reciprocal size do
// not move a sample.
void rayWithSize(Camera* camera, RTCRay& ray, const vvec2f& /*rcpSize*/, const vvec2f& pixel, const vvec2f& /*jitter*/,
                 const vvec2f& /*lens*/, const vbool& active) {
  const BakingCamera* c = baking(camera);
  const float inf = __builtin_inff();
  const vint index = truncToInt(pixel.y * c->size.x + pixel.x);
  // A pixel outside the samples (an image wider or taller than the bake
  // size, or arrays that were not given) has no sample: it gets the
  // no-hit ray instead of a read past the arrays.
  const bool complete = c->positions && c->normals && c->valid;
  const vbool inside = complete ? active & (index >= vint(0)) & (index < vint(c->count)) : vbool(false);
  const vint flag = gather(inside, c->valid, index);
  const vbool hit = inside & (flag == vint(1));
  const vvec3f p = gather(hit, c->positions, index);
  const vvec3f n = gather(hit, c->normals, index);

  const vvec3f zero(vfloat(0.0f), vfloat(0.0f), vfloat(0.0f));
  maskedAssign(active, ray.org, select(hit, p + (n * 100.0f) * 1.1920929e-07f, zero));
  maskedAssign(active, ray.dir, select(hit, -n, zero));
  Camera__setRayDefaults(ray, active);
  maskedAssign(andnot(active, hit), ray.tnear, vfloat(inf));
  maskedAssign(andnot(active, hit), ray.tfar, vfloat(-1.0f));
}

} // namespace

void BakingCamera__Load(BakingCamera* c, const vec2f& size, const vec3f* positions, const vec3f* normals,
                        const int32_t* valid, int32_t count) {
  freeArrays(c);
  // No point counts until every array is there: an allocation that fails
  // leaves a camera without points, not one that reads a null array.
  c->count = 0;
  c->size = size;
  c->positions = copyArray(positions, count);
  c->normals = copyArray(normals, count);
  c->valid = copyArray(valid, count);
  c->count = count;
}

void BakingCamera__Constructor(BakingCamera* c) {
  Camera__Constructor(&c->base, &destructor);
  c->base.ray_with_size = &rayWithSize;
}

ZELVIN_KERNEL_EXPORT(void*, BakingCamera__new,
                     (const float* size, const float* positions, const float* normals, const int* valid, int count),
                     (size, positions, normals, valid, count)) {
  BakingCamera* c = kernelNew<BakingCamera>();
  BakingCamera__Constructor(c);
  return RefCount__Complete(c, [&] {
    BakingCamera__Load(c, vec2fAt(size), reinterpret_cast<const vec3f*>(positions),
                       reinterpret_cast<const vec3f*>(normals), valid, count);
  });
}

ZELVIN_KERNEL_EXPORT(void, BakingCamera__Update,
                     (void* camera, const float* size, const float* positions, const float* normals, const int* valid,
                      int count),
                     (camera, size, positions, normals, valid, count)) {
  if (!camera) return;
  BakingCamera__Load(static_cast<BakingCamera*>(camera), vec2fAt(size), reinterpret_cast<const vec3f*>(positions),
                     reinterpret_cast<const vec3f*>(normals), valid, count);
}

ZELVIN_KERNEL_END
