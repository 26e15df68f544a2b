// The path tracers against Embree on the demo room, same run:
// - BM_TracerPass: a pass per path tracer, kernel build (SSE2, SSE4.1) and
//   thread cap (tbb::global_control), in the tracer's own ray count per
//   second (the MIS tracer's omits its component rays), against
//   rtcIntersect4/rtcOccluded4 (BM_EmbreeRays) and Embree's own
//   rtcIntersect1/rtcOccluded1 (BM_EmbreeSingleRays) on as many rays of
//   half and half from the room's inside. Counters: rays/s, the ratios to
//   Embree and the scaling efficiency (rays/s over threads times the
//   one-thread rate of the same tracer and build).
// - BM_TracerSameRays: a pass against rtcIntersect1/rtcOccluded1 (and
//   against rtcIntersect4/rtcOccluded4 on its own packets) on the very rays
//   it traced.
// - BM_ManyLights: the MIS tracer with 1, 12 and 100 lights on the same
//   geometry.
// - BM_EqualError: the MIS tracer's time to a given error with 100 lights,
//   tracing kTracedSlotsWithManyLights light slots a vertex (as it does) or
//   all 12 (as it did).

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "api/device_casts.h"
#include "api/scene_handle.h"
#include "api/simd_device.h"
#include "core/embree/EmbreeAdapter.h"
#include "core/embree/PacketRecorder.h"
#include "core/renderer/Renderer.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/scene/Scene.h"
#include "room.h"
#include "zelvin/keys.h"

namespace zelvin {
void forceKernelLevel(int level);
}

ZELVIN_KERNEL_BEGIN
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Stage {
  std::unique_ptr<Device> device{new SimdDevice(0, nullptr)};
  pathtrace_room::Room room;
  Device::__RTRenderer* tracer = nullptr;
  Device::__RTFrameBuffer* frame = nullptr;
  Renderer* renderer = nullptr;
  Scene* scene = nullptr;

  explicit Stage(uint16_t type, const pathtrace_room::RoomOptions& options = {}) {
    Device& d = *device;
    room = pathtrace_room::buildRoom(d, kWidth, kHeight, options);
    tracer = pathtrace_room::newTracer(d, type, 6, 1);
    frame = d.rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
    Device::RenderFrameParams params{0, 0, 1}; // builds the sampler and the camera's image
    d.rtRenderFrame(tracer, room.camera, room.scene, room.toneMapper, frame, params);
    renderer = static_cast<Renderer*>(committedObject(castParameter(tracer, "renderer", ParameterKind::RENDERER), "r"));
    scene = static_cast<Scene*>(committedScene(castScene(room.scene)));
  }
  ~Stage() {
    for (Device::__RTHandle* h :
         std::initializer_list<Device::__RTHandle*>{frame, tracer, room.toneMapper, room.camera, room.scene})
      device->rtDecRef(h);
  }
};

// One accumulating pass through the tracer's slot (the device does not
// hand the ray count back); its ray count.
uint32_t raysOfPass(Stage& s) {
  Camera* camera =
      static_cast<Camera*>(committedObject(castParameter(s.room.camera, "camera", ParameterKind::CAMERA), "c"));
  void* chain = castConstant(s.frame, "framebuffer", SimdConstHandle::FRAMEBUFFER)->object().ptr();
  void* toneMapper = committedObject(castParameter(s.room.toneMapper, "tonemapper", ParameterKind::TONEMAPPER), "t");
  return s.renderer->renderFrame(s.renderer, camera, s.scene, static_cast<ToneMapper*>(toneMapper),
                                 static_cast<SwapChain*>(chain), 1);
}

// Rates measured so far: Embree's per thread count, the tracers' at one
// thread per (type, build). The Embree runs are registered first.
std::map<int, double> embreeRate, embreeSingleRate;
std::map<std::pair<int, int>, double> oneThreadRate;

