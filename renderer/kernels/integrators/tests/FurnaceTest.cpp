// Both path tracers inside a closed sphere whose cap emits Le inwards and
// whose rest is matte of albedo 1, through the device in each kernel
// build. A wall point's radiance after d bounces is Le (1 - (1 - F)^d),
// F the cap's share of the area: each cosine-distributed direction from
// the wall meets the sphere uniformly by area.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "api/device.h"
#include "core/dispatch/CpuLevel.h"
#include "zelvin/keys.h"

namespace {

using zelvin::Device;

constexpr int kSize = 16;

// The device is declared first because `d` binds to it and the initialisers run in declaration
// order. The destructor body drops the handles while the device still exists, since members are
// destroyed only after it.
struct Furnace {
  std::unique_ptr<Device> device{create(0, nullptr)};
  Device& d = *device;
  Device::__RTScene* scene = nullptr;
  Device::__RTCamera* camera = nullptr;
  Device::__RTToneMapper* toneMapper = nullptr;
  double share = 0; // F

  Furnace() {
    constexpr int rings = 48, segments = 96;
    constexpr double capZ = 0.6;
    std::vector<float> positions;
    for (int i = 0; i <= rings; ++i)
      for (int j = 0; j < segments; ++j) {
        // The seam at j = segments has no duplicate vertices, but each pole is a whole ring of 96
        // vertices at practically one point.
        const double t = M_PI * i / rings, p = 2 * M_PI * j / segments;
        positions.insert(positions.end(),
                         {float(std::sin(t) * std::cos(p)), float(std::sin(t) * std::sin(p)), float(std::cos(t))});
      }
    std::vector<int32_t> wall, cap;
    double wallArea = 0, capArea = 0;
    auto add = [&](int a, int b, int c) {
      const float* A = &positions[3 * a];
      const float* B = &positions[3 * b];
      const float* C = &positions[3 * c];
      const double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, v[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double area = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // On the north pole's ring the vertices coincide exactly, so the second triangle of each
      // quad has zero area and is dropped. sin(M_PI) is not quite 0, so slivers of negligible area
      // may remain at the south pole.
      if (area == 0) return;
      const double centre[3] = {(A[0] + B[0] + C[0]) / 3, (A[1] + B[1] + C[1]) / 3, (A[2] + B[2] + C[2]) / 3};
      // The sphere is centred on the origin, so a normal with a positive dot product with the
      // triangle's centroid points outwards. Swapping b and c then reverses the winding.
      const bool outward = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] > 0;
      std::vector<int32_t>& to = centre[2] > capZ ? cap : wall;
      (centre[2] > capZ ? capArea : wallArea) += area;
      to.insert(to.end(), {a, outward ? c : b, outward ? b : c}); // facing inwards
    };
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segments; ++j) {
        // The modulo joins the last segment to the first: for j = 95, b is the ring's vertex 0.
        const int a = i * segments + j, b = i * segments + (j + 1) % segments;
        add(a, a + segments, b + segments);
        add(a, b + segments, b);
      }
    // Taken from the triangles themselves, so it matches the mesh rather than the ideal cap. Whole
    // rings fall on either side of capZ: the cap ends at ring 14, where z is about 0.609, so F is
    // about 0.196 and not 0.2.
    share = capArea / (capArea + wallArea);

    scene = d.rtNewScene(zelvin::kind::FlatScene);
    d.rtSetInt1(scene, zelvin::key::SceneBuildFlags, 0);
    Device::__RTMaterial* matte = d.rtNewMaterial(zelvin::kind::MatteMaterial);
    d.rtSetFloat3(matte, zelvin::key::Colour, 1, 1, 1);
    d.rtCommit(matte);
    Device::__RTMaterial* emitter = d.rtNewMaterial(zelvin::kind::EmitterMaterial);
    d.rtSetFloat3(emitter, zelvin::key::EmitterRadiance, 1, 1, 1);
    d.rtSetFloat1(emitter, zelvin::key::EmitterValue3, 1); // what it lights, besides what the camera sees
    d.rtCommit(emitter);
    uint32_t slot = 0;
    for (auto* part : {&wall, &cap}) {
      Device::__RTShape* mesh = d.rtNewShape(zelvin::kind::TriangleMesh);
      Device::__RTData* p = d.rtNewData(zelvin::kind::DataCopy, positions.size() * sizeof(float), positions.data());
      Device::__RTData* t = d.rtNewData(zelvin::kind::DataCopy, part->size() * sizeof(int32_t), part->data());
      d.rtSetArray(mesh, zelvin::key::MeshPositions, zelvin::data::Float3, p, positions.size() / 3, size_t(-1), 0);
      d.rtSetArray(mesh, zelvin::key::MeshTriangles, zelvin::data::Int3, t, part->size() / 3, size_t(-1), 0);
      d.rtCommit(mesh);
      Device::__RTPrimitive* primitive = d.rtNewShapePrimitive(mesh, part == &wall ? matte : emitter, nullptr);
      // The call gets a copy, so an id written back through it cannot disturb the running slot
      // count.
      uint32_t id = slot++;
      d.rtSetPrimitive(scene, id, primitive);
      for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{primitive, mesh, p, t}) d.rtDecRef(h);
    }
    d.rtDecRef(matte);
    d.rtDecRef(emitter);
    d.rtCommit(scene);

