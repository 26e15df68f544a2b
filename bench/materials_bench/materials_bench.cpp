// materials_bench: the cost of shading a packet of four hits and drawing
// one short-form sample from the composited BRDF, per material kind, with
// and without textures, in each kernel build (this source is compiled
// once per build; names end in /sse2 or /sse41).
//
//   BM_ShadeAndSample/<kind>/<build>  packets per second; the counter
//       vs_matte is the time per packet over the untextured matte's
//   BM_PlasticTracingForm/<build>     the tracing form on a plastic's
//       packet (every valid component's ray traced) ...
//   BM_ThreeIntersect4/<build>        ... against three rtcIntersect4 of
//       the same rays on the same scene

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brdfs/CompositedBRDFSample.h"
#include "core/Kernel.h"
#include "core/RefCountExports.h"
#include "core/scene/FlatScene.h"
#include "core/scene/Instance.h"
#include "core/shapes/TriangleMesh.h"
#include "core/texture/Texture.h"
#include "materials/Material.h"
#include "materials/MaterialExports.h"

extern "C" {
void* Image3f__new(int32_t width, int32_t height, void* data, bool copy);
void* Bilinear__new(void* image, const float* scale);
void* FlatScene__new(RTCScene scene, int32_t numPortals, RTCScene portalScene, const void* name, uint32_t numLights,
                     void** lights, uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances);
}

ZELVIN_KERNEL_BEGIN
namespace {

// Ends each benchmark name, so that the two compilations of this source register under different
// names in one program.
const char* const kBuild = ZELVIN_ISA_LEVEL == 0 ? "sse2" : "sse41";
const float kZero2[2] = {0, 0}, kOne2[2] = {1, 1};
const vec3f kGrey(0.5f), kWhite(1.0f);

// A 4 x 4 texture of varied greys, count 0.
void* newTexture() {
  std::vector<float> pixels(4 * 4 * 3);
  // The greys run from 0.2 (i % 13 = 0) to 0.8 (i % 13 = 12). As 13 is no multiple of 3,
  // neighbouring texels and channels differ.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0.2f + 0.05f * float(i % 13);
  const float scale[3] = {1, 1, 1};
  // The pixels are a local vector that is gone on return, so the image is asked for its own copy.
  return Bilinear__new(Image3f__new(4, 4, pixels.data(), true), scale);
}

struct KindCase {
  std::string name;
  std::function<void*(void* texture)> make; // texture null: the untextured form
  // Tells BM_ShadeAndSample whether to make a texture for this case. The makers of untextured
  // kinds ignore their argument.
  bool textured;
};

std::vector<KindCase> kinds() {
  // The makers run long after this function has returned, so those that need these values capture
  // them by copy and pass the address of the copy in the closure. A capture by reference would
  // dangle. The file-level constants such as kGrey need no capture.
  const float ior = 1.5f, rough = 0.5f, d = 0.7f, n = 20.0f;
  return {
      {"Matte", [](void*) { return Matte__new(&kGrey.x, nullptr, kZero2, kOne2, 0.0f); }, false},
      {"MatteTextured", [](void* t) { return Matte__new(&kGrey.x, t, kZero2, kOne2, 0.0f); }, true},
      {"OrenNayarMatte", [](void*) { return Matte__new(&kGrey.x, nullptr, kZero2, kOne2, 0.5f); }, false},
      {"TexturedMatteKind", [](void* t) { return MatteTextured__new(t, kZero2, kOne2); }, true},
      {"Velvet", [](void*) { return Velvet__new(&kGrey.x, &kWhite.x, 2.0f, 1.0f); }, false},
      {"Plastic",
       [](void*) {
         return Plastic__new(&kGrey.x, nullptr, kZero2, kOne2, &kWhite.x, 1.5f, 0.1f, nullptr, kZero2, kOne2);
       },
       false},
      {"PlasticTextured",
       [](void* t) { return Plastic__new(&kGrey.x, t, kZero2, kOne2, &kWhite.x, 1.5f, 0.1f, t, kZero2, kOne2); }, true},
      {"MatteObject", [=](void*) { return MatteObject__new(&kGrey.x, &ior, &kWhite.x, &rough); }, false},
      {"ThinSSS",
       [](void*) { return ThinSSS__new(0.6f, 0.0f, 0.4f, &kWhite.x, nullptr, kZero2, kOne2, &kGrey.x, 0.0f); }, false},
      {"Dielectric",
       [](void*) { return Dielectric__new(1.0f, &kWhite.x, 1.5f, &kWhite.x, false, 0, nullptr, kZero2, kOne2); },
       false},
      {"DielectricDispersionTextured",
       [](void* t) { return Dielectric__new(1.0f, &kWhite.x, 1.5f, &kWhite.x, true, 0.5f, t, kZero2, kOne2); }, true},
      {"RoughDielectric",
       [](void*) {
         return RoughDielectric__new(1.0f, &kWhite.x, 1.5f, &kWhite.x, 0.5f, false, 0, nullptr, kZero2, kOne2);
       },
       false},
      {"ThinDielectric", [](void*) { return ThinDielectric__new(&kGrey.x, 1.5f, 0.1f); }, false},
      {"Mirror", [](void*) { return Mirror__new(&kWhite.x); }, false},
      {"Metal",
       [](void*) {
         return Metal__new(&kWhite.x, nullptr, kZero2, kOne2, &kGrey.x, &kWhite.x, 0.5f, nullptr, kZero2, kOne2);
       },
       false},
      {"MetalTextured",
       [](void* t) { return Metal__new(&kWhite.x, t, kZero2, kOne2, &kGrey.x, &kWhite.x, 0.5f, t, kZero2, kOne2); },
       true},
      {"MetallicPaint",
       [](void*) {
         return MetallicPaint__new(&kWhite.x, 0.1f, 1.45f, 100.0f, &kGrey.x, 0.0f, 25.6f, 1.0f, 1.0f, &kGrey.x);
       },
       false},
      {"ShinyMetal", [](void*) { return ShinyMetal__new(&kGrey.x, &kGrey.x, 0.2f, 1.5f); }, false},
      {"Obj", [=](void*) { return Obj__new(nullptr, &d, nullptr, &kGrey.x, nullptr, &kWhite.x, nullptr, &n, nullptr); },
       false},
      {"ObjTextured", [=](void* t) { return Obj__new(t, &d, t, &kGrey.x, t, &kWhite.x, t, &n, nullptr); }, true},
  };
}

DifferentialGeometry packetHit() {
  DifferentialGeometry dg{};
  // The shading and geometric normals are both +z, so the four hits lie on a flat surface facing
  // up. Only x and the first texture coordinate differ between the lanes, which makes textured
  // kinds look up four different places.
  dg.Ns = dg.Ng = vvec3f(vfloat(0.0f), vfloat(0.0f), vfloat(1.0f));
  dg.P = vvec3f(vfloat(0.1f, 0.2f, 0.3f, 0.4f), vfloat(0.2f), vfloat(0.0f));
  dg.st = vvec2f(vfloat(0.1f, 0.4f, 0.6f, 0.9f), vfloat(0.3f));
  dg.epsScale = vfloat(1.0f);
  return dg;
}

// One packet: clear, the sub-material ids, shade, one short-form sample.
struct Shader {
  const Material* material;
  // One BRDF record is reused for every packet, which is why run() has to clear it before each
  // shade.
  std::unique_ptr<CompositedBRDF> brdf{new CompositedBRDF()};
  DifferentialGeometry dg = packetHit();
  // Unit length already: 0.09 + 0.01 + 0.9 = 1, so nothing normalises it.
  const vvec3f wo{vfloat(0.3f), vfloat(0.1f), vfloat(0.9486833f)};
  RTCRay ray{};
  vMedium medium{vvec3f(vfloat(1.0f)), vfloat(1.0f)};
  uint32_t step = 0;

