#pragma once
// Test helpers of the light kinds (compiled once per instruction set): a
// reproducible random stream, shading points, images and meshes, and the
// Monte Carlo means the physics tests compare with closed forms.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/RefCountExports.h"
#include "core/image/Image.h"
#include "core/shapes/DifferentialGeometry.h"
#include "core/shapes/Shape.h"
#include "core/tests/OwnedKernelObject.h"
#include "core/tests/ThisBuild.h"
#include "lights/Light.h"
#include "lights/LightHelpers.h"

extern "C" {
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* FloattImage__new(int32_t width, int32_t height, float* data, bool copy);
void* TriangleMesh__new(const float* positions, const float* motionVectors, const float* normals,
                        const float* texcoords, int32_t numVertices, const int32_t* triangles, int32_t numTriangles);
}

ZELVIN_KERNEL_BEGIN
namespace testing_lights {

using testing_kernels::countOf;
using testing_kernels::Owned;

// xorshift64*: the same floats in [0, 1) on every machine.
class Stream {
public:
  explicit Stream(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return float((state_ * 0x2545F4914F6CDD1Dull) >> 40) * (1.0f / 16777216.0f);
  }
  vfloat lanes() { return vfloat(next(), next(), next(), next()); }
  vvec2f pairs() {
    const vfloat x = lanes();
    return vvec2f(x, lanes());
  }

private:
  uint64_t state_;
};

inline DifferentialGeometry shadingPoint(const vec3f& P, const vec3f& N) {
  DifferentialGeometry dg{};
  dg.P = vvec3f(P);
  dg.Ng = dg.Ns = vvec3f(N);
  dg.st = vvec2f(vfloat(0.0f));
  return dg;
}

inline RTCBoundingSphere sphereOf(const vec3f& centre, float radius) {
  RTCBoundingSphere s{};
  s.centerX = centre.x, s.centerY = centre.y, s.centerZ = centre.z;
  s.radius = radius;
  s.invArea = 1.0f / (3.14159265f * radius * radius);
  return s;
}

inline vec3f lane(const vvec3f& v, int i) { return vec3f(v.x[i], v.y[i], v.z[i]); }

// An RGB float image from pixel(x, y); count 0.
inline Image* image3f(int w, int h, const std::function<vec3f(int, int)>& pixel) {
  std::vector<float> data(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const vec3f c = pixel(x, y);
      float* p = &data[(size_t(y) * w + x) * 3];
      p[0] = c.x, p[1] = c.y, p[2] = c.z;
    }
  return static_cast<Image*>(Image3f__new(w, h, data.data(), true));
}

// A triangle mesh of the positions and index triples (optionally with
// vertex normals); count 0.
inline Shape* mesh(const std::vector<vec3f>& positions, const std::vector<int32_t>& triangles,
                   const std::vector<vec3f>& normals = {}) {
  std::vector<float> p, n;
  for (const vec3f& v : positions) p.insert(p.end(), {v.x, v.y, v.z, 0.0f});
  for (const vec3f& v : normals) n.insert(n.end(), {v.x, v.y, v.z, 0.0f});
  std::vector<int32_t> t;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    t.insert(t.end(), {triangles[i], triangles[i + 1], triangles[i + 2], 0});
  return static_cast<Shape*>(TriangleMesh__new(p.data(), nullptr, normals.empty() ? nullptr : n.data(), nullptr,
                                               int32_t(positions.size()), t.data(), int32_t(triangles.size() / 3)));
}

// Mean and standard error of a stream of values.
struct Mean {
  double sum = 0, squares = 0;
  long n = 0;
  void add(double v) {
    sum += v;
    squares += v * v;
    ++n;
  }
  double mean() const { return sum / double(n); }
  double standardError() const {
    const double m = mean();
    return std::sqrt(std::max(0.0, squares / double(n) - m * m) / double(n));
  }
};

// A unit square in the plane z = h, emitting or open towards -z.
inline std::vector<vec3f> squareAt(float h, float half) {
  return {vec3f(-half, -half, h), vec3f(half, -half, h), vec3f(half, half, h), vec3f(-half, half, h)};
}

// The irradiance at P (normal N) from a polygon of radiance 1: half the
// sum over its edges of the edge's angle times the cosine of its plane.
inline double polygonIrradiance(const std::vector<vec3f>& polygon, const vec3f& P, const vec3f& N) {
  double sum = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const vec3f a = normalize(polygon[i] - P), b = normalize(polygon[(i + 1) % polygon.size()] - P);
    const vec3f c = cross(a, b);
    const double len = std::sqrt(double(dot(c, c)));
    const double angle = std::acos(std::max(-1.0, std::min(1.0, double(dot(a, b)))));
    sum += angle * double(dot(N, c)) / len;
  }
  return 0.5 * std::fabs(sum);
}

} // namespace testing_lights
ZELVIN_KERNEL_END
