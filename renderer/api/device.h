#pragma once
// The renderer's interface towards the host: libzelvin exports create(),
// which returns a Device; every object the host builds comes back as an
// opaque handle of one of the nested types.

#include "api/ies_helper.h"
#include "api/math.h"
#include "sys/ref.h"

#include <cstddef>
#include <cstdint>

#define ZELVIN_API __attribute__((visibility("default")))

namespace zelvin {

class Device {
public:
  // Opaque handle types; a pointer of any of them names one handle.
  struct __RTHandle {};
  struct __RTCamera : __RTHandle {};
  struct __RTMultiCamera : __RTHandle {};
  struct __RTData : __RTHandle {};
  struct __RTImage : __RTHandle {};
  struct __RTTexture : __RTHandle {};
  struct __RTMaterial : __RTHandle {};
  struct __RTShape : __RTHandle {};
  struct __RTLight : __RTHandle {};
  struct __RTPrimitive : __RTHandle {};
  struct __RTScene : __RTHandle {};
  struct __RTToneMapper : __RTHandle {};
  struct __RTBackplate : __RTHandle {};
  struct __RTRenderer : __RTHandle {};
  struct __RTFrameBuffer : __RTHandle {};
  struct __RTPortal : __RTHandle {};

  struct RenderFrameParams {
    int32_t accumulate;  // non-zero adds the pass to the accumulated image
    int32_t first;       // iteration to start from; <= 0 continues
    int32_t last;        // iteration count at which rendering stops
  };

  typedef AffineSpace3f Transform;  // four 16-byte columns

  virtual ~Device() = default;