  // The order matters: the ids come first because shade needs one, and the clear comes before
  // shade so that a packet does not start with what the one before it left in the BRDF. The sample
  // is then drawn from what shade has just written.
  vfloat run() {
    const vbool all4(true);
    const vint ids = material->getSubMatId(material, dg, medium, all4);
    CompositedBRDF__clear(*brdf);
    // Shade takes a single sub-material id for the whole packet, so lane 0 speaks for all four.
    // That is enough here because a benchmark has one material under every lane.
    material->shade(material, ray, dg, ids[0], *brdf, all4);
    // Walks u through 0, 1/97, ... 96/97 and round again, so the samples vary without the cost of
    // a random generator in the timed code. Step 98, for example, gives 1/97, about 0.0103. The
    // second coordinate runs the other way from 1 down to 1/97, and the last random number stays
    // below 0.9.
    const float u = float(step++ % 97) * (1.0f / 97);
    Sample3f wi;
    vint kind;
    const uint32_t allowed = BRDF_ALL;
    const vvec3f v = CompositedBRDF__sample(*brdf, wo, dg, wi, kind, vvec2f(vfloat(u), vfloat(1.0f - u)),
                                            vfloat(u * 0.9f), allowed, all4);
    // Joins the BRDF value and the pdf in one result, so a caller that keeps it alive keeps both
    // computations alive.
    return v.x + wi.pdf;
  }
};

// Seconds per packet of the untextured matte, measured once per build.
double matteSecondsPerPacket() {
  // The initialiser of a function-local static runs on the first call only. Every later case
  // divides by the same baseline, and the 200000 packets are not measured again.
  static const double seconds = [] {
    forceKernelLevel(ZELVIN_ISA_LEVEL);
    void* m = Matte__new(&kGrey.x, nullptr, kZero2, kOne2, 0.0f);
    // Objects come from their constructors with a count of 0, so this takes the one reference that
    // the decref below gives back.
    RefCount__incref(m);
    Shader s{static_cast<const Material*>(m)};
    const int n = 200000;
    vfloat sink(0.0f);
    const auto start = std::chrono::steady_clock::now();
    // The results are summed and the sum is used after the clock is read, so the loop cannot be
    // removed as dead code.
    for (int i = 0; i < n; ++i) sink += s.run();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
    benchmark::DoNotOptimize(sink);
    RefCount__decref(m);
    forceKernelLevel(-1);
    return t;
  }();
  return seconds;
}

void BM_ShadeAndSample(benchmark::State& state, const KindCase& k) {
  // Has to come before the kernel level is forced: on its first call the baseline forces the level
  // itself and ends by setting it back to -1, which would undo a level forced earlier.
  const double matte = matteSecondsPerPacket();
  forceKernelLevel(ZELVIN_ISA_LEVEL);
  void* texture = k.textured ? newTexture() : nullptr;
  // The benchmark holds its own reference to the texture until after the material has been
  // released.
  RefCount__incref(texture);
  void* m = k.make(texture);
  RefCount__incref(m);
  Shader s{static_cast<const Material*>(m)};
  // The loop is timed by hand as well, because vs_matte needs the elapsed seconds as a number
  // while the benchmark library reports its times only afterwards.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(s.run());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An item is one packet, so the reported rate counts packets and not single hits.
  state.SetItemsProcessed(state.iterations());
  // A ratio of times per packet. If 10 million iterations take 2 s, a packet costs 200 ns; against
  // a matte of 100 ns the counter shows 2.
  state.counters["vs_matte"] = elapsed / double(state.iterations()) / matte;
  RefCount__decref(m);
  RefCount__decref(texture);
  forceKernelLevel(-1);
}

// A 2 x 2 unit floor of two triangles under the packet and a roof at z = 1
// over it, so that every sampled ray hits something.
struct TracingScene {
  RTCDevice device = rtcNewDevice(nullptr);
  Scene* scene = nullptr;
  TracingScene() {
    RTCScene rtc = rtcNewScene(device);
    // Both quads reach from -5 to 5 in x and y, far beyond the packet's points at x 0.1 to 0.4 and
    // y 0.2.
    const vec3fa quads[2][4] = {{vec3fa(-5, -5, 0), vec3fa(5, -5, 0), vec3fa(5, 5, 0), vec3fa(-5, 5, 0)},
                                {vec3fa(-5, -5, 1), vec3fa(5, -5, 1), vec3fa(5, 5, 1), vec3fa(-5, 5, 1)}};
    // Two triangles that share the diagonal from corner 0 to corner 2. The fourth number of each
    // entry is not a corner.
    const vec4i indices[2] = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    // The array is handed to FlatScene__new below and is not freed here, so it comes from the
    // kernel allocator and not from a local container.
    void** instances = static_cast<void**>(kernelAlloc(2 * sizeof(void*)));
    for (int q = 0; q < 2; ++q) {
      TriangleMesh* mesh = kernelNew<TriangleMesh>();
      TriangleMesh__Constructor(mesh, quads[q], nullptr, nullptr, nullptr, 4, indices, 2);
      vec3f lower, upper;
      // The mesh must join the Embree scene before the commit. The returned id goes to its
      // instance, which ties the instance to that geometry.
      const uint32_t id = mesh->base.add(rtc, &mesh->base, lower, upper);
      Instance* instance = kernelNew<Instance>();
      Instance__Constructor(instance, &mesh->base, nullptr, nullptr, id);
      RefCount__IncRef(instance);
      instances[q] = instance;
    }
    rtcCommitScene(rtc);
    scene = static_cast<Scene*>(FlatScene__new(rtc, 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 2, instances));
    RefCount__incref(scene);
    // Drops only this constructor's reference. BM_ThreeIntersect4 still traces through
    // world.scene->scene later, so the flat scene must keep the Embree scene alive.
    rtcReleaseScene(rtc);
  }
  ~TracingScene() {
    // The scene goes first, since what it holds was made on the device released next.
    RefCount__decref(scene);
    rtcReleaseDevice(device);
  }
};

struct Tracing {
  // Room for one traced result per BRDF component, up to maxComponents. The caller makes it once
  // on the heap and reuses it for all packets.
  vvec3f values[maxComponents];
  vint kinds[maxComponents];
  RTCRay rays[maxComponents];
  Sample3f samples[maxComponents];
};

void BM_PlasticTracingForm(benchmark::State& state) {
  forceKernelLevel(ZELVIN_ISA_LEVEL);
  TracingScene world;
  void* m = Plastic__new(&kGrey.x, nullptr, kZero2, kOne2, &kWhite.x, 1.5f, 0.1f, nullptr, kZero2, kOne2);
  RefCount__incref(m);
  Shader s{static_cast<const Material*>(m)};
  // Lifts the packet midway between the floor at z = 0 and the roof at z = 1, so rays going up and
  // rays going down both have a surface ahead.
  s.dg.P.z = vfloat(0.5f);
  std::unique_ptr<Tracing> t(new Tracing());
  uint32_t step = 0;
  for (auto _ : state) {
    CompositedBRDF__clear(*s.brdf);
    // Passes sub-material 0 directly, without the getSubMatId call that Shader::run makes, so that
    // lookup is not part of this timing.
    s.material->shade(s.material, s.ray, s.dg, 0, *s.brdf, vbool(true));
    const float u = float(step++ % 97) * (1.0f / 97);
    // Set anew for every packet, so no flag or probability carries over from the one before.
    vbool crosses(false), allSpecular(true);
    vfloat probability(0.0f);
    const vint index = CompositedBRDF__sample(*s.brdf, s.wo, s.dg, world.scene, t->values, t->kinds, crosses,
                                              allSpecular, t->rays, 1e-4f, vfloat(0.5f), t->samples, probability,
                                              vvec2f(vfloat(u), vfloat(1.0f - u)), vfloat(u), vint(0), vbool(true));
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations());
  RefCount__decref(m);
  forceKernelLevel(-1);
}

void BM_ThreeIntersect4(benchmark::State& state) {
  forceKernelLevel(ZELVIN_ISA_LEVEL);
  TracingScene world;
  RTCRay rays[3];
  for (int k = 0; k < 3; ++k) {
    RTCRay& r = rays[k];
    r.org = vvec3f(vfloat(0.1f, 0.2f, 0.3f, 0.4f), vfloat(0.2f), vfloat(0.5f));
    // Before normalising, the directions are (0, 0.3, 1), (0.1, 0.3, -1) and (0.2, 0.3, 1): the
    // middle packet goes down to the floor and the other two go up to the roof. The first hits
    // after 0.5 x sqrt(1.09), about 0.52.
    r.dir = normalize(vvec3f(vfloat(0.1f * k), vfloat(0.3f), vfloat(k == 1 ? -1.0f : 1.0f)));
    r.time = vfloat(0.5f);
    r.mask = vint(1);
  }
  for (auto _ : state) {
    for (RTCRay& r : rays) {
      // rtcIntersect4 shortens tfar to the hit and fills in the ids. Without this reset every
      // iteration after the first would search only up to the old hit, which is a cheaper query.
      r.tnear = vfloat(1e-4f);
      r.tfar = vfloat(INFINITY);
      r.geomID = r.primID = r.instID = vint(-1);
      rtcIntersect4(vbool(true), world.scene->scene, r);
    }
    benchmark::DoNotOptimize(rays[0].tfar);
  }
  // An item is one round of three packets, that is 12 rays, to match one packet shaded and sampled
  // in BM_PlasticTracingForm.
  state.SetItemsProcessed(state.iterations());
  forceKernelLevel(-1);
}

// The initialiser registers the benchmarks before main runs, once for each build of this source.
// It stands after the constants that kinds() uses, because objects in one source file are
// initialised from top to bottom.
const bool registered = [] {
  // Static because the registered lambdas keep references to its elements and run after this
  // initialiser has ended. The vector must not change size once they are registered.
  static const std::vector<KindCase> all = kinds();
  for (const KindCase& k : all) {
    benchmark::RegisterBenchmark(("BM_ShadeAndSample/" + k.name + "/" + kBuild).c_str(),
                                 [&k](benchmark::State& s) { BM_ShadeAndSample(s, k); });
  }
  benchmark::RegisterBenchmark((std::string("BM_PlasticTracingForm/") + kBuild).c_str(), &BM_PlasticTracingForm);
  benchmark::RegisterBenchmark((std::string("BM_ThreeIntersect4/") + kBuild).c_str(), &BM_ThreeIntersect4);
  return true;
}();

} // namespace
ZELVIN_KERNEL_END

// The kernels refer to the device's server numbers, which libzelvin's api
// defines; this program links the kernels alone (defined by one build).
#if ZELVIN_ISA_LEVEL == 0
extern "C" {
int g_serverID = 0;
int g_serverCount = 1;
}
#endif
