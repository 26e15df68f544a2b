// zelvin_renderer_vpl_benchmark: the virtual point light integrator.
//
//   BM_VPLFrame/<level>           one accumulating pass at 1280 x 720 of a
//       closed box with two spheres and a point light; reports rays/s
//       (level 0 SSE2, 1 SSE4.1), and "embree/frame": the time of the
//       same frame's packets (recorded once) traced again through Embree's
//       own rtcIntersect4/rtcOccluded4, over the frame time
//   BM_VPLPrepass/<level>/<depth> a restart of accumulation on a 1 x 1
//       image: set-up, pre-pass of 256 light paths and one pixel; reports
//       the virtual lights stored and the time per virtual light

#include <benchmark/benchmark.h>

#include <embree3/rtcore.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "cameras/CameraExports.h"
#include "core/RefCountExports.h"
#include "core/embree/PacketRecording.h"
#include "core/frame/FrameExports.h"
#include "core/renderer/RendererExports.h"
#include "core/scene/Scene.h"
#include "integrators/vpl/VPL.h"
#include "materials/MaterialExports.h"
#include "../common/KernelSceneEntries.h"

extern "C" {
int g_serverID = 0;
int g_serverCount = 1;
void* PointLight__new(const float* position, const float* intensity);
void* VPL__new(const int* lightPathDepth, const int* cameraPathDepth, const float* minContribution,
               const float* epsilon, const int* spp, const int* filterType, const bool* groundActive,
               const bool* environmentShadowsOnly, const bool* reflectEnvironment, void* backgroundImage,
               void* backplate, void* groundMaterial, const float* cropLower, const float* cropUpper);
}

namespace zelvin {
void forceKernelLevel(int level);
void* kernelAlloc(std::size_t bytes);
} // namespace zelvin

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Mesh {
  std::vector<float> positions;   // 4 floats a vertex
  std::vector<int32_t> triangles; // 4 ints a triangle
  // The fourth float pads the vertex to the four-float stride that the mesh constructor is given.
  // Counts are therefore positions.size() / 4, and triangles are padded in the same way.
  void vertex(float x, float y, float z) { positions.insert(positions.end(), {x, y, z, 0.0f}); }
  void triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c, 0}); }
};

// The inside of the cube [-2, 2]^3.
Mesh box() {
  Mesh m;
  // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
  // is (2, -2, 2).
  for (int i = 0; i < 8; ++i) m.vertex(i & 1 ? 2.0f : -2.0f, i & 2 ? 2.0f : -2.0f, i & 4 ? 2.0f : -2.0f);
  // Each face lists its corners so that the normals point into the cube. In the first face,
  // corners 0, 1, 3 at z = -2 give a normal along +z. Keep this order when changing a face, as the
  // scene is seen and lit from inside.
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {1, 5, 7, 3}, {0, 2, 6, 4}};
  for (const auto& q : quads) {
    m.triangle(q[0], q[1], q[2]);
    m.triangle(q[0], q[2], q[3]);
  }
  return m;
}

// A grid of rings + 1 rows from the +z pole to the -z pole with segments vertices each. With 64
// and 128 that is 65 x 128 = 8320 vertices and 2 x 64 x 128 = 16384 triangles. A pole is a whole
// row of vertices at one point, so one of the two triangles in each cell there has practically no
// area.
Mesh sphere(float cx, float cy, float cz, float r, int rings, int segments) {
  Mesh m;
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const float t = float(M_PI) * float(i) / float(rings), p = 2.0f * float(M_PI) * float(j) / float(segments);
      m.vertex(cx + r * std::sin(t) * std::cos(p), cy + r * std::sin(t) * std::sin(p), cz + r * std::cos(t));
    }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // The modulo joins the last column to the first, so no seam vertices are needed. With 128
      // segments, i = 1 and j = 127 give a = 255 and b = 128.
      const int a = i * segments + j, b = i * segments + (j + 1) % segments;
      // This corner order makes the normals point out of the sphere.
      m.triangle(a, a + segments, b + segments);
      m.triangle(a, b + segments, b);
    }
  return m;
}