void BM_TracerPass(benchmark::State& state) {
  const uint16_t type = uint16_t(state.range(0));
  const int level = int(state.range(1)), threads = int(state.range(2));
  forceKernelLevel(level);
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  Stage stage(type);
  uint64_t rays = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rays += raysOfPass(stage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = double(rays) / seconds;
  if (threads == 1) oneThreadRate[{type, level}] = rate;
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  if (embreeRate.count(threads)) state.counters["vs_embree"] = rate / embreeRate[threads];
  if (embreeSingleRate.count(threads)) state.counters["vs_embree1"] = rate / embreeSingleRate[threads];
  if (oneThreadRate.count({type, level}))
    state.counters["efficiency"] = rate / (threads * oneThreadRate[{type, level}]);
  forceKernelLevel(-1);
}

// Rays from points inside the room in fixed pseudo-random directions, 256
// packets of 4 per chunk; the odd packets are shadow rays of length 1.
template <class Trace>
uint64_t roomRays(Trace&& trace) {
  constexpr int kPackets = 1 << 16;
  tbb::parallel_for(0, kPackets / 256, [&](int chunk) {
    uint32_t h = uint32_t(chunk) * 2654435761u + 1;
    auto next = [&] {
      h ^= h << 13, h ^= h >> 17, h ^= h << 5;
      return float(h >> 8) * (1.0f / 16777216.0f);
    };
    for (int p = 0; p < 256; ++p) {
      RTCRay ray = {};
      for (int l = 0; l < 4; ++l) {
        ray.org.x[l] = 1.6f * next() - 0.8f, ray.org.y[l] = 1.6f * next() - 0.8f, ray.org.z[l] = 0.2f + 1.6f * next();
        const float x = next() - 0.5f, y = next() - 0.5f, z = next() - 0.5f;
        const float n = std::sqrt(x * x + y * y + z * z) + 1e-6f;
        ray.dir.x[l] = x / n, ray.dir.y[l] = y / n, ray.dir.z[l] = z / n;
      }
      ray.tnear = vfloat(1e-4f);
      ray.tfar = vfloat(p & 1 ? 1.0f : INFINITY);
      ray.geomID = ray.primID = ray.instID = vint(-1);
      trace(ray, (p & 1) != 0);
    }
  });
  return uint64_t(kPackets) * 4;
}

// Embree's rate at each thread count, of 4-lane packets (rtcIntersect4 and
// rtcOccluded4 through the kernels' adapter) or of single rays (Embree's
// own rtcIntersect1 and rtcOccluded1), half and half.
void embreeRun(benchmark::State& state, std::map<int, double>& rates, bool single) {
  const int threads = int(state.range(0));
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  Stage stage(zelvin::kind::PathTracer);
  const RTCScene scene = stage.scene->scene;
  uint64_t rays = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rays += roomRays([&](RTCRay& ray, bool shadow) {
      if (!single) {
        if (shadow) rtcOccluded4(vbool(true), scene, ray);
        else rtcIntersect4(vbool(true), scene, ray);
        benchmark::DoNotOptimize(ray.geomID);
        return;
      }
      RTCIntersectContext context;
      rtcInitIntersectContext(&context);
      for (int l = 0; l < 4; ++l) {
        RTCRayHit hit = {};
        hit.ray.org_x = ray.org.x[l], hit.ray.org_y = ray.org.y[l], hit.ray.org_z = ray.org.z[l];
        hit.ray.dir_x = ray.dir.x[l], hit.ray.dir_y = ray.dir.y[l], hit.ray.dir_z = ray.dir.z[l];
        hit.ray.tnear = ray.tnear[l], hit.ray.tfar = ray.tfar[l], hit.ray.mask = ~0u;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        if (shadow) ::rtcOccluded1(scene, &context, &hit.ray);
        else ::rtcIntersect1(scene, &context, &hit);
        benchmark::DoNotOptimize(hit);
      }
    });
  }
  rates[threads] = double(rays) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
}

void BM_EmbreeRays(benchmark::State& state) { embreeRun(state, embreeRate, false); }
void BM_EmbreeSingleRays(benchmark::State& state) { embreeRun(state, embreeSingleRate, true); }

// Every packet a pass hands to Embree, from any render thread.
struct PassRecorder : PacketRecorder {
  std::mutex lock;
  std::vector<TracedPacket> packets;
  void record(const TracedPacket& packet) override {
    std::lock_guard<std::mutex> hold(lock);
    packets.push_back(packet);
  }
};

