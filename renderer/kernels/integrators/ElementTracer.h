#pragma once
// ElementTracer (renderer type 0x9005): renders one render element per
// pass, chosen by the element mode: normals, object-id colours, depth,
// coverage, or one of the lighting passes that follow a path from the
// first hit. 8 x 8 tiles of 2 x 2 quads, one sample per pixel.
//
// Exported: ElementTracer__new (maximum depth, minimum contribution,
// epsilon, depth scale, element mode, background image or null, near
// distance; all by pointer), count 0; ElementTracer__update (record, mode).

#include <cstdint>

#include "core/embree/RTCRay.h"
#include "core/renderer/LightPath.h"
#include "core/renderer/Renderer.h"
#include "core/renderer/ScratchPad.h"
#include "core/sampler/PrecomputedSampler.h"
#include "core/shapes/DifferentialGeometry.h"

ZELVIN_KERNEL_BEGIN

struct Filter;
struct Image;

// The element modes (the bridge maps the host's render-element codes).
enum ElementMode : int32_t {
  ELEMENT_SHADING_NORMAL = 0,
  ELEMENT_GEOMETRIC_NORMAL = 1,
  ELEMENT_OBJECT_ID = 2,
  ELEMENT_REFLECTED_ID = 3,
  ELEMENT_DEPTH = 4,
  ELEMENT_COVERAGE = 5,
  ELEMENT_CLAMPED_OVER_RANGE = 6,
  ELEMENT_OVER_RANGE = 7,
  ELEMENT_LIGHTING = 8,
  ELEMENT_SAMPLE_DIRECTION = 9,
  ELEMENT_SAMPLE_PDF = 10,
  ELEMENT_LIGHT_SAMPLING = 11,
  ELEMENT_BRDF_SAMPLING = 12,
  ELEMENT_SPECULAR_PATH = 13,
  ELEMENT_CAUSTIC = 14,
};

constexpr int32_t kElementTracerMaxDepth = 38;
constexpr int32_t kElementTracerClasses = 64;

struct ElementTracer {
  Renderer base;
  uint32_t rayCount; // rays of the last pass
  int32_t maxDepth;  // 0 to 38
  float minContribution;
  float epsilon;
  int32_t mode; // ElementMode
  float nearDistance;
  float depthScale;
  int32_t samplesPerPixel; // always 1
  Filter* filter;          // counted, type 0x2002
  Image* image;            // counted, may be null: the background of camera rays
  int32_t pauseCount;      // atomic: 0 running, 1 paused (tiles never wait)
  int32_t finishCount;     // atomic: finish requests since the pass began
  int32_t pathDim2Base;
  int32_t pathDim1Base;
  PrecomputedSampler sampler;
  ScratchPad* pads; // one per worker thread, null when they could not be had
  int32_t numPads;
};

// Lays the sampler out for the scene's lights (64 classes, the light
// slots, the bounce dimensions). False when its storage could not be had.
bool ElementTracer__initSampler(ElementTracer* self, const Scene* scene);

// The id colour of an object id: Jenkins' one-at-a-time hash of its low
// byte, taken signed, with green inverted.
vvec3f ElementTracer__idColour(const vint& id);

// One camera sample: traces the path's camera ray and returns the colour
// of the element mode. pixel is the sample's normalised image position
// (it only places the background image). Adds its rays to rayCount.
vvec3f ElementIntegrator_Li(const ElementTracer* self, const vvec2f& pixel, LightPath& path, const Scene* scene,
                            const PrecomputedSample& sample, vint& rayCount, vfloat& alpha, ScratchPad* pad,
                            const vbool& active);

// The surface passes at a hit without an emitter: path.ray produced dg.
vvec3f ElementIntegrator_Li(const ElementTracer* self, DifferentialGeometry dg, const LightPath& path,
                            const Scene* scene, const PrecomputedSample& sample, vint& rayCount, vfloat& alpha,
                            ScratchPad* pad, const vbool& active);

ZELVIN_KERNEL_END