class Setup {
public:
  // The image size is a parameter because the pre-pass benchmark wants a single pixel while the
  // frame benchmark wants a full image.
  Setup(int level, int lightPathDepth, int width, int height) {
    zelvin::forceKernelLevel(level);
    device_ = rtcNewDevice(nullptr);
    RTCScene scene = rtcNewScene(device_);
    const float grey[3] = {0.7f, 0.7f, 0.7f}, offset[2] = {0, 0}, scale[2] = {1, 1};
    material_ = hold(Matte__new(grey, nullptr, offset, scale, 0.0f));
    // Both spheres stand on the floor of the box: -1.2 - 0.8 and -1.5 - 0.5 are both -2. They do
    // not touch each other, as their centres are about 1.8 apart and the radii add up to 1.3.
    const std::vector<Mesh> meshes = {box(), sphere(-0.8f, 0.0f, -1.2f, 0.8f, 64, 128),
                                      sphere(0.9f, 0.5f, -1.5f, 0.5f, 64, 128)};
    void** instances = static_cast<void**>(zelvin::kernelAlloc(meshes.size() * sizeof(void*)));
    for (size_t i = 0; i < meshes.size(); ++i) {
      const Mesh& m = meshes[i];
      void* mesh = TriangleMesh__new(m.positions.data(), nullptr, nullptr, nullptr, int(m.positions.size() / 4),
                                     m.triangles.data(), int(m.triangles.size() / 4));
      float lower[3], upper[3];
      const uint32_t id = Shape__add(scene, mesh, lower, upper);
      instances[i] = Instance__new(mesh, material_, nullptr, id);
      RefCount__incref(instances[i]);
    }
    // Comes after the loop, since every mesh must be in the Embree scene before it is committed.
    rtcCommitScene(scene);
    void** lights = static_cast<void**>(zelvin::kernelAlloc(sizeof(void*)));
    const float position[3] = {0.3f, 0.2f, 1.5f}, intensity[3] = {3, 3, 3};
    lights[0] = PointLight__new(position, intensity);
    RefCount__incref(lights[0]);
    scene_ =
        hold(FlatScene__new(scene, 0, nullptr, nullptr, 1, lights, 0, nullptr, uint32_t(meshes.size()), instances));
    rtcReleaseScene(scene);

    // The camera sits just inside the wall at y = -2 and looks slightly down at the spheres with z
    // up. Further back it would be outside the closed box.
    const float up[3] = {0, 0, 1}, to[3] = {0, 0, -1}, from[3] = {0, -1.9f, 0.5f};
    const float distance = 2, aspect = float(width) / float(height), fov = 60, lens = 0;
    camera_ = hold(PinHoleCamera__new(up, to, from, &distance, &aspect, &fov, &lens));
    chain_ = hold(SwapChainRGBA8__new(width, height, 1, nullptr));
    const int cameraDepth = 3, spp = 1, filter = 0x2002;
    const float minContribution = 0.01f, epsilon = 1.0f / 65536.0f, corner[2] = {0, 0};
    const bool off = false;
    renderer_ = hold(VPL__new(&lightPathDepth, &cameraDepth, &minContribution, &epsilon, &spp, &filter, &off, &off,
                              &off, nullptr, nullptr, nullptr, corner, corner));
    render(0); // set-up and the first pre-pass
  }
  ~Setup() {
    // Released from the renderer back to the material, then the device, and last the forced level
    // is lifted.
    for (void* object : {renderer_, chain_, camera_, scene_, material_}) RefCount__decref(object);
    rtcReleaseDevice(device_);
    zelvin::forceKernelLevel(-1);
  }
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  // With 0 accumulation restarts and the pass number is 1. With 1 the pass continues the image
  // under the next number, so an iteration of 4 gives 5. The constructor's render(0) goes first,
  // so frames timed with render(1) do not include the first set-up.
  void render(int accumulate) {
    const int next = record()->base.iteration + 1;
    Renderer__renderFrame(renderer_, camera_, scene_, nullptr, chain_, accumulate, 0, accumulate ? next : 1);
  }
  // The sse2 types are used here and in record() whichever level is forced. This needs Scene and
  // VPL to have the same layout in both builds.
  RTCScene embreeScene() const { return static_cast<zelvin::sse2::Scene*>(scene_)->scene; }
  const zelvin::sse2::VPL* record() const { return static_cast<const zelvin::sse2::VPL*>(renderer_); }
  // Adds up the counts of all slots as the last pre-pass left them.
  long storedLights() const {
    long n = 0;
    for (int s = 0; s < zelvin::sse2::kVplSlots; ++s) n += record()->virtualLightCounts[s];
    return n;
  }

private:
  static void* hold(void* object) {
    RefCount__incref(object);
    return object;
  }
  RTCDevice device_;
  void *scene_, *camera_, *chain_, *renderer_, *material_;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void BM_VPLFrame(benchmark::State& state) {
  Setup setup(int(state.range(0)), 3, kWidth, kHeight);
  double rays = 0, frameSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    setup.render(1);
    frameSeconds += seconds(start);
    // The count is read after each frame and summed, so it is taken as the rays of that frame
    // alone.
    rays += setup.record()->rayCount;
  }
  state.counters["rays/s"] = benchmark::Counter(rays, benchmark::Counter::kIsRate);
  // Averaged over the frames and the 1280 x 720 = 921600 pixels.
  state.counters["rays/pixel"] = rays / (double(state.iterations()) * kWidth * kHeight);

  // Made after the timed loop so that recording does not slow the measured frames. It takes in
  // just the one frame rendered before stop().
  zelvin::sse2::PacketRecording recording;
  setup.render(1);
  recording.stop();
  recording.replay(setup.embreeScene()); // pages the packets in
  const int replays = 5;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < replays; ++k) recording.replay(setup.embreeScene());
  // Mean of five replays over the mean frame time. Replays of 20 ms against frames of 50 ms give
  // 0.4.
  state.counters["embree/frame"] = seconds(start) / replays / (frameSeconds / double(state.iterations()));
  // Compares the recorded rays with the renderer's own count for that same frame. A value near 1
  // shows that the replay stands for the whole frame's tracing.
  state.counters["recorded/rays"] = double(recording.rays()) / double(setup.record()->rayCount);
}
BENCHMARK(BM_VPLFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VPLPrepass(benchmark::State& state) {
  // With a 1 x 1 image hardly any camera work is left, so the time is nearly all set-up and light
  // paths.
  Setup setup(int(state.range(0)), int(state.range(1)), 1, 1);
  for (auto _ : state) setup.render(0);
  // Taken from the last restart and used for all of them, which assumes that every restart stores
  // about as many lights.
  const double lights = double(setup.storedLights());
  state.counters["lights"] = lights;
  // The inverted rate is time divided by lights. With 500 lights, 10 iterations and 0.05 s it
  // gives 0.05 / 5000 = 1e-5 s per light.
  state.counters["s/light"] = benchmark::Counter(lights * double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Both levels with each of the six light path depths, twelve runs in all.
BENCHMARK(BM_VPLPrepass)->ArgsProduct({{0, 1}, {1, 3, 8, 16, 32, 61}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