// The packets' rays through Embree's single-ray calls, lane by lane, in
// parallel as the pass ran them.
void replaySingle(RTCScene scene, const std::vector<TracedPacket>& packets) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, packets.size(), 64), [&](const tbb::blocked_range<size_t>& range) {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (size_t i = range.begin(); i != range.end(); ++i) {
      const TracedPacket& p = packets[i];
      for (int l = 0; l < 4; ++l) {
        if (!p.valid[l]) continue;
        RTCRayHit hit = {};
        hit.ray.org_x = p.ray.org_x[l], hit.ray.org_y = p.ray.org_y[l], hit.ray.org_z = p.ray.org_z[l];
        hit.ray.dir_x = p.ray.dir_x[l], hit.ray.dir_y = p.ray.dir_y[l], hit.ray.dir_z = p.ray.dir_z[l];
        hit.ray.tnear = p.ray.tnear[l], hit.ray.tfar = p.ray.tfar[l], hit.ray.time = p.ray.time[l];
        hit.ray.mask = ~0u;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        if (p.occluded) ::rtcOccluded1(scene, &context, &hit.ray);
        else ::rtcIntersect1(scene, &context, &hit);
        benchmark::DoNotOptimize(hit);
      }
    }
  });
}

// The packets again through Embree's own rtcIntersect4/rtcOccluded4, as
// the pass handed them over (the pass's traversal without its shading).
void replayPackets(RTCScene scene, const std::vector<TracedPacket>& packets) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, packets.size(), 64), [&](const tbb::blocked_range<size_t>& range) {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (size_t i = range.begin(); i != range.end(); ++i) {
      const TracedPacket& p = packets[i];
      if (p.occluded) {
        RTCRay4 ray = p.ray;
        ::rtcOccluded4(p.valid, scene, &context, &ray);
        benchmark::DoNotOptimize(ray);
        continue;
      }
      RTCRayHit4 rayhit;
      rayhit.ray = p.ray;
      for (int k = 0; k < 4; ++k) rayhit.hit.geomID[k] = RTC_INVALID_GEOMETRY_ID;
      ::rtcIntersect4(p.valid, scene, &context, &rayhit);
      benchmark::DoNotOptimize(rayhit);
    }
  });
}

// A tracer's pass against Embree on the very rays the pass traced (every
// ray, component and portal rays included, recorded once): the rate of the
// pass in traced rays per second, the rate of rtcIntersect1 and
// rtcOccluded1 on the same rays and threads, and their ratio, Embree's
// share of the pass time; vs_embree4 the same share for Embree's 4-lane
// calls on the pass's own packets, lanes the share of packet lanes that
// carry a ray.
void BM_TracerSameRays(benchmark::State& state) {
  const uint16_t type = uint16_t(state.range(0));
  const int threads = int(state.range(1));
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  Stage stage(type);
  PassRecorder recorder;
  g_packetRecorder.store(&recorder);
  raysOfPass(stage);
  g_packetRecorder.store(nullptr);
  uint64_t traced = 0;
  for (const TracedPacket& p : recorder.packets)
    for (int l = 0; l < 4; ++l) traced += p.valid[l] ? 1 : 0;
  double passTime = 0, embreeTime = 0, packetTime = 0;
  uint64_t passes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    raysOfPass(stage);
    const auto middle = std::chrono::steady_clock::now();
    replaySingle(stage.scene->scene, recorder.packets);
    const auto end = std::chrono::steady_clock::now();
    passTime += std::chrono::duration<double>(middle - start).count();
    embreeTime += std::chrono::duration<double>(end - middle).count();
    ++passes;
    replayPackets(stage.scene->scene, recorder.packets);
    packetTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
  }
  state.counters["lanes"] = double(traced) / (4.0 * double(recorder.packets.size()));
  state.counters["vs_embree4"] = packetTime / passTime;
  state.counters["rays/s"] = double(traced * passes) / passTime;
  state.counters["embree1_rays/s"] = double(traced * passes) / embreeTime;
  state.counters["vs_embree1"] = embreeTime / passTime;
}

// The MIS tracer's pass on the room with 100 small quads under the ceiling
// of which 1, 12 or all 100 emit: the time of a pass against that with 1
// light and with 12 (as many as the light slots, each traced at every
// vertex) on the same geometry, same thread count.
std::map<std::pair<int, int>, double> slotPass; // by (emitters, threads)

