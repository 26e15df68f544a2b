#pragma once
// The kernels' random generator: Park and Miller's multiplicative generator
// (multiplier 16807) by Schrage's method, with a 32-entry Bays-Durham
// shuffle. Integrators use it for sample-set classes and scrambles: seed
// 5741 for their class tables, a per-tile seed for their tiles.
//
//   RandomGenerator rng;
//   rng.seed(5741);
//   uint32_t word = rng.draw();      // in [0, 2^31)
//   float u = rng.drawFloat();       // min(draw * 2^-31, 1)

#include <cstdint>

#include "core/Kernel.h"

ZELVIN_KERNEL_BEGIN

struct RandomGenerator {
  int32_t state;
  int32_t last; // the last output; picks the next table entry
  int32_t table[32];

  // One step: k = s / 127773, s = 16807 (s - 127773 k) - 2836 k, masked
  // with 0x7fffffff (a negative value is not corrected by adding 2^31 - 1).
  static int32_t step(int32_t s) {
    const int32_t k = s / 127773;
    return (16807 * (s - k * 127773) - 2836 * k) & 0x7fffffff;
  }

  // The seed's sign bit is cleared; 0 and 2^31 - 1, from which every step
  // gives 0, become 1. Then 8 warm-up steps, and 32 steps fill the table
  // from entry 31 down to entry 0.
  void seed(int32_t value) {
    state = value & 0x7fffffff;
    if (state == 0 || state == 0x7fffffff) state = 1;
    for (int i = 0; i < 8; ++i) state = step(state);
    for (int i = 31; i >= 0; --i) table[i] = state = step(state);
    last = table[0];
  }

  // The entry that the last output picks (its top 5 of 31 bits) is the
  // output; the new state takes its place.
  uint32_t draw() {
    state = step(state);
    const int j = last >> 26;
    last = table[j];
    table[j] = state;
    return uint32_t(last);
  }

  float drawFloat() {
    const float u = float(draw()) * (1.0f / 2147483648.0f);
    return u < 1.0f ? u : 1.0f;
  }
};

ZELVIN_KERNEL_END
