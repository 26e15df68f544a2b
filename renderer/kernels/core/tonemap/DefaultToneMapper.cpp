#include "core/tonemap/ToneMapper.h"

ZELVIN_KERNEL_BEGIN

void ToneMapper__Destructor(RefCount* self, const vbool& active) { RefCount__Destructor(self, active); }

namespace {

// c^e as exp(e ln c) where c is positive, 0 where it is not (a filter's
// negative lobe leaves channels below 0, whose power is no number), at most
// the largest float (a gamma near 0 raises a channel above 1 past it).
vfloat gammaPower(const vfloat& c, const vfloat& e) {
  const vfloat largest(3.40282347e38f);
  const vfloat p = pow(c, e);
  return select(c > vfloat(0.0f), select(p < largest, p, largest), vfloat(0.0f));
}

} // namespace

vvec3f ToneMapper__gammaAndVignetting(const ToneMapper* self, const vvec3f& colour, const vint& x, const vint& y,
                                      const vec2ui& size) {
  vvec3f c = colour;
  if (self->gamma != 1.0f) {
    const vfloat e(self->invGamma);
    c = vvec3f(gammaPower(c.x, e), gammaPower(c.y, e), gammaPower(c.z, e));
  }
  if (self->vignetting) {
    const float width = float(size.x), height = float(size.y);
    const vfloat dx = toFloat(x) - vfloat(width * 0.5f);
    const vfloat dy = toFloat(y) - vfloat(height * 0.5f);
    const vfloat d = sqrt(dx * dx + dy * dy);
    // cos(d / width)^3 as exp(3 ln cos): 1 at the centre, 0 where the
    // cosine is 0.
    const vfloat v = pow(cos(d * vfloat(1.0f / width)), vfloat(3.0f));
    c = c * v;
  }
  return c;
}

namespace {

vvec3f DefaultToneMapper__ToneMap(const ToneMapper* self, const vvec3f& colour, const vfloat&, const vfloat&,
                                  const vint& x, const vint& y, const vec2ui& size, const vbool&) {
  return ToneMapper__gammaAndVignetting(self, colour, x, y, size);
}

void DefaultToneMapper__init(ToneMapper* self, float gamma, bool vignetting) {
  self->ToneMap = &DefaultToneMapper__ToneMap;
  self->gamma = gamma;
  self->invGamma = rcp(gamma);
  self->vignetting = vignetting;
}

} // namespace

ZELVIN_KERNEL_EXPORT(void*, DefaultToneMapper__new, (const float* gamma, const bool* vignetting), (gamma, vignetting)) {
  DefaultToneMapper* self = kernelNew<DefaultToneMapper>();
  RefCount__Constructor(&self->base.header, &ToneMapper__Destructor);
  DefaultToneMapper__init(&self->base, *gamma, *vignetting);
  return self;
}

ZELVIN_KERNEL_EXPORT(void, DefaultToneMapper__Update, (void* toneMapper, const float* gamma, const bool* vignetting),
                     (toneMapper, gamma, vignetting)) {
  DefaultToneMapper__init(static_cast<ToneMapper*>(toneMapper), *gamma, *vignetting);
}

ZELVIN_KERNEL_END