void BM_ManyLights(benchmark::State& state) {
  const int emitters = int(state.range(0)), threads = int(state.range(1));
  tbb::global_control cap(tbb::global_control::max_allowed_parallelism, size_t(threads));
  const uint32_t kept = g_tracedSlotsWithManyLights.exchange(uint32_t(state.range(2)));
  pathtrace_room::RoomOptions options;
  options.panel = false;
  options.pointLight = false;
  options.ceilingLights = 100;
  options.ceilingEmitters = emitters;
  Stage stage(zelvin::kind::MisPathTracer, options);
  uint64_t rays = 0, passes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rays += raysOfPass(stage), ++passes;
  const double pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(passes);
  if (emitters <= 12) slotPass[{emitters, threads}] = pass;
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  if (slotPass.count({1, threads})) state.counters["vs_one_light"] = pass / slotPass[{1, threads}];
  if (slotPass.count({12, threads})) state.counters["vs_12_lights"] = pass / slotPass[{12, threads}];
  g_tracedSlotsWithManyLights.store(kept);
}

// Equal error. The error of an image is its RMS difference from a long
// render of the same tracer (passes far from the timed ones, so the two
// share no sample sets) over the reference's mean, less the reference's
// own noise, which its two halves tell. The reference is made once per
// tracer and kept in the build folder under the digest of the tracer's
// first pass, so a tracer whose images change gets a new one.
constexpr int kReferencePasses = 2048, kReferenceStart = 1 << 20, kMeasuredPasses = 128;
constexpr double kTargetError = 0.05;

struct Reference {
  std::vector<float> mean;
  double meanValue = 0, noise = 0; // the image mean; the mean square of the reference's error
};

std::vector<float> framePixels(Stage& s) {
  const auto* rgb = static_cast<const float*>(s.device->rtMapFrameBuffer(s.frame, false, -1));
  std::vector<float> out(rgb, rgb + 3 * kWidth * kHeight);
  s.device->rtUnmapFrameBuffer(s.frame, 0);
  return out;
}

// Passes first .. last - 1 into a new frame buffer (a pass that does not
// accumulate starts at iteration 0).
void renderPasses(Stage& s, int first, int last) {
  s.device->rtDecRef(s.frame);
  s.frame = s.device->rtNewFrameBuffer(zelvin::kind::ImageRgbFloat, kWidth, kHeight, 1, nullptr, nullptr);
  Device::RenderFrameParams params{1, first, last};
  s.device->rtRenderFrame(s.tracer, s.room.camera, s.room.scene, s.room.toneMapper, s.frame, params);
}

uint64_t digest(const std::vector<float>& pixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  for (size_t i = 0; i < pixels.size() * sizeof(float); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

bool readHalves(const std::string& path, size_t values, std::vector<float>& a, std::vector<float>& b) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  a.resize(values), b.resize(values);
  const bool whole = std::fread(a.data(), sizeof(float), a.size(), f) == a.size() &&
                     std::fread(b.data(), sizeof(float), b.size(), f) == b.size();
  std::fclose(f);
  return whole;
}

void writeHalves(const std::string& path, const std::vector<float>& a, const std::vector<float>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(a.data(), sizeof(float), a.size(), f);
  std::fwrite(b.data(), sizeof(float), b.size(), f);
  std::fclose(f);
}

Reference referenceOf(Stage& s) {
  renderPasses(s, kReferenceStart, kReferenceStart + 1);
  char name[64];
  std::snprintf(name, sizeof name, "/many_lights_reference_%016llx.bin",
                static_cast<unsigned long long>(digest(framePixels(s))));
  const std::string path = std::string(QUAREL_BENCH_CACHE_DIR) + name;
  std::vector<float> a, b;
  if (!readHalves(path, size_t(3 * kWidth * kHeight), a, b)) {
    renderPasses(s, kReferenceStart, kReferenceStart + kReferencePasses / 2);
    a = framePixels(s);
    renderPasses(s, kReferenceStart + kReferencePasses / 2, kReferenceStart + kReferencePasses);
    b = framePixels(s);
    writeHalves(path, a, b);
  }
  Reference r;
  r.mean.resize(a.size());
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    r.mean[i] = 0.5f * (a[i] + b[i]);
    r.meanValue += r.mean[i];
    squares += double(a[i] - b[i]) * double(a[i] - b[i]);
  }
  r.meanValue /= double(a.size());
  r.noise = squares / double(a.size()) / 4.0; // a - b has four times the variance of their mean
  return r;
}

