#pragma once
// Direction sampling shared by the BRDF components and the lights: the
// tangent frame of a normal, cosine-weighted directions about it and Blinn
// half vectors. Densities are per unit solid angle.

#include "core/simd/simd.h"
#include "core/simd/vmath.h"

ZELVIN_KERNEL_BEGIN

constexpr float kOneOverPi = 0.318309873f;
constexpr float kOneOverTwoPi = 0.159154937f;
constexpr float kTwoPi = 6.28318548f;

// T and B with (T, B, N) right-handed: T from (0, -Nz, Ny) where
// Ny² + Nz² > Nx² + Nz² (strictly), else from (Nz, 0, -Nx); B = N × T.
inline void tangentFrame(const vvec3f& N, vvec3f& T, vvec3f& B) {
  const vbool useX = N.y * N.y + N.z * N.z > N.x * N.x + N.z * N.z;
  const vvec3f t(select(useX, vfloat(0.0f), N.z), select(useX, -N.z, vfloat(0.0f)), select(useX, N.y, -N.x));
  T = normalize(t);
  B = normalize(cross(N, T));
}

// The direction with polar cosine cosTheta and sine sinTheta at azimuth
// 2π·u about N.
inline vvec3f directionAbout(const vvec3f& N, const vfloat& u, const vfloat& cosTheta, const vfloat& sinTheta) {
  vvec3f T, B;
  tangentFrame(N, T, B);
  vfloat sinPhi, cosPhi;
  sincos(vfloat(kTwoPi) * u, sinPhi, cosPhi);
  return T * (cosPhi * sinTheta) + B * (sinPhi * sinTheta) + N * cosTheta;
}

// A cosine-weighted direction about N from s in [0, 1)²; its density
// cos θ / π is taken from √s.y, so it stays exact for the drawn angle.
inline vvec3f cosineSampleHemisphere(const vvec3f& N, const vvec2f& s, vfloat& pdf) {
  const vfloat cosTheta = sqrt(s.y);
  const vfloat sinTheta = sqrt(vfloat(1.0f) - s.y);
  pdf = cosTheta * vfloat(kOneOverPi);
  return directionAbout(N, s.x, cosTheta, sinTheta);
}

// A microfacet normal of the normalised Blinn distribution with exponent e
// about N: cos θ = s.y^(1/(e+1)); pdfH = (e + 1)/(2π) · cos^e θ, the
// density of H itself (a reflected direction divides it by 4 (wo·H)).
inline vvec3f sampleBlinnHalfVector(const vvec3f& N, const vfloat& e, const vvec2f& s, vfloat& pdfH) {
  const vfloat cosTheta = pow(s.y, rcp(e + vfloat(1.0f)));
  const vfloat sinTheta = sqrt(max(vfloat(0.0f), vfloat(1.0f) - cosTheta * cosTheta));
  pdfH = (e + vfloat(1.0f)) * vfloat(kOneOverTwoPi) * pow(cosTheta, e);
  return directionAbout(N, s.x, cosTheta, sinTheta);
}

// The normalised Blinn distribution D = (e + 2)/(2π) · |cos h|^e.
inline vfloat blinnDistribution(const vfloat& e, const vfloat& cosH) {
  return (e + vfloat(2.0f)) * vfloat(kOneOverTwoPi) * pow(abs(cosH), e);
}

// The density of a half vector at cos h as sampleBlinnHalfVector draws it;
// 0 below the tangent plane.
inline vfloat blinnHalfVectorPdf(const vfloat& e, const vfloat& cosH) {
  return select(cosH >= vfloat(0.0f), (e + vfloat(1.0f)) * vfloat(kOneOverTwoPi) * pow(cosH, e), vfloat(0.0f));
}

ZELVIN_KERNEL_END
