#pragma once
// PaintLayersFlakes: one metal flake in a metallic paint's clear coat
// (kind SPECULAR_REFLECTION, a delta lobe). wo refracts into the coat,
// reflects off the flake's conductor, tilted and sunk by the hash of the
// hit's cell, and refracts out; absorption grows with the flake's depth.

#include "brdfs/Conductor.h"

ZELVIN_KERNEL_BEGIN

struct PaintLayersFlakes {
  BRDF base;
  vec3f sigma;  // absorption of the coat per channel
  float eta;    // 1 / n
  float invEta; // n
  Conductor flakeMetal;
  float flakeScale; // cells per unit length
  float flakeDepth; // the deepest flake's absorption path
  float spread;     // tilt scale
};

ZELVIN_LOBE_SIGNATURES(, PaintLayersFlakes);

// σ, η = 1/n, the flake colour, cell scale and depth; the spread is
// f7 · θc / 4 below the critical ratio (η < 1), f7 otherwise.
void PaintLayersFlakes__Constructor(PaintLayersFlakes& self, const vec3f& sigma, float eta, float n,
                                    const vec3f& flakeColour, float flakeScale, float flakeDepth, float f7);

ZELVIN_KERNEL_END