    camera = d.rtNewCamera(zelvin::kind::PinholeCamera); // from the centre, away from the cap
    d.rtSetFloat3(camera, zelvin::key::CameraUp, 0, 1, 0);
    d.rtSetFloat3(camera, zelvin::key::CameraTarget, 0, 0, -1);
    d.rtSetFloat3(camera, zelvin::key::CameraEye, 0, 0, 0);
    // The cap starts more than 50 degrees from +z and the view is a narrow cone about -z, so
    // camera rays meet only matte wall and the emitter is never seen directly.
    d.rtSetFloat1(camera, zelvin::key::CameraFieldOfView, 30);
    d.rtCommit(camera);
    toneMapper = d.rtNewToneMapper(zelvin::kind::DefaultToneMapper);
    d.rtCommit(toneMapper);
  }
  ~Furnace() {
    for (Device::__RTHandle* h : std::initializer_list<Device::__RTHandle*>{scene, camera, toneMapper}) d.rtDecRef(h);
  }

  // The red channel of every pixel after each pass count in `passes`.
  std::vector<std::vector<double>> render(uint16_t type, int depth, const std::vector<int>& passes) {
    Device::__RTRenderer* r = d.rtNewRenderer(type);
    d.rtSetInt1(r, 1280, depth);
    d.rtSetFloat1(r, 1283, 0.0f);
    d.rtSetFloat3(r, 1293, 1, 1, 1);
    d.rtSetFloat3(r, 1296, 0, 0, 0);
    d.rtCommit(r);
    Device::__RTFrameBuffer* fb = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kSize, kSize, 1, nullptr, nullptr);
    std::vector<std::vector<double>> out;
    int done = 0;
    for (int n : passes) {
      // n is the running total of passes, not an increment, so `passes` must ascend. The first
      // field is 0 only for the first count; later calls carry on accumulating in the same frame
      // buffer.
      Device::RenderFrameParams params{done == 0 ? 0 : 1, 0, n};
      d.rtRenderFrame(r, camera, scene, toneMapper, fb, params);
      done = n;
      const auto* rgb = static_cast<const float*>(d.rtMapFrameBuffer(fb, false, -1));
      // Copied out before the buffer is unmapped. One channel is enough because the wall's albedo
      // and the emitter's radiance are grey.
      std::vector<double> red(kSize * kSize);
      for (int i = 0; i < kSize * kSize; ++i) red[size_t(i)] = rgb[3 * i];
      d.rtUnmapFrameBuffer(fb, 0);
      out.push_back(red);
    }
    d.rtDecRef(fb);
    d.rtDecRef(r);
    return out;
  }
};

// Holds a kernel level for its scope. It resets to -1 rather than to the previous level, so it
// does not nest.
struct Build {
  explicit Build(int level) { zelvin::forceKernelLevel(level); }
  ~Build() { zelvin::forceKernelLevel(-1); }
};

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s / double(v.size());
}

// Pixels that share a sample set are not independent, so the error comes
// from the spread of the passes' own means (k M_k - (k - 1) M_(k-1)).
void imageMean(Furnace& f, uint16_t type, int depth, int passes, double& m, double& error) {
  std::vector<int> counts;
  for (int k = 1; k <= passes; ++k) counts.push_back(k);
  const auto images = f.render(type, depth, counts);
  std::vector<double> passMeans;
  // If M_1 = 0.2 and M_2 = 0.3, the second pass alone averaged 2 * 0.3 - 0.2 = 0.4.
  for (int k = 1; k <= passes; ++k)
    passMeans.push_back(k * mean(images[size_t(k - 1)]) - (k - 1) * (k > 1 ? mean(images[size_t(k - 2)]) : 0));
  m = mean(passMeans);
  double variance = 0;
  for (double x : passMeans) variance += (x - m) * (x - m);
  // The standard error of the mean: sample variance over the number of passes. It needs at least
  // two passes, as one would divide by zero.
  error = std::sqrt(variance / (passes - 1) / passes);
}

TEST(PathTracerFurnace, WallRadianceAfterEachDepth) {
  for (int level : {0, 1}) {
    Build build(level);
    Furnace f; // made by the build that renders it
    for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer})
      for (int depth : {1, 3}) {
        double m, error;
        imageMean(f, type, depth, 48, m, error);
        // Le is 1, so with F near 0.196 this is about 0.196 at depth 1 and 0.48 at depth 3.
        const double expected = 1 - std::pow(1 - f.share, depth);
        // The tolerance is three standard errors, so it follows the noise measured in that very
        // render.
        EXPECT_NEAR(m, expected, 3 * error) << "mean " << m << " expected " << expected << " type " << std::hex << type
                                            << std::dec << " depth " << depth << " build " << level;
      }
  }
}

TEST(PathTracerFurnace, ErrorFallsAsOneOverRootPasses) {
  Furnace f;
  // Each count is four times the last, which spaces the points evenly in log passes.
  const std::vector<int> passes = {4, 16, 64, 256};
  const double expected = 1 - std::pow(1 - f.share, 2);
  for (uint16_t type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer}) {
    const auto images = f.render(type, 2, passes);
    // Least-squares slope of log RMS error over log passes.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < passes.size(); ++k) {
      double squares = 0;
      for (double x : images[k]) squares += (x - expected) * (x - expected);
      // Half the log of the mean square is the log of the RMS.
      const double lx = std::log(double(passes[k])), ly = 0.5 * std::log(squares / double(images[k].size()));
      sx += lx, sy += ly, sxx += lx * lx, sxy += lx * ly;
    }
    const double n = double(passes.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // Halving the error with each fourfold step gives a slope of log(1/2) / log(4) = -0.5. The
    // bound of -0.4 leaves room for noise, and a steeper fall also passes.
    EXPECT_LE(slope, -0.4) << std::hex << type;
  }
}

} // namespace
