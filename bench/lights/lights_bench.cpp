// lights_bench: the kernel side of the lights.
//
//   BM_SampleAndPdf/<kind>/<level>  one packet of 4 lanes: sample, then pdf
//       of the sampled directions (level 0 SSE2, 1 SSE4.1); the point
//       light is the baseline
//   BM_HDRIBuild/<level>            HDRILight__new over a 4096 x 2048 image
//   BM_ImageReadPass/<level>        one nearest read of every pixel of it

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/RefCountExports.h"
#include "core/image/Image.h"
#include "core/shapes/DifferentialGeometry.h"
#include "lights/Light.h"
#include "core/records/Sample3f.h"

extern "C" {
// These two are defined here, while the functions below are only declared and must come from the
// linked kernel.
int g_serverID = 0;
int g_serverCount = 1;
// With C linkage the linker cannot check parameter types, so these declarations must be kept equal
// to the kernel's by hand.
void* Image3f__new(int width, int height, void* data, bool copy);
void* FloattImage__new(int width, int height, float* data, bool copy);
void* TriangleMesh__new(const float* positions, const float* motionVectors, const float* normals,
                        const float* texcoords, int numVertices, const int32_t* triangles, int numTriangles);
void* AmbientLight__new(const float* L);
void* PointLight__new(const float* position, const float* intensity);
void* SpotLight__new(const float* position, const float* direction, const float* intensity, float a, float b);
void* DirectionalLight__new(const float* direction, const float* radiance);
void* DistantLight__new(const float* direction, const float* radiance, float angle);
void* HDRILight__new(const float* vx, const float* vy, const float* vz, const float* p, const float* scale, void* image,
                     bool hemisphere);
void* TriangleLight__new(const float* a, const float* b, const float* c, const float* L);
void* IESPointLight__create_helper(void* image, float* weights, const float* factor, const float* angle);
void* IESPointLight__new(const float* vx, const float* vy, const float* vz, const float* p, const float* position,
                         const float* intensity, void* helper);
void* MeshEmitterLight__new(void* shape, const float* color, void* texture, const float* offset, const float* scale,
                            void* opacity, const float* opacityOffset, const float* opacityScale,
                            const float* intensity, const float* cameraIntensity);
void* PortalLight__new(void* shape);
void* SkyModelLight__new(const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity,
                         const float* albedo, const float* skyIntensity, const float* sunIntensity,
                         const float* elevation, const float* azimuth, const bool* visible, const float* sunDirection,
                         void* image, const float* sunRadiance);
}

namespace zelvin {
// Each benchmark sets the level before it makes its objects and passes -1 once it has released
// them.
void forceKernelLevel(int level);
} // namespace zelvin

