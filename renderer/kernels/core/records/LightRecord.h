#pragma once
// Light: the record head every kernel light kind begins with, and the two
// bases that extend it (AreaLight for lights with an emitting surface,
// EnvironmentLight for lights at infinity). A kind's constructor runs one
// of the base constructors (lights/Light.h) and then sets its own fields
// and flags.
//
// The scenes keep lights in their light lists and read lightType (a bit
// set, below) and the shape slot; the integrators call the sampling slots.

#include <cstdint>

#include "core/RefCount.h"
#include "core/embree/RTCRay.h"
#include "core/records/Sample3f.h"
#include "core/simd/simd.h"

struct RTCBoundingSphere; // the ray-kernel library's scene bounding sphere

ZELVIN_KERNEL_BEGIN

struct Shape;
struct DifferentialGeometry;
struct EnvironmentLight;

// LightType bits: 1 the light has a surface, 4 it lies at infinity, 8 its
// radiance comes from an image map.
enum LightTypeCode : int32_t {
  LIGHT_POINT = 0,        // point, spot, IES point, directional
  LIGHT_AREA = 1,         // triangle, mesh emitter, portal
  LIGHT_INFINITE = 4,     // ambient, distant
  LIGHT_ENVIRONMENT = 12, // HDRI, sky model
};

// The first step of two-step light sampling, per lane: a point on the
// light's surface, its texture coordinates and its triangle's normal.
struct Step1Sample {
  vvec3f position;
  vvec2f uv;
  vvec3f normal;
};

struct Light;

typedef Light* (*Light_TransformSlot)(const Light* self, const AffineSpace3f& xfm);
typedef Shape* (*Light_ShapeSlot)(const Light* self);
typedef vvec3f (*Light_EvalSlot)(const Light* self, const DifferentialGeometry& dg, const vvec3f& dir,
                                 const vbool& active);
typedef vvec3f (*Light_SampleSlot)(const Light* self, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                   const vvec2f& s, const vfloat& u, const vbool& active);
typedef void (*Light_SampleS1Slot)(const Light* self, Step1Sample& out, const vvec2f& s, vfloat& choice,
                                   const vbool& active);
typedef vvec3f (*Light_SampleS2Slot)(const Light* self, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                     const Step1Sample& step1, const vbool& active);
typedef vvec3f (*Light_SampleS2pSlot)(const Light* self, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                                      const Step1Sample& step1, EnvironmentLight* const* envLights,
                                      uint32_t numEnvLights, vfloat& out, const vbool& active);
typedef vfloat (*Light_PdfSlot)(const Light* self, const DifferentialGeometry& dg, const vvec3f& dir,
                                const vbool& active);
typedef vec3f (*Light_PowerSlot)(const Light* self, const RTCBoundingSphere& sphere);
typedef vvec3f (*Light_EmitSlot)(const Light* self, const RTCBoundingSphere& sphere, const vvec2f& s1, const vvec2f& s2,
                                 const vfloat& u1, const vfloat& u2, RTCRay& ray, vfloat& cosine, vfloat& density,
                                 const vbool& active);
// samples and choices: per lane, rows of numProposals four-lane records;
// proposal k of lane j is component j of record k of both (one layout for
// the caller and every light).
typedef vvec3f (*Light_EmitWithPortalsSlot)(const Light* self, const Sample3f& portalPoint, const vvec3f& portalNormal,
                                            const vptr<const vvec2f>& samples, const vfloat& u, int32_t numProposals,
                                            const vptr<const vfloat>& choices, float scale, RTCRay& ray, vfloat& cosine,
                                            vfloat& density, const vbool& active);

struct Light {
  RefCount header;
  uint8_t isDelta;            // no ray can hit it (point-like, directional, distant)
  uint8_t twoStepSampling;    // sampled through sampleS1 and sampleS2 / sampleS2p
  int32_t lightType;          // LightTypeCode bits
  float selectionProbability; // 1 until an integrator prepares its sampler
  Light_TransformSlot transform;
  Light_ShapeSlot shape; // null for lights without a surface
  Light_EvalSlot eval;
  Light_SampleSlot sample;
  Light_SampleS1Slot sampleS1;
  Light_SampleS2Slot sampleS2;
  Light_SampleS2pSlot sampleS2p;
  Light_PdfSlot pdf;
  Light_PowerSlot power;
  Light_EmitSlot emit;
  Light_EmitWithPortalsSlot emitWithPortals;
};

struct AreaLight;
// Radiance leaving the light's surface at dg towards dir.
typedef vvec3f (*AreaLight_LeSlot)(const AreaLight* self, const DifferentialGeometry& dg, const vvec3f& dir,
                                   const vbool& flag, const vbool& active);
// Solid-angle density, seen from the shading point, of sampling the point on the light.
typedef vfloat (*AreaLight_AreaPdfSlot)(const AreaLight* self, const DifferentialGeometry& shadingPoint,
                                        const DifferentialGeometry& lightPoint, const vint& index, const vbool& active);

struct AreaLight {
  Light base;
  AreaLight_LeSlot Le;
  AreaLight_AreaPdfSlot areaPdf;
};

// Radiance arriving from dir.
typedef vvec3f (*EnvironmentLight_LeSlot)(const EnvironmentLight* self, const vvec3f& dir, const vbool& active);

struct EnvironmentLight {
  Light base;
  EnvironmentLight_LeSlot Le;
};

// The light's emitting shape, or null for a kind without a shape slot.
inline Shape* Light_getShape(const Light* light) { return light->shape ? light->shape(light) : nullptr; }

ZELVIN_KERNEL_END
