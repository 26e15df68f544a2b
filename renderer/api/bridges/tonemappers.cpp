/*
 * Reads each tone mapper's parameters and passes their addresses to the callable that the bridge
 * macro supplies. Both argument readers get gamma through one shared helper, so a refused value
 * stops them before that callable runs.
 */
#include "api/bridges/tonemappers.h"

#include "api/bridges/table_read.h"

#include "api/bridges/refused_value.h"

namespace zelvin {
namespace {

// Pixels are raised to 1 / gamma.
template <uint16_t K>
float gammaOf(const Parms& p) {
  // The check runs on the value after the table's default is applied, so an unset key is checked
  // too.
  return checked<K, key::Gamma, float>(p, "a gamma");
}

template <typename F>
auto defaultArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::DefaultToneMapper;
  const float gamma = gammaOf<K>(p);
  const bool vignetting = read<K, key::Vignetting, bool>(p);
  return f(&gamma, &vignetting);
}

template <typename F>
auto filmicArgs(const Parms& p, F&& f) {
  constexpr uint16_t K = kind::FilmicToneMapper;
  const float gamma = gammaOf<K>(p);
  const bool vignetting = read<K, key::Vignetting, bool>(p);
  const float exposure = read<K, key::Exposure, float>(p);
  const bool blend = read<K, key::CoverageBlend, bool>(p);
  // These are addresses of locals, valid only until f returns.
  return f(&gamma, &vignetting, &exposure, &blend);
}

} // namespace

ZELVIN_DEFINE_BRIDGE(DefaultToneMapper, DefaultToneMapper__new, DefaultToneMapper__Update, defaultArgs, noPostStep)
ZELVIN_DEFINE_BRIDGE(Uncharted2ToneMapper, Uncharted2ToneMapper__new, Uncharted2ToneMapper__Update, filmicArgs,
                     noPostStep)

} // namespace zelvin
