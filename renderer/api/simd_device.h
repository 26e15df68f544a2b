/*
 * Declares the device through which a host creates handles, sets their parameters, commits them
 * and renders with the results. Values are set on a handle under a 16-bit key, rtCommit calls the
 * handle's create, and rendering, picking and camera navigation then work on the object behind the
 * handle, not on the handle itself. Scene edits go through the scene handle or to the Embree scene
 * it holds. An operation normally takes the shared mutex before it looks at its handles and keeps
 * it until it returns, so a frame being rendered holds up other locked calls. rtFinishFrame and
 * rtPauseResumeRendering go without the mutex in order to reach a running pass.
 */
#pragma once
// The device: serialises the host's calls with one mutex, checks handles
// and keys, builds handles by type code and forwards to the handles, the
// parameter bridges and the kernel entries.

#include "api/device.h"
#include "api/handle.h"
#include "api/scene_handle.h"
#include "sys/mutex.h"

#include <cstdint>
#include <string>

namespace zelvin {

// Incremented by every operation that takes the device mutex; nothing
// reads it.
extern uint64_t g_time;

// "threads=" and the decimal sum of the logical processors and
// numThreads, then a blank and cfg when cfg is given.
std::string embreeConfiguration(unsigned long numThreads, const char* cfg);

// Bad arguments are reported by exceptions, some as std::runtime_error and some as ZelvinException
// with an error code, so a caller has to be ready for both. The lock is a local object in each
// operation that takes it, so a throw ends the locked section too.
class SimdDevice : public Device {
public:
  SimdDevice(unsigned long numThreads, const char* cfg);
  ~SimdDevice() override;