namespace {

using namespace zelvin::sse2;

// The axes and origin of an unrotated, unmoved frame, shared by the lights that take one.
const float X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Z[3] = {0, 0, 1}, O[3] = {0, 0, 0};

// The sine keeps values between 0.1 and 0.9, so no pixel is black. The last argument asks for a
// copy, as the vector dies on return.
void* skyImage(int w, int h) {
  std::vector<float> pixels(size_t(w) * h * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0.5f + 0.4f * std::sin(0.001f * float(i));
  return Image3f__new(w, h, pixels.data(), true);
}

// Corners run from -0.5 to 0.5 in x and y. Vertices take four floats and triangles four integers,
// the last of each being 0. For n = 16 that makes 17 * 17 = 289 vertices and 2 * 16 * 16 = 512
// triangles.
void* grid(int n) { // n x n quads in the plane z = 2, facing down
  std::vector<float> p;
  std::vector<int32_t> t;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) p.insert(p.end(), {float(i) / n - 0.5f, float(j) / n - 0.5f, 2, 0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Corner a is the quad's lowest index, and c lies one row further. With n = 16 the first
      // quad is 0, 1, 17, 18 and yields (0, 17, 1) and (1, 17, 18); this winding points both
      // normals towards -z.
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      t.insert(t.end(), {a, c, b, 0, b, c, d, 0});
    }
  return TriangleMesh__new(p.data(), nullptr, nullptr, nullptr, (n + 1) * (n + 1), t.data(), 2 * n * n);
}

// The position in this table is the first benchmark argument, and the name becomes the label.
// Entries are factories, so a light and its images are made only when its benchmark runs.
const std::vector<std::pair<const char*, std::function<void*()>>>& kinds() {
  static const std::vector<std::pair<const char*, std::function<void*()>>> k = {
      {"point",
       [] {
         const float p[3] = {0, 0, 3}, I[3] = {1, 1, 1};
         return PointLight__new(p, I);
       }},
      {"spot",
       [] {
         const float p[3] = {0, 0, 3}, d[3] = {0, 0, -1}, I[3] = {1, 1, 1};
         return SpotLight__new(p, d, I, 30, 60);
       }},
      {"directional",
       [] {
         const float d[3] = {0.1f, 0.2f, -1}, L[3] = {1, 1, 1};
         return DirectionalLight__new(d, L);
       }},
      {"distant",
       [] {
         const float d[3] = {0.1f, 0.2f, -1}, L[3] = {1, 1, 1};
         return DistantLight__new(d, L, 0.5f);
       }},
      {"ambient",
       [] {
         const float L[3] = {1, 1, 1};
         return AmbientLight__new(L);
       }},
      {"hdri",
       [] {
         const float s[3] = {1, 1, 1};
         return HDRILight__new(X, Y, Z, O, s, skyImage(1024, 512), false);
       }},
      {"ies",
       [] {
         // The array serves both as the image's pixels and as the weights, 1024 * 512 = 524,288
         // values each.
         std::vector<float> ones(1024 * 512, 1.0f);
         const float factor = 1, angle = 3.14159f, p[3] = {0, 0, 3}, I[3] = {1, 1, 1};
         void* helper =
             IESPointLight__create_helper(FloattImage__new(1024, 512, ones.data(), true), ones.data(), &factor, &angle);
         return IESPointLight__new(X, Y, Z, O, p, I, helper);
       }},
      {"triangle",
       [] {
         // This corner order gives a normal along -z, towards the shaded point at z = 0.
         const float a[3] = {-1, -1, 2}, b[3] = {0, 1, 2}, c[3] = {1, -1, 2}, L[3] = {1, 1, 1};
         return TriangleLight__new(a, b, c, L);
       }},
      {"mesh_emitter",
       [] {
         const float c[3] = {1, 1, 1}, zero[2] = {0, 0}, one[2] = {1, 1}, i = 1;
         return MeshEmitterLight__new(grid(16), c, nullptr, zero, one, nullptr, zero, one, &i, &i);
       }},
      {"portal", [] { return PortalLight__new(grid(16)); }},
      {"sky",
       [] {
         const float t = 3, albedo[3] = {0.3f, 0.3f, 0.3f}, one = 1, e = 0.3f, a = 0, sun[3] = {0.3f, 0.2f, -0.9f},
                     rad[3] = {1000, 900, 800};
         const bool visible = true;
         return SkyModelLight__new(X, Y, Z, O, &t, albedo, &one, &one, &e, &a, &visible, sun, skyImage(1024, 512), rad);
       }},
  };
  return k;
}

// Makes one light at the given level, then repeatedly samples a direction per lane and asks the
// same light for the pdf of those directions. Making the light is not timed.
void BM_SampleAndPdf(benchmark::State& state) {
  zelvin::forceKernelLevel(int(state.range(1)));
  void* object = kinds()[size_t(state.range(0))].second();
  // Paired with the decref after the loop; l points to the same object and must not be used after
  // that.
  RefCount__incref(object);
  // A cast from void* adjusts nothing, so the factory must have returned the address of the Light
  // itself.
  const Light* l = static_cast<const Light*>(object);
  // The braces zero the fields not set below. All four lanes shade the same point, with the normal
  // along +z.
  DifferentialGeometry dg{};
  dg.P = vvec3f(vfloat(0.1f), vfloat(0.2f), vfloat(0.0f));
  dg.Ns = dg.Ng = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  EnvironmentLight* none = nullptr;
  float u = 0.1234f;
  const bool twoStep = l->twoStepSampling;
  for (auto _ : state) {
    // Adding the golden ratio's fraction and keeping the part below 1 spreads the samples evenly
    // without a random generator in the timed loop: 0.1234, 0.7414, 0.3595 and so on.
    u = u + 0.618034f;
    u -= std::floor(u);
    // Each lane derives its own numbers from u, so the packet is not four equal samples. For u =
    // 0.7414 the first coordinates are about 0.741, 0.621, 0.667 and 0.259.
    const vvec2f s(vfloat(u, 0.25f + 0.5f * u, 0.9f * u, 1 - u), vfloat(1 - u, u, 0.5f * u, 0.3f));
    vfloat choice(u, 1 - u, 0.5f, 0.1f), dist, extra;
    Sample3f wi;
    vvec3f L;
    // Lights with two-step sampling need sampleS1 first, as it fills the step that sampleS2p then
    // reads.
    if (twoStep) {
      Step1Sample step;
      l->sampleS1(l, step, s, choice, vbool(true));
      L = l->sampleS2p(l, dg, wi, dist, step, &none, 0, extra, vbool(true));
    } else {
      L = l->sample(l, dg, wi, dist, s, choice, vbool(true));
    }
    // This reads the directions just written to wi, so it has to follow the sampling.
    const vfloat p = l->pdf(l, dg, wi.v, vbool(true));
    benchmark::DoNotOptimize(L);
    benchmark::DoNotOptimize(p);
  }
  state.SetLabel(kinds()[size_t(state.range(0))].first);
  // One iteration handles 4 lanes, so the rate is per sample rather than per packet.
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
  RefCount__decref(object);
  zelvin::forceKernelLevel(-1);
}

// Registers each kind at both levels, 11 * 2 = 22 runs. It only asks the table for its size, so no
// light is made during registration.
void sampleArgs(benchmark::internal::Benchmark* b) {
  for (int k = 0; k < int(kinds().size()); ++k)
    for (int level : {0, 1}) b->Args({k, level});
}
BENCHMARK(BM_SampleAndPdf)->Apply(sampleArgs);

// 8,388,608 pixels, the item count per iteration in both benchmarks below.
constexpr int kBigW = 4096, kBigH = 2048;

void BM_HDRIBuild(benchmark::State& state) {
  zelvin::forceKernelLevel(int(state.range(0)));
  void* image = skyImage(kBigW, kBigH);
  // The benchmark's own reference keeps the image alive while one light after another is built
  // over it and dropped.
  RefCount__incref(image);
  const float s[3] = {1, 1, 1};
  for (auto _ : state) {
    void* light = HDRILight__new(X, Y, Z, O, s, image, false);
    // Taking and dropping a reference releases the light within its iteration, so teardown is part
    // of the time.
    RefCount__incref(light);
    RefCount__decref(light);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBigW * kBigH);
  RefCount__decref(image);
  zelvin::forceKernelLevel(-1);
}
BENCHMARK(BM_HDRIBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ImageReadPass(benchmark::State& state) {
  zelvin::forceKernelLevel(int(state.range(0)));
  void* object = skyImage(kBigW, kBigH);
  RefCount__incref(object);
  const Image* image = static_cast<const Image*>(object);
  for (auto _ : state) {
    float sum = 0;
    for (int y = 0; y < kBigH; ++y)
      for (int x = 0; x < kBigW; ++x) {
        // The image is passed explicitly as the first argument, and each pixel costs one call.
        const vec3f c = image->get_nearest_uniform(image, x, y);
        sum += c.x + c.y + c.z;
      }
    // Using the sum keeps the compiler from removing the reads.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBigW * kBigH);
  RefCount__decref(object);
  zelvin::forceKernelLevel(-1);
}
BENCHMARK(BM_ImageReadPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