double relativeError(const std::vector<float>& image, const Reference& r) {
  double squares = 0;
  for (size_t i = 0; i < image.size(); ++i) squares += double(image[i] - r.mean[i]) * double(image[i] - r.mean[i]);
  return std::sqrt(std::max(squares / double(image.size()) - r.noise, 0.0)) / r.meanValue;
}

std::map<int, double> slotsTime; // seconds to the error, by traced slots

// Each repetition renders two fresh blocks of 64 passes (sample sets of its
// own; a block's passes are stratified together, so its error drops at its
// end) and times them. The time to the target error follows from the error
// reached, blocks being independent: time x (error / target)^2.
void BM_EqualError(benchmark::State& state) {
  const int slots = int(state.range(0));
  const uint32_t kept = g_tracedSlotsWithManyLights.exchange(uint32_t(slots));
  pathtrace_room::RoomOptions options;
  options.panel = false;
  options.pointLight = false;
  options.ceilingLights = 100;
  {
    Stage stage(zelvin::kind::MisPathTracer, options);
    const Reference reference = referenceOf(stage);
    static int run = 0;
    double toError = 0, passTime = 0, reached = 0;
    for (auto _ : state) {
      const int first = 64 * (1 + 16 * (run++ % 1024));
      renderPasses(stage, first, first + 1);
      const auto start = std::chrono::steady_clock::now();
      Device::RenderFrameParams params{1, 0, first + kMeasuredPasses};
      stage.device->rtRenderFrame(stage.tracer, stage.room.camera, stage.room.scene, stage.room.toneMapper, stage.frame,
                                  params);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                             double(kMeasuredPasses) / double(kMeasuredPasses - 1);
      const double error = relativeError(framePixels(stage), reference);
      const double needed = seconds * (error / kTargetError) * (error / kTargetError);
      state.SetIterationTime(needed);
      toError += needed, passTime += seconds / kMeasuredPasses, reached += error;
    }
    const double iterations = double(state.iterations());
    if (slots == kSamplerLightSlots) slotsTime[slots] = toError / iterations;
    state.counters["pass_ms"] = 1e3 * passTime / iterations;
    state.counters["error_128"] = reached / iterations;
    if (slotsTime.count(kSamplerLightSlots))
      state.counters["vs_all_slots"] = toError / iterations / slotsTime[kSamplerLightSlots];
  }
  g_tracedSlotsWithManyLights.store(kept);
}

void threadArgs(benchmark::internal::Benchmark* b, bool withTracer) {
  const int logical = int(sysconf(_SC_NPROCESSORS_CONF));
  std::vector<int> counts;
  for (int n = 1; n < logical; n *= 2) counts.push_back(n);
  counts.push_back(logical);
  if (!withTracer) {
    for (int n : counts) b->Arg(n);
    return;
  }
  for (int type : {zelvin::kind::MisPathTracer, zelvin::kind::PathTracer})
    for (int level : {0, 1})
      for (int n : counts) b->Args({type, level, n});
}

BENCHMARK(BM_EmbreeRays)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, false); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EmbreeSingleRays)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, false); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TracerPass)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, true); })
    ->ArgNames({"type", "sse41", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TracerSameRays)
    ->ArgsProduct({{zelvin::kind::MisPathTracer, zelvin::kind::PathTracer}, {1, int(sysconf(_SC_NPROCESSORS_CONF))}})
    ->ArgNames({"type", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// With more lights than slots a vertex traces kTracedSlotsWithManyLights of
// them; the last case traces all 12, as the tracer did before.
BENCHMARK(BM_ManyLights)
    ->ArgsProduct({{1, 12, 100}, {1, int(sysconf(_SC_NPROCESSORS_CONF))}, {int(kTracedSlotsWithManyLights)}})
    ->Args({100, int(sysconf(_SC_NPROCESSORS_CONF)), kSamplerLightSlots})
    ->ArgNames({"emitters", "threads", "traced_slots"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EqualError)
    ->Arg(kSamplerLightSlots)
    ->Arg(int(kTracedSlotsWithManyLights))
    ->ArgNames({"traced_slots"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
ZELVIN_KERNEL_END
