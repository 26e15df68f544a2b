#pragma once
// BRDF: the header every BRDF component begins with. A component is a
// plain record that nobody counts: a shared one (operations "uniform_...")
// lives inside its material record, a per-lane one ("varying_...") in the
// scratch of the composited BRDF that shade fills.
//
// Directions: wo points from the hit back to the viewer, wi towards the
// light; eval and sample values include the cosine between wi and the
// shading normal. A density of 0, or a black value, means no sample.

#include <cstdint>

#include "core/simd/simd.h"
#include "core/records/Sample3f.h"

ZELVIN_KERNEL_BEGIN

struct DifferentialGeometry;

// Component kinds, a bit set.
enum BRDFType : uint32_t {
  SPECULAR_REFLECTION = 1,
  DIFFUSE_REFLECTION = 2,
  GLOSSY_REFLECTION = 4,
  DIFFUSE_TRANSMISSION = 8,
  GLOSSY_TRANSMISSION = 16,
  SPECULAR_TRANSMISSION = 32,
};
constexpr uint32_t BRDF_TRANSMISSION = 56; // a direction that crosses the surface
constexpr uint32_t BRDF_SPECULAR = 33;
constexpr uint32_t BRDF_DIFFUSE = 10;
constexpr uint32_t BRDF_ALL = 63;

struct BRDF;

// The fraction of light from wi leaving towards wo (cosine included); 0
// for delta lobes.
typedef vvec3f (*BRDF_EvalFunc)(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vvec3f& wi,
                                const vbool& active);
// Writes a direction and its density into wi from s in [0, 1)^2 and
// returns eval of it (for delta lobes the weight of the delta).
typedef vvec3f (*BRDF_SampleFunc)(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, Sample3f& wi,
                                  const vvec2f& s, const vbool& active);
// The density with which sample produces wi's direction; 0 for delta lobes.
typedef vfloat (*BRDF_PdfFunc)(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const Sample3f& wi,
                               const vbool& active);
// The lobe's albedo for wo.
typedef vvec3f (*BRDF_RhoFunc)(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vbool& active);

struct BRDF {
  uint32_t type; // BRDFType bits, normally one
  BRDF_EvalFunc eval;
  BRDF_SampleFunc sample;
  BRDF_PdfFunc pdf;
  BRDF_RhoFunc rho;
  vfloat factor; // per lane: 1 diffuse, 0 ideal specular, from the roughness for glossy lobes
};

// The numeric albedo for kinds without a closed form: the mean of
// value / density over the centres of an 8 x 8 grid of samples (samples of
// density 0 count as 0).
vvec3f defaultRho(const BRDF* self, const vvec3f& wo, const DifferentialGeometry& dg, const vbool& active);

ZELVIN_KERNEL_END
