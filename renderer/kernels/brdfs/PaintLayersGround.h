#pragma once
// PaintLayersGround: the pigment of a metallic paint seen through its
// clear coat of index n (kind DIFFUSE_REFLECTION). Light refracts into the
// coat (1 − Fresnel), is absorbed by A, reflects off the Lambertian pigment
// and refracts out (1 − Fresnel). Sampling draws cosine-weighted
// directions inside the coat's escape cone and refracts them out.
//
// Value and density are per solid angle of the outside direction wi: the
// refraction changes the measure by ci / (n² · cd), which cancels in the
// sampled weight.

#include "brdfs/Lambertian.h"

ZELVIN_KERNEL_BEGIN

struct PaintLayersGround {
  BRDF base;
  vec3f sigma;        // absorption of the coat per channel
  float eta;          // 1 / n
  float invEta;       // n
  Lambertian pigment; // only its reflectance is read
  vec3f A;            // e^(−σ)
  float E;            // escape fraction sin²θc (1 for η ≥ 1)
  float D;            // escape density 1 / (π E)
};

ZELVIN_LOBE_SIGNATURES(, PaintLayersGround);

// The critical angle asin(η) of the coat (NaN for η > 1).
float PaintLayers__criticalAngle(float eta);

// σ, η = 1/n (as the material computed it), the pigment colour; A, E, D
// and the factor (E) follow from them.
void PaintLayersGround__Constructor(PaintLayersGround& self, const vec3f& sigma, float eta, float n,
                                    const vec3f& groundColour);

// The coat's transmission 1 − F for a direction at cosine c to N outside;
// 0 where it cannot enter.
vfloat PaintLayers__transmission(const vfloat& c, float eta);

ZELVIN_KERNEL_END
