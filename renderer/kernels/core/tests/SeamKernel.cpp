// A small kernel for the dispatch tests: which build ran, and the SIMD math
// of that build over a table of inputs.
#include "core/simd/simd.h"

ZELVIN_KERNEL_BEGIN

ZELVIN_KERNEL_EXPORT(int, SeamTest__buildLevel, (), ()) { return ZELVIN_ISA_LEVEL; }

// For each input, SeamTest__kResults values (see the list below).
ZELVIN_KERNEL_EXPORT(void, SeamTest__math, (const float* in, float* out, int count), (in, out, count)) {
  for (int i = 0; i < count; i += 4) {
    const int n = count - i < 4 ? count - i : 4;
    const vbool active = vint::laneIndex() < vint(n);
    const vfloat x = gather(active, in + i, vint::laneIndex());
    const vint xi = truncToInt(clamp(x, vfloat(-1e6f), vfloat(1e6f)));
    const vfloat results[] = {
        rcp(x),
        rsqrt(x),
        sqrt(x),
        floor(x),
        ceil(x),
        trunc(x),
        round(x),
        frac(x),
        exp(x),
        log(x),
        pow(x, 2.5f),
        sin(x),
        cos(x),
        tan(x),
        asin(x),
        acos(x),
        atan(x),
        atan2(x, vfloat(-0.5f)),
        clamp(x, -1.0f, 1.0f),
        asFloat(xi * vint(7919) + min(xi, vint(3)) - max(xi, vint(-3))),
    };
    const int k = int(sizeof(results) / sizeof(results[0]));
    for (int r = 0; r < k; ++r)
      for (int lane = 0; lane < n; ++lane) out[(i + lane) * k + r] = results[r][lane];
  }
}

ZELVIN_KERNEL_END
