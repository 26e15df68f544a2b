#include "lights/Light.h"

ZELVIN_KERNEL_BEGIN

void Light_SampleS1(const Light*, Step1Sample&, const vvec2f&, vfloat&, const vbool&) {}

// Sample and distance are left untouched, so a caller must go by the black result and not read
// them as set.
vvec3f Light_SampleS2(const Light*, const DifferentialGeometry&, Sample3f&, vfloat&, const Step1Sample&, const vbool&) {
  return vvec3f(vfloat(0.0f));
}

vvec3f Light_SampleS2p(const Light*, const DifferentialGeometry&, Sample3f&, vfloat&, const Step1Sample&,
                       EnvironmentLight* const*, uint32_t, vfloat&, const vbool&) {
  return vvec3f(vfloat(0.0f));
}

vvec3f Light_EmitWithPortalsFunc(const Light*, const Sample3f&, const vvec3f&, const vptr<const vvec2f>&, const vfloat&,
                                 int32_t, const vptr<const vfloat>&, float, RTCRay&, vfloat&, vfloat&, const vbool&) {
  return vvec3f(vfloat(0.0f));
}

// Sets every field of the base, header included. Running it on a light already in use resets its
// reference count and its selection probability, so an update that reuses it must preserve what it
// needs.
void Light__Constructor(Light* self, RefCountDestructor destructor, int32_t lightType, Light_TransformSlot transform,
                        Light_ShapeSlot shape, Light_EvalSlot eval, Light_SampleSlot sample, Light_PdfSlot pdf,
                        Light_PowerSlot power, Light_EmitSlot emit, Light_EmitWithPortalsSlot emitWithPortals,
                        Light_SampleS1Slot sampleS1, Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p) {
  RefCount__Constructor(&self->header, destructor);
  self->lightType = lightType;
  self->selectionProbability = 1.0f;
  // The slots from here to emit are stored as given, with no fallback. A null stays null, as with
  // the shape of an environment light, and has to be tested before a call.
  self->transform = transform;
  self->shape = shape;
  self->eval = eval;
  self->sample = sample;
  self->pdf = pdf;
  self->power = power;
  self->emit = emit;
  // Both flags start cleared; a light that needs one sets it after this constructor returns.
  self->isDelta = 0;
  self->twoStepSampling = 0;
  // The integrators call these without testing them.
  self->emitWithPortals = emitWithPortals ? emitWithPortals : &Light_EmitWithPortalsFunc;
  self->sampleS1 = sampleS1 ? sampleS1 : &Light_SampleS1;
  self->sampleS2 = sampleS2 ? sampleS2 : &Light_SampleS2;
  self->sampleS2p = sampleS2p ? sampleS2p : &Light_SampleS2p;
}

void AreaLight__Constructor(AreaLight* self, RefCountDestructor destructor, int32_t lightType,
                            Light_TransformSlot transform, Light_ShapeSlot shape, Light_EvalSlot eval,
                            Light_SampleSlot sample, AreaLight_LeSlot Le, Light_PdfSlot pdf,
                            AreaLight_AreaPdfSlot areaPdf, Light_PowerSlot power, Light_EmitSlot emit,
                            Light_SampleS1Slot sampleS1, Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p) {
  Light__Constructor(&self->base, destructor, lightType, transform, shape, eval, sample, pdf, power, emit, nullptr,
                     sampleS1, sampleS2, sampleS2p);
  self->Le = Le;
  self->areaPdf = areaPdf;
}

void EnvironmentLight__Constructor(EnvironmentLight* self, RefCountDestructor destructor, int32_t lightType,
                                   Light_TransformSlot transform, Light_ShapeSlot shape, Light_EvalSlot eval,
                                   Light_SampleSlot sample, EnvironmentLight_LeSlot Le, Light_PdfSlot pdf,
                                   Light_PowerSlot power, Light_EmitSlot emit,
                                   Light_EmitWithPortalsSlot emitWithPortals, Light_SampleS1Slot sampleS1,
                                   Light_SampleS2Slot sampleS2, Light_SampleS2pSlot sampleS2p) {
  Light__Constructor(&self->base, destructor, lightType, transform, shape, eval, sample, pdf, power, emit,
                     emitWithPortals, sampleS1, sampleS2, sampleS2p);
  // Le sits outside the base table, so it is reachable only through an EnvironmentLight pointer.
  // It is stored without a fallback.
  self->Le = Le;
}

// The base owns nothing beyond its header. A derived destructor gives back its own references
// first and calls this last.
void Light__Destructor(RefCount* self, const vbool& active) { RefCount__Destructor(self, active); }

ZELVIN_KERNEL_EXPORT(int32_t, Light__getType, (void* light), (light)) {
  return static_cast<const Light*>(light)->lightType;
}

// Goes through Light_getShape and not the slot directly, because lights such as HDRILight and
// IESPointLight leave the shape slot null.
ZELVIN_KERNEL_EXPORT(void*, Light__shape, (void* light), (light)) {
  return Light_getShape(static_cast<const Light*>(light));
}

ZELVIN_KERNEL_EXPORT(void*, Light__transform,
                     (void* light, const float* vx, const float* vy, const float* vz, const float* p),
                     (light, vx, vy, vz, p)) {
  const Light* self = static_cast<const Light*>(light);
  // The four arrays hold three floats each: the images of the x, y and z axes, then the
  // translation. The identity is (1,0,0), (0,1,0), (0,0,1), (0,0,0).
  const AffineSpace3f xfm{vec3f{vx[0], vx[1], vx[2]}, vec3f{vy[0], vy[1], vy[2]}, vec3f{vz[0], vz[1], vz[2]},
                          vec3f{p[0], p[1], p[2]}};
  // The slot is called untested, so each concrete light has to supply one. HDRILight and
  // IESPointLight answer with a new light and leave the original unchanged.
  return self->transform(self, xfm);
}

ZELVIN_KERNEL_END
