#pragma once
// Numerical probes of a BRDF component at one normal and one wo: its
// samples against its own eval and pdf, the mean sample weight against a
// quadrature of eval over the sphere, the sphere integral of pdf, and
// reciprocity. Compiled once per instruction set.

#include <algorithm>
#include <cmath>

#include "brdfs/BRDF.h"
#include "brdfs/Sampling.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN
namespace probe {

inline vvec3f lanes(const vec3f& v) { return vvec3f(vfloat(v.x), vfloat(v.y), vfloat(v.z)); }
inline vec3f lane(const vvec3f& v, int i) { return vec3f(v.x[i], v.y[i], v.z[i]); }
inline float sum(const vec3f& v) { return v.x + v.y + v.z; }

// wo at angle degrees from N, tilted towards a direction of the tangent
// plane (not aligned with the world axes).
inline vec3f directionAt(const vec3f& N, float degrees) {
  vvec3f T, B;
  tangentFrame(lanes(N), T, B);
  const float a = degrees * 3.14159265f / 180.0f;
  const vec3f t = lane(normalize(T * vfloat(0.8f) + B * vfloat(0.6f)), 0);
  return vec3f(N.x * std::cos(a) + t.x * std::sin(a), N.y * std::cos(a) + t.y * std::sin(a),
               N.z * std::cos(a) + t.z * std::sin(a));
}

inline DifferentialGeometry hitWithNormal(const vec3f& N) {
  DifferentialGeometry dg{};
  dg.Ns = lanes(N);
  dg.Ng = dg.Ns;
  dg.P = lanes(vec3f(0.3f, 0.2f, 0.1f));
  dg.epsScale = vfloat(1.0f);
  return dg;
}

struct Sampled {
  vec3f meanWeight{0, 0, 0}; // mean of value / density over all samples (rejected ones count 0)
  float worstPdf = 0;        // largest relative gap between the written density and pdf
  float worstEval = 0;       // largest gap between the value and eval, relative to the value (or 1 % of the density)
  float evalGapShare = 0;    // Σ |eval − value| / density over Σ value / density (channel sums)
  int accepted = 0;
};

// Stratified s over an n x n grid of cell centres.
inline Sampled sampleGrid(const BRDF* c, const vec3f& N, const vec3f& wo, int n = 256) {
  const DifferentialGeometry dg = hitWithNormal(N);
  const vvec3f w = lanes(wo);
  Sampled r;
  double acc[3] = {0, 0, 0}, gapSum = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; j += 4) {
      const vvec2f s(vfloat((i + 0.5f) / n), vfloat((j + 0.5f) / n, (j + 1.5f) / n, (j + 2.5f) / n, (j + 3.5f) / n));
      Sample3f wi;
      wi.v = lanes(vec3f(0, 0, 0));
      wi.pdf = vfloat(0.0f);
      const vvec3f value = c->sample(c, w, dg, wi, s, vbool(true));
      const vfloat pdf = c->pdf(c, w, dg, wi, vbool(true));
      const vvec3f evalValue = c->eval(c, w, dg, wi.v, vbool(true));
      for (int l = 0; l < 4; ++l) {
        const vec3f f = lane(value, l);
        const float d = wi.pdf[l];
        if (!(d > 0) || !(sum(f) > 0)) continue;
        ++r.accepted;
        acc[0] += f.x / d, acc[1] += f.y / d, acc[2] += f.z / d;
        r.worstPdf = std::max(r.worstPdf, std::fabs(pdf[l] - d) / d);
        const vec3f e = lane(evalValue, l);
        const float gap = std::max({std::fabs(e.x - f.x), std::fabs(e.y - f.y), std::fabs(e.z - f.z)});
        r.worstEval = std::max(r.worstEval, gap / std::max({f.x, f.y, f.z, 0.01f * d}));
        gapSum += (std::fabs(e.x - f.x) + std::fabs(e.y - f.y) + std::fabs(e.z - f.z)) / d;
      }
    }
  }
  const double count = double(n) * n;
  r.meanWeight = vec3f(float(acc[0] / count), float(acc[1] / count), float(acc[2] / count));
  const double total = acc[0] + acc[1] + acc[2];
  r.evalGapShare = total > 0 ? float(gapSum / total) : 0.0f;
  return r;
}

