#pragma once
// The base operations of every kernel light kind: the constructors of the
// record head and of its two bases, and the defaults of the optional
// slots. The records, their slots and the light type bits are in
// core/records/LightRecord.h, where the scenes and the sampler read them.

#include "core/records/LightRecord.h"

ZELVIN_KERNEL_BEGIN

// Header with the destructor (count 0, type 0), the kind and the slots; both
// flags cleared, selectionProbability 1. A null shape stays null; a null
// emitWithPortals, sampleS1, sampleS2 or sampleS2p gets its default.
void Light__Constructor(Light* self, RefCountDestructor destructor, int32_t lightType, Light_TransformSlot transform,
                        Light_ShapeSlot shape, Light_EvalSlot eval, Light_SampleSlot sample, Light_PdfSlot pdf,
                        Light_PowerSlot power, Light_EmitSlot emit, Light_EmitWithPortalsSlot emitWithPortals,
                        Light_SampleS1Slot sampleS1, Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p);

// Area lights always keep the default emitWithPortals.
void AreaLight__Constructor(AreaLight* self, RefCountDestructor destructor, int32_t lightType,
                            Light_TransformSlot transform, Light_ShapeSlot shape, Light_EvalSlot eval,
                            Light_SampleSlot sample, AreaLight_LeSlot Le, Light_PdfSlot pdf,
                            AreaLight_AreaPdfSlot areaPdf, Light_PowerSlot power, Light_EmitSlot emit,
                            Light_SampleS1Slot sampleS1, Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p);

void EnvironmentLight__Constructor(EnvironmentLight* self, RefCountDestructor destructor, int32_t lightType,
                                   Light_TransformSlot transform, Light_ShapeSlot shape, Light_EvalSlot eval,
                                   Light_SampleSlot sample, EnvironmentLight_LeSlot Le, Light_PdfSlot pdf,
                                   Light_PowerSlot power, Light_EmitSlot emit,
                                   Light_EmitWithPortalsSlot emitWithPortals, Light_SampleS1Slot sampleS1,
                                   Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p);

// The base part of every light destructor: releases nothing.
void Light__Destructor(RefCount* self, const vbool& active);

// Defaults of the optional slots: sampleS1 does nothing, the others return
// black and write none of their outputs.
void Light_SampleS1(const Light* self, Step1Sample& out, const vvec2f& s, vfloat& choice, const vbool& active);
vvec3f Light_SampleS2(const Light* self, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                      const Step1Sample& step1, const vbool& active);
vvec3f Light_SampleS2p(const Light* self, const DifferentialGeometry& dg, Sample3f& wi, vfloat& dist,
                       const Step1Sample& step1, EnvironmentLight* const* envLights, uint32_t numEnvLights, vfloat& out,
                       const vbool& active);
vvec3f Light_EmitWithPortalsFunc(const Light* self, const Sample3f& portalPoint, const vvec3f& portalNormal,
                                 const vptr<const vvec2f>& samples, const vfloat& u, int32_t numProposals,
                                 const vptr<const vfloat>& choices, float scale, RTCRay& ray, vfloat& cosine,
                                 vfloat& density, const vbool& active);

ZELVIN_KERNEL_END
