#include "api/bridges/tonemappers.h"

#include "api/bridges/refused_value.h"

namespace zelvin {
namespace {

// Pixels are raised to 1 / gamma.
float gammaOf(const Parms& p) { return positive(0x516, p.getFloat(0x516, 1.0f), "a gamma"); }

template <typename F>
auto defaultArgs(const Parms& p, F&& f) {
  const float gamma = gammaOf(p);
  const bool vignetting = p.getBool(0x517, false);
  return f(&gamma, &vignetting);
}

template <typename F>
auto filmicArgs(const Parms& p, F&& f) {
  const float gamma = gammaOf(p);
  const bool vignetting = p.getBool(0x517, false);
  const float exposure = p.getFloat(0x518, 2.0f);
  const bool blend = p.getBool(0x519, true);
  return f(&gamma, &vignetting, &exposure, &blend);
}

} // namespace

ZELVIN_DEFINE_BRIDGE(DefaultToneMapper, DefaultToneMapper__new, DefaultToneMapper__Update, defaultArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(Uncharted2ToneMapper, Uncharted2ToneMapper__new, Uncharted2ToneMapper__Update, filmicArgs,
                     noPostStep)

} // namespace zelvin