  bool setPriority(int priority) override;
  __RTMultiCamera* rtNewMultiCamera() override;
  __RTCamera* rtNewCamera(uint16_t type) override;
  __RTData* rtNewData(uint16_t type, size_t bytes, const void* data) override;
  __RTData* rtNewDataFromFile(uint16_t type, const char* path, size_t offset, size_t bytes) override;
  __RTImage* rtNewImage(uint16_t type, size_t width, size_t height, const void* data, bool copy) override;
  // A leading "server:" is dropped from the path. A null path, a missing file or something other
  // than a regular file throws, while a file that opens but does not decode yields a 1 by 1 white
  // image. The pixels are handed to rtNewImage with copy set, because the decoded image is
  // released when this call returns.
  __RTImage* rtNewImageFromFile(const char* path) override;
  __RTTexture* rtNewTexture(uint16_t type) override;
  __RTMaterial* rtNewMaterial(uint16_t type) override;
  __RTShape* rtNewShape(uint16_t type) override;
  __RTLight* rtNewLight(uint16_t type) override;
  __RTPrimitive* rtNewShapePrimitive(__RTShape* shape, __RTMaterial* material, const float* transform) override;
  __RTPrimitive* rtNewLightPrimitive(__RTLight* light, __RTMaterial* material, const float* transform) override;
  __RTPrimitive* rtTransformPrimitive(__RTPrimitive* primitive, const float* transform) override;
  __RTScene* rtNewScene(uint16_t type) override;
  void rtSetPrimitive(__RTScene* scene, uint32_t& id, __RTPrimitive* primitive) override;
  __RTToneMapper* rtNewToneMapper(uint16_t type) override;
  __RTBackplate* rtNewSpherical() override;
  __RTRenderer* rtNewRenderer(uint16_t type) override;
  __RTFrameBuffer* rtNewFrameBuffer(uint16_t type, size_t width, size_t height, size_t count, void** memory,
                                    float** unused) override;
  __RTFrameBuffer* rtNewFrameBufferFromRaw(uint16_t type, size_t bytes, void* memory, size_t count) override;
  // The bool is ignored. The index picks a buffer of the swap chain and has to be below the
  // chain's buffer count.
  const void* rtMapFrameBuffer(__RTFrameBuffer* frameBuffer, bool unused, int index) override;
  void rtUnmapFrameBuffer(__RTFrameBuffer* frameBuffer, int unused) override;
  const float* rtMapAlphaBuffer(__RTFrameBuffer* frameBuffer, int index) override;
  void rtUnmapAlphaBuffer(__RTFrameBuffer* frameBuffer, int unused) override;
  const void* rtMapFrameBufferRaw(__RTFrameBuffer* frameBuffer, size_t& bytes) override;
  void rtUnmapFrameBufferRaw(__RTFrameBuffer* frameBuffer) override;
  int rtResizeFrameBuffer(__RTFrameBuffer* frameBuffer, size_t width, size_t height, float& sx, float& sy) override;
  void rtSwapBuffers(__RTFrameBuffer* frameBuffer) override;
  // Null is ignored here and in rtDecRef, so a host can pass on an optional handle without testing
  // it first.
  void rtIncRef(__RTHandle* handle) override;
  void rtDecRef(__RTHandle* handle) override;
  void rtUnSet(__RTHandle* handle, uint16_t key) override;
  void rtSetBool1(__RTHandle* handle, uint16_t key, bool x) override;
  void rtSetBool2(__RTHandle* handle, uint16_t key, bool x, bool y) override;
  void rtSetBool3(__RTHandle* handle, uint16_t key, bool x, bool y, bool z) override;
  void rtSetBool4(__RTHandle* handle, uint16_t key, bool x, bool y, bool z, bool w) override;
  // Unlike rtSetInt2 to rtSetInt4, this accepts a null handle, which addresses the global server
  // count and server index instead of a parameter.
  void rtSetInt1(__RTHandle* handle, uint16_t key, int x) override;
  void rtSetInt2(__RTHandle* handle, uint16_t key, int x, int y) override;
  void rtSetInt3(__RTHandle* handle, uint16_t key, int x, int y, int z) override;
  void rtSetInt4(__RTHandle* handle, uint16_t key, int x, int y, int z, int w) override;
  void rtSetFloat1(__RTHandle* handle, uint16_t key, float x) override;
  void rtSetFloat2(__RTHandle* handle, uint16_t key, float x, float y) override;
  void rtSetFloat3(__RTHandle* handle, uint16_t key, float x, float y, float z) override;
  void rtSetFloat4(__RTHandle* handle, uint16_t key, float x, float y, float z, float w) override;
  // The stride is in bytes, and size_t(-1) asks for tightly packed elements. The type has to lie
  // between the codes Bool1 and Float4, both included.
  void rtSetArray(__RTHandle* handle, uint16_t key, uint16_t type, __RTData* data, size_t count, size_t stride,
                  size_t offset) override;
  void rtSetString(__RTHandle* handle, uint16_t key, const char* text) override;
  void rtSetImage(__RTHandle* handle, uint16_t key, __RTImage* image) override;
  void rtSetTexture(__RTHandle* handle, uint16_t key, __RTTexture* texture) override;
  void rtSetIESData(__RTHandle* handle, uint16_t key, const Ref<IESHelper>& ies) override;
  void rtSetSpherical(__RTHandle* handle, uint16_t key, __RTBackplate* backplate) override;
  void rtSetTransform(__RTHandle* handle, uint16_t key, const float* transform) override;
  void rtClear(__RTHandle* handle) override;
  void rtCommit(__RTHandle* handle) override;
  // With a null scene the handle updates its own object. With a scene, id picks the light or shape
  // in that scene which receives the handle's parameters.
  void rtUpdate(__RTHandle* handle, __RTScene* scene, uint32_t id) override;
  // Returns without rendering, and without checking a handle, when params.first is positive and
  // not below params.last.
  void rtRenderFrame(__RTRenderer* renderer, __RTCamera* camera, __RTScene* scene, __RTToneMapper* toneMapper,
                     __RTFrameBuffer* frameBuffer, RenderFrameParams& params) override;
  void rtRenderFrame(__RTRenderer* renderer, __RTMultiCamera* camera, __RTScene* scene, __RTToneMapper* toneMapper,
                     __RTFrameBuffer* frameBuffer, RenderFrameParams& params) override;
  // The frame buffer b is the source and a is the destination.
  void rtAccumulateFrame(__RTRenderer* renderer, __RTFrameBuffer* a, __RTFrameBuffer* b,
                         __RTToneMapper* toneMapper) override;
  // Meant to be called from another thread while rtRenderFrame is still running.
  void rtFinishFrame(__RTRenderer* renderer) override;
  void rtPauseResumeRendering(__RTRenderer* renderer) override;
  bool rtIsRenderingPaused(__RTRenderer* renderer) override;
  // hx, hy and hz are read as well as written, so they need values before the call.
  bool rtPick(float x, float y, float& hx, float& hy, float& hz, __RTCamera* camera, __RTScene* scene) override;
  bool rtPickObject(float x, float y, __RTCamera* camera, __RTScene* scene, int& geomID, int& primID,
                    int& instID) override;
  void rtAddCamera(Vec2<float>& position, Vec2<float>& size, int id, Color& colour, __RTCamera* camera,
                   __RTMultiCamera* multi) override;
  int rtSelectCamera(int x, int y, __RTMultiCamera* multi, float& px, float& py, float& width, float& height) override;
  void rtMoveCamera(int x, int y, __RTMultiCamera* multi) override;
  void rtResizeCamera(int x, int y, __RTMultiCamera* multi) override;
  void rtRemoveCamera(int index, __RTMultiCamera* multi) override;
  void rtSwapCamera(int index, __RTMultiCamera* multi) override;
  void rtSetFirstCameraSize(int width, int height, __RTMultiCamera* multi) override;
  void rtResizeAllCameras(float factor, __RTMultiCamera* multi) override;
  void rtGetCameraParameters(Vector3f& eye, Vector3f& target, Vector3f& up, float& a, float& b,
                             __RTCamera* camera) override;
  void rtCameraPan(float x0, float y0, float x1, float y1, __RTCamera* camera) override;
  void rtCameraRotate(float x0, float y0, float x1, float y1, __RTCamera* camera) override;
  void rtCameraDolly(float x0, float y0, float x1, float y1, __RTCamera* camera) override;
  void rtCameraRoll(float x0, float y0, float x1, float y1, __RTCamera* camera) override;
  void rtCameraDecRadius(__RTCamera* camera) override;
  void rtCameraIncRadius(__RTCamera* camera) override;
  void rtCameraUpdate(Vector3f& eye, Vector3f& target, Vector3f& up, __RTCamera* camera, float a, float b) override;
  void rtUpdatePrimitiveMaterial(int id, __RTScene* scene, __RTMaterial* material) override;
  void rtUpdatePrimitivesMaterial(int* ids, size_t count, __RTScene* scene, __RTMaterial* material) override;
  void rtEnableObject(uint32_t id, __RTScene* scene) override;
  void rtDisableObject(uint32_t id, __RTScene* scene) override;
  void rtDeleteObject(uint32_t id, __RTScene* scene) override;
  // The source scene is placed in the target scene; id is passed on by reference, so the target's
  // scene handle can change the caller's variable.
  void rtAddInstance(__RTScene* target, __RTScene* source, uint32_t& id, Transform transform) override;
  void rtInstanceTransform(__RTScene* scene, uint32_t id, Transform transform) override;
  int rtGetLastIterationNumber(__RTRenderer* renderer) override;
  __RTPortal* rtNewPortal(__RTScene* scene, __RTPrimitive* primitive) override;
  void rtRemovePortal(__RTScene* scene, __RTPortal* portal) override;
  int rtGetDroppedSampleCount(__RTRenderer* renderer) override;

private:
  // Holds the device mutex for one operation and counts it in g_time.
  class Lock {
  public:
    // Declare it as a named local at the top of an operation: an unnamed temporary would be
    // destroyed at the end of its own statement and leave the rest of the operation unlocked.
    explicit Lock(MutexSys& mutex);
    ~Lock();
    // A copy would release the same mutex a second time when it is destroyed.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    // Refers to the device's mutex without owning it, so the device has to outlive the operation.
    MutexSys& mutex_;
  };

  __RTImage* newImage(uint16_t type, size_t width, size_t height, const void* data, bool copy);

  // One mutex covers all handles of the device, so checking a handle and using its object form a
  // single step for other locked calls.
  MutexSys mutex_;
};

} // namespace zelvin
