#include "api/bridges/tonemappers.h"

#include "api/bridges/refused_value.h"

namespace zelvin {
namespace {

// Pixels are raised to 1 / gamma.
float gammaOf(const Parms& p) { return positive(key::Gamma, p.getFloat(key::Gamma, 1.0f), "a gamma"); }

template <typename F>
auto defaultArgs(const Parms& p, F&& f) {
  const float gamma = gammaOf(p);
  const bool vignetting = p.getBool(key::Vignetting, false);
  return f(&gamma, &vignetting);
}

template <typename F>
auto filmicArgs(const Parms& p, F&& f) {
  const float gamma = gammaOf(p);
  const bool vignetting = p.getBool(key::Vignetting, false);
  const float exposure = p.getFloat(key::Exposure, 2.0f);
  const bool blend = p.getBool(key::CoverageBlend, true);
  return f(&gamma, &vignetting, &exposure, &blend);
}

} // namespace

ZELVIN_DEFINE_BRIDGE(DefaultToneMapper, DefaultToneMapper__new, DefaultToneMapper__Update, defaultArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(Uncharted2ToneMapper, Uncharted2ToneMapper__new, Uncharted2ToneMapper__Update, filmicArgs,
                     noPostStep)

} // namespace zelvin
