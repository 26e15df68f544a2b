// MetallicPaint (0x7009): a clear coat over a pigment ground with metal
// flakes in it. Each cell of space holds a flake or not (byte 0 of its
// hash against the density threshold), reported as the sub-material id:
// flake lanes get the coat and the flake, the others the coat and the
// ground. Every component is built at creation and update.
#include "brdfs/DielectricReflection.h"
#include "brdfs/FlakeCellHash.h"
#include "brdfs/PaintLayersFlakes.h"
#include "brdfs/PaintLayersGround.h"
#include "materials/MaterialKind.h"

ZELVIN_KERNEL_BEGIN

namespace {

struct MetallicPaint {
  Material base;
  DielectricReflection coat;
  PaintLayersGround ground;
  PaintLayersFlakes flakes;
  float densityThreshold;
  float flakeScale;
};

void MetallicPaint__shade(const Material* material, const RTCRay&, const DifferentialGeometry&, int32_t subMaterialId,
                          CompositedBRDF& brdf, const vbool&) {
  const MetallicPaint& self = kindOf<MetallicPaint>(material);
  append(brdf, self.coat);
  if (subMaterialId != 0) {
    append(brdf, self.flakes);
  } else {
    append(brdf, self.ground);
  }
}

vint MetallicPaint_getSubMatIds(const Material* material, const DifferentialGeometry& dg, const vMedium&,
                                const vbool&) {
  const MetallicPaint& self = kindOf<MetallicPaint>(material);
  const vint h = flakeCellHash(dg.P, self.flakeScale);
  return select(flakeHashByte(h, 0) < vfloat(self.densityThreshold), vint(1), vint(0));
}

// c1 coat colour, t coat thickness, n coat index, s flake scale, c2 flake
// colour, τ density threshold, zMax flake depth, f7 spread, c3 ground
// colour; the sixth argument is not read.
void MetallicPaint__Constructor(MetallicPaint& self, const float* c1, float t, float n, float s, const float* c2,
                                float tau, float zMax, float f7, const float* c3) {
  Material__Constructor(&self.base, &Material__Destructor, &MetallicPaint__shade, &MetallicPaint_getSubMatIds, nullptr,
                        nullptr);
  const float eta = rcp(n);
  DielectricReflection__Constructor(self.coat, eta, vec3f(1.0f));
  const vec3f sigma = (vec3f(1.0f) - colourArg(c1)) * (10.0f * t);
  PaintLayersGround__Constructor(self.ground, sigma, eta, n, colourArg(c3));
  PaintLayersFlakes__Constructor(self.flakes, sigma, eta, n, colourArg(c2), s, zMax, f7);
  self.densityThreshold = tau;
  self.flakeScale = s;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, MetallicPaint__new,
                     (const float* c1, float t, float n, float s, const float* c2, float ignored, float tau, float zMax,
                      float f7, const float* c3),
                     (c1, t, n, s, c2, ignored, tau, zMax, f7, c3)) {
  (void)ignored;
  MetallicPaint* self = kernelNew<MetallicPaint>();
  if (self) MetallicPaint__Constructor(*self, c1, t, n, s, c2, tau, zMax, f7, c3);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, MetallicPaint__Update,
                     (void* material, const float* c1, float t, float n, float s, const float* c2, float ignored,
                      float tau, float zMax, float f7, const float* c3),
                     (material, c1, t, n, s, c2, ignored, tau, zMax, f7, c3)) {
  (void)ignored;
  MetallicPaint__Constructor(kindOf<MetallicPaint>(material), c1, t, n, s, c2, tau, zMax, f7, c3);
}

ZELVIN_KERNEL_END