  // The operations, in the order of the interface's virtual table.
  virtual bool setPriority(int priority) = 0;
  virtual __RTMultiCamera* rtNewMultiCamera() = 0;
  virtual __RTCamera* rtNewCamera(uint16_t type) = 0;
  virtual __RTData* rtNewData(uint16_t type, size_t bytes, const void* data) = 0;
  virtual __RTData* rtNewDataFromFile(uint16_t type, const char* path, size_t offset, size_t bytes) = 0;
  virtual __RTImage* rtNewImage(uint16_t type, size_t width, size_t height, const void* data, bool copy) = 0;
  virtual __RTImage* rtNewImageFromFile(const char* path) = 0;
  virtual __RTTexture* rtNewTexture(uint16_t type) = 0;
  virtual __RTMaterial* rtNewMaterial(uint16_t type) = 0;
  virtual __RTShape* rtNewShape(uint16_t type) = 0;
  virtual __RTLight* rtNewLight(uint16_t type) = 0;
  virtual __RTPrimitive* rtNewShapePrimitive(__RTShape* shape, __RTMaterial* material, const float* transform) = 0;
  virtual __RTPrimitive* rtNewLightPrimitive(__RTLight* light, __RTMaterial* material, const float* transform) = 0;
  virtual __RTPrimitive* rtTransformPrimitive(__RTPrimitive* primitive, const float* transform) = 0;
  virtual __RTScene* rtNewScene(uint16_t type) = 0;
  virtual void rtSetPrimitive(__RTScene* scene, uint32_t& id, __RTPrimitive* primitive) = 0;
  virtual __RTToneMapper* rtNewToneMapper(uint16_t type) = 0;
  virtual __RTBackplate* rtNewSpherical() = 0;
  virtual __RTRenderer* rtNewRenderer(uint16_t type) = 0;
  virtual __RTFrameBuffer* rtNewFrameBuffer(uint16_t type, size_t width, size_t height, size_t count,
                                            void** memory, float** unused) = 0;
  virtual __RTFrameBuffer* rtNewFrameBufferFromRaw(uint16_t type, size_t bytes, void* memory, size_t count) = 0;
  virtual const void* rtMapFrameBuffer(__RTFrameBuffer* frameBuffer, bool unused, int index) = 0;
  virtual void rtUnmapFrameBuffer(__RTFrameBuffer* frameBuffer, int unused) = 0;
  virtual const float* rtMapAlphaBuffer(__RTFrameBuffer* frameBuffer, int index) = 0;
  virtual void rtUnmapAlphaBuffer(__RTFrameBuffer* frameBuffer, int unused) = 0;
  virtual const void* rtMapFrameBufferRaw(__RTFrameBuffer* frameBuffer, size_t& bytes) = 0;
  virtual void rtUnmapFrameBufferRaw(__RTFrameBuffer* frameBuffer) = 0;
  virtual int rtResizeFrameBuffer(__RTFrameBuffer* frameBuffer, size_t width, size_t height, float& sx,
                                  float& sy) = 0;
  virtual void rtSwapBuffers(__RTFrameBuffer* frameBuffer) = 0;
  virtual void rtIncRef(__RTHandle* handle) = 0;
  virtual void rtDecRef(__RTHandle* handle) = 0;
  virtual void rtUnSet(__RTHandle* handle, uint16_t key) = 0;
  virtual void rtSetBool1(__RTHandle* handle, uint16_t key, bool x) = 0;
  virtual void rtSetBool2(__RTHandle* handle, uint16_t key, bool x, bool y) = 0;
  virtual void rtSetBool3(__RTHandle* handle, uint16_t key, bool x, bool y, bool z) = 0;
  virtual void rtSetBool4(__RTHandle* handle, uint16_t key, bool x, bool y, bool z, bool w) = 0;
  virtual void rtSetInt1(__RTHandle* handle, uint16_t key, int x) = 0;
  virtual void rtSetInt2(__RTHandle* handle, uint16_t key, int x, int y) = 0;
  virtual void rtSetInt3(__RTHandle* handle, uint16_t key, int x, int y, int z) = 0;
  virtual void rtSetInt4(__RTHandle* handle, uint16_t key, int x, int y, int z, int w) = 0;
  virtual void rtSetFloat1(__RTHandle* handle, uint16_t key, float x) = 0;
  virtual void rtSetFloat2(__RTHandle* handle, uint16_t key, float x, float y) = 0;
  virtual void rtSetFloat3(__RTHandle* handle, uint16_t key, float x, float y, float z) = 0;
  virtual void rtSetFloat4(__RTHandle* handle, uint16_t key, float x, float y, float z, float w) = 0;
  virtual void rtSetArray(__RTHandle* handle, uint16_t key, uint16_t type, __RTData* data, size_t count,
                          size_t stride, size_t offset) = 0;
  virtual void rtSetString(__RTHandle* handle, uint16_t key, const char* text) = 0;
  virtual void rtSetImage(__RTHandle* handle, uint16_t key, __RTImage* image) = 0;
  virtual void rtSetTexture(__RTHandle* handle, uint16_t key, __RTTexture* texture) = 0;
  virtual void rtSetIESData(__RTHandle* handle, uint16_t key, const Ref<IESHelper>& ies) = 0;
  virtual void rtSetSpherical(__RTHandle* handle, uint16_t key, __RTBackplate* backplate) = 0;
  virtual void rtSetTransform(__RTHandle* handle, uint16_t key, const float* transform) = 0;
  virtual void rtClear(__RTHandle* handle) = 0;
  virtual void rtCommit(__RTHandle* handle) = 0;
  virtual void rtUpdate(__RTHandle* handle, __RTScene* scene, uint32_t id) = 0;
  virtual void rtRenderFrame(__RTRenderer* renderer, __RTCamera* camera, __RTScene* scene,
                             __RTToneMapper* toneMapper, __RTFrameBuffer* frameBuffer, RenderFrameParams& params) = 0;
  virtual void rtRenderFrame(__RTRenderer* renderer, __RTMultiCamera* camera, __RTScene* scene,
                             __RTToneMapper* toneMapper, __RTFrameBuffer* frameBuffer, RenderFrameParams& params) = 0;
  virtual void rtAccumulateFrame(__RTRenderer* renderer, __RTFrameBuffer* a, __RTFrameBuffer* b,
                                 __RTToneMapper* toneMapper) = 0;
  virtual void rtFinishFrame(__RTRenderer* renderer) = 0;
  virtual void rtPauseResumeRendering(__RTRenderer* renderer) = 0;
  virtual bool rtIsRenderingPaused(__RTRenderer* renderer) = 0;
  virtual bool rtPick(float x, float y, float& hx, float& hy, float& hz, __RTCamera* camera, __RTScene* scene) = 0;
  virtual bool rtPickObject(float x, float y, __RTCamera* camera, __RTScene* scene, int& geomID, int& primID,
                            int& instID) = 0;
  virtual void rtAddCamera(Vec2<float>& position, Vec2<float>& size, int id, Color& colour, __RTCamera* camera,
                           __RTMultiCamera* multi) = 0;
  virtual int rtSelectCamera(int x, int y, __RTMultiCamera* multi, float& px, float& py, float& width,
                             float& height) = 0;
  virtual void rtMoveCamera(int x, int y, __RTMultiCamera* multi) = 0;
  virtual void rtResizeCamera(int x, int y, __RTMultiCamera* multi) = 0;
  virtual void rtRemoveCamera(int index, __RTMultiCamera* multi) = 0;
  virtual void rtSwapCamera(int index, __RTMultiCamera* multi) = 0;
  virtual void rtSetFirstCameraSize(int width, int height, __RTMultiCamera* multi) = 0;
  virtual void rtResizeAllCameras(float factor, __RTMultiCamera* multi) = 0;
  virtual void rtGetCameraParameters(Vector3f& eye, Vector3f& target, Vector3f& up, float& a, float& b,
                                     __RTCamera* camera) = 0;
  virtual void rtCameraPan(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  virtual void rtCameraRotate(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  virtual void rtCameraDolly(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  virtual void rtCameraRoll(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  virtual void rtCameraDecRadius(__RTCamera* camera) = 0;
  virtual void rtCameraIncRadius(__RTCamera* camera) = 0;
  virtual void rtCameraUpdate(Vector3f& eye, Vector3f& target, Vector3f& up, __RTCamera* camera, float a,
                              float b) = 0;
  virtual void rtUpdatePrimitiveMaterial(int id, __RTScene* scene, __RTMaterial* material) = 0;
  virtual void rtUpdatePrimitivesMaterial(int* ids, size_t count, __RTScene* scene, __RTMaterial* material) = 0;
  virtual void rtEnableObject(uint32_t id, __RTScene* scene) = 0;
  virtual void rtDisableObject(uint32_t id, __RTScene* scene) = 0;
  virtual void rtDeleteObject(uint32_t id, __RTScene* scene) = 0;
  virtual void rtAddInstance(__RTScene* target, __RTScene* source, uint32_t& id, Transform transform) = 0;
  virtual void rtInstanceTransform(__RTScene* scene, uint32_t id, Transform transform) = 0;
  virtual int rtGetLastIterationNumber(__RTRenderer* renderer) = 0;
  virtual __RTPortal* rtNewPortal(__RTScene* scene, __RTPrimitive* primitive) = 0;
  virtual void rtRemovePortal(__RTScene* scene, __RTPortal* portal) = 0;
  // Samples the renderer's last render call dropped because their colour
  // was not finite (added after the interface's original table).
  virtual int rtGetDroppedSampleCount(__RTRenderer* renderer) = 0;
};

} // namespace zelvin

// Makes the device: Embree starts with one worker per logical processor
// plus numThreads, followed by the caller's own configuration text.
extern "C" ZELVIN_API zelvin::Device* create(unsigned long numThreads, const char* cfg);