struct OverSphere {
  vec3f eval{0, 0, 0}; // ∫ eval dω
  float pdf = 0;       // ∫ pdf dω
};

// Midpoint rule on an equal-area grid (uniform in z and φ) whose pole is
// perpendicular to the plane of N and wo, where every lobe of the probes
// lies: the grid is finest along its equator.
inline OverSphere integrateSphere(const BRDF* c, const vec3f& N, const vec3f& wo, int nz = 512, int nphi = 1024) {
  const DifferentialGeometry dg = hitWithNormal(N);
  const vvec3f w = lanes(wo);
  const vvec3f Z = normalize(cross(lanes(N), lanes(directionAt(N, 90.0f))));
  vvec3f X, Y;
  tangentFrame(Z, X, Y);
  double e[3] = {0, 0, 0}, p = 0;
  for (int i = 0; i < nz; ++i) {
    const float z = -1.0f + (i + 0.5f) * 2.0f / nz;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    for (int j = 0; j < nphi; j += 4) {
      Sample3f wi;
      vfloat x, y;
      for (int l = 0; l < 4; ++l) {
        const float phi = (j + l + 0.5f) * 6.28318531f / nphi;
        x[l] = r * std::cos(phi), y[l] = r * std::sin(phi);
      }
      wi.v = X * x + Y * y + Z * vfloat(z);
      wi.pdf = vfloat(0.0f);
      const vvec3f v = c->eval(c, w, dg, wi.v, vbool(true));
      const vfloat d = c->pdf(c, w, dg, wi, vbool(true));
      for (int l = 0; l < 4; ++l) e[0] += v.x[l], e[1] += v.y[l], e[2] += v.z[l], p += d[l];
    }
  }
  const double cell = (2.0 / nz) * (6.28318531 / nphi);
  OverSphere o;
  o.eval = vec3f(float(e[0] * cell), float(e[1] * cell), float(e[2] * cell));
  o.pdf = float(p * cell);
  return o;
}

// The largest gap of eval(wo, wi)·|cos o| − eval(wi, wo)·|cos i| over
// pairs of directions above the surface, relative to the larger side.
inline float reciprocityGap(const BRDF* c, const vec3f& N) {
  const DifferentialGeometry dg = hitWithNormal(N);
  float worst = 0;
  const float angles[] = {0.0f, 20.0f, 45.0f, 70.0f};
  for (float a : angles) {
    for (float b : angles) {
      const vec3f wo = directionAt(N, a);
      // wi turned about N by 120 degrees from wo's azimuth.
      vvec3f T, B;
      tangentFrame(lanes(N), T, B);
      const float t = b * 3.14159265f / 180.0f;
      const vec3f tx = lane(T, 0), by = lane(B, 0);
      const vec3f wi(N.x * std::cos(t) + (tx.x * -0.5f + by.x * 0.866f) * std::sin(t),
                     N.y * std::cos(t) + (tx.y * -0.5f + by.y * 0.866f) * std::sin(t),
                     N.z * std::cos(t) + (tx.z * -0.5f + by.z * 0.866f) * std::sin(t));
      const vec3f f = lane(c->eval(c, lanes(wo), dg, lanes(wi), vbool(true)), 0);
      const vec3f g = lane(c->eval(c, lanes(wi), dg, lanes(wo), vbool(true)), 0);
      const float co = std::fabs(dot(wo, N)), ci = std::fabs(dot(wi, N));
      const float lhs = sum(f) * co, rhs = sum(g) * ci;
      const float scale = std::max(std::fabs(lhs), std::fabs(rhs));
      if (scale > 1e-6f) worst = std::max(worst, std::fabs(lhs - rhs) / scale);
    }
  }
  return worst;
}

} // namespace probe
ZELVIN_KERNEL_END
