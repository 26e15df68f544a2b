// Device operations that use built objects: frame buffers, rendering,
// picking, multi-cameras, camera navigation and scene edits.
#include "api/simd_device.h"

#include "api/device_casts.h"
#include "api/embree_host.h"
#include "api/exception.h"

namespace zelvin {
namespace {

// Returns a bare pointer that holds no reference of its own, so it should be used only inside the
// locked call that obtained it.
void* chainOf(Device::__RTFrameBuffer* frameBuffer) {
  return castConstant(frameBuffer, "framebuffer", SimdConstHandle::FRAMEBUFFER)->object().ptr();
}

// Enough for editing the camera list, where an empty multi-camera is valid; rendering goes through
// renderableMultiOf instead.
void* multiOf(Device::__RTMultiCamera* multi) {
  return castConstant(multi, "multicamera", SimdConstHandle::MULTICAMERA)->object().ptr();
}

// A pass reads the multi-camera's first camera.
void* renderableMultiOf(Device::__RTMultiCamera* multi) {
  void* m = multiOf(multi);
  // A new multi-camera with a count of 0 is stopped here, before a pass could ask for its first
  // camera; a count of 1 is enough.
  if (ZELVIN_CALL(MultiCamera__getCount, m) < 1)
    throw ZelvinException(ERROR_INVALID_PROPERTY, "multicamera has no camera to render through");
  return m;
}

// Embree (built with assertions) aborts on an id it never handed out.
const SceneHandle* sceneWithGeometry(Device::__RTScene* scene, uint32_t id) {
  const SceneHandle* s = castScene(scene);
  // Without a main scene there is nothing for the id to refer to, so this comes before the
  // geometry test and has its own message.
  if (!s->mainScene()) throw std::runtime_error("scene flags not set");
  if (!s->hasGeometry(id))
    throw ZelvinException(ERROR_INVALID_PRIMITIVE, "no geometry with id " + std::to_string(id) + " in the scene");
  return s;
}

// Two steps: the cast checks that the handle is of the renderer kind, then committedObject
// supplies the built object. The camera and tone mapper helpers below follow the same pattern with
// their own kinds.
void* rendererOf(Device::__RTRenderer* renderer) {
  return committedObject(castParameter(renderer, "renderer", ParameterKind::RENDERER), "renderer");
}

// Its signature matches the cameraObject parameter of renderFrames, which receives this function
// as a pointer.
void* cameraOf(Device::__RTCamera* camera) {
  return committedObject(castParameter(camera, "camera", ParameterKind::CAMERA), "camera");
}

void* toneMapperOf(Device::__RTToneMapper* toneMapper) {
  return committedObject(castParameter(toneMapper, "tonemapper", ParameterKind::TONEMAPPER), "tonemapper");
}

void* materialOf(Device::__RTMaterial* material) {
  return castParameter(material, "material", ParameterKind::MATERIAL)->object().ptr();
}

} // namespace

const void* SimdDevice::rtMapFrameBuffer(__RTFrameBuffer* frameBuffer, bool, int index) {
  Lock lock(mutex_);
  void* chain = chainOf(frameBuffer);
  const int count = ZELVIN_CALL(SwapChain__getCount, chain);
  // An index equal to the count is already out of range: with 2 buffers, 1 passes this test and 2
  // throws.
  if (index >= count)
    throw ZelvinException(ERROR_INVALID_PROPERTY, "frame buffer index " + std::to_string(index) +
                                                      " past the swap chain's " + std::to_string(count) + " buffers");
  // The lock ends with this return, so the host reads the mapped memory outside the mutex. It
  // should call rtUnmapFrameBuffer when it has finished.
  return ZELVIN_CALL(SwapChain__map, chain, index);
}

// The second argument is ignored: unmapping applies to the chain and not to a chosen index.
void SimdDevice::rtUnmapFrameBuffer(__RTFrameBuffer* frameBuffer, int) {
  Lock lock(mutex_);
  ZELVIN_CALL(SwapChain__unmap, chainOf(frameBuffer));
}

// The alpha buffer has its own pair of map and unmap entries, so it is released by
// rtUnmapAlphaBuffer and not by rtUnmapFrameBuffer.
const float* SimdDevice::rtMapAlphaBuffer(__RTFrameBuffer* frameBuffer, int index) {
  Lock lock(mutex_);
  return ZELVIN_CALL(SwapChain__mapAlpha, chainOf(frameBuffer), index);
}

void SimdDevice::rtUnmapAlphaBuffer(__RTFrameBuffer* frameBuffer, int) {
  Lock lock(mutex_);
  ZELVIN_CALL(SwapChain__unmapAlpha, chainOf(frameBuffer));
}

// Waits for a pass in progress, since rtRenderFrame keeps the mutex while it renders, so buffers
// are not swapped through this call in the middle of a pass.
void SimdDevice::rtSwapBuffers(__RTFrameBuffer* frameBuffer) {
  Lock lock(mutex_);
  ZELVIN_CALL(SwapChain__swap, chainOf(frameBuffer));
}

// ---------------------------------------------------------------- rendering

namespace {

// Both forms: render only when first <= 0 or first < last, checking the
// handles in the order renderer, camera, scene, tone mapper, frame buffer.
template <typename Camera, typename Entry>
void renderFrames(Device::__RTRenderer* renderer, Camera* camera, void* (*cameraObject)(Camera*),
                  Device::__RTScene* scene, Device::__RTToneMapper* toneMapper, Device::__RTFrameBuffer* frameBuffer,
                  const Device::RenderFrameParams& params, Entry entry, const char* name) {
  // For example, first 0 with last 0 renders, first 3 with last 4 renders, and first 4 with last 4
  // returns at once. This happens before the handles are resolved, so an empty range succeeds even
  // with bad handles.
  if (params.first > 0 && params.first >= params.last) return;
  void* r = rendererOf(renderer);
  // The function passed in supplies the camera object, which lets one template serve both a single
  // camera and a multi-camera.
  void* c = cameraObject(camera);
  void* s = committedScene(castScene(scene));
  void* t = toneMapperOf(toneMapper);
  void* f = chainOf(frameBuffer);
  // The entry gets bare pointers. They stay usable because the caller holds the device mutex,
  // which keeps a locked commit or release from replacing the objects during the pass.
  callEntry(entry, name, r, c, s, t, f, params.accumulate, params.first, params.last);
}

} // namespace

void SimdDevice::rtRenderFrame(__RTRenderer* renderer, __RTCamera* camera, __RTScene* scene, __RTToneMapper* toneMapper,
                               __RTFrameBuffer* frameBuffer, RenderFrameParams& params) {
  Lock lock(mutex_);
  // The camera helper and the kernel entry have to be chosen as a pair: cameraOf yields the object
  // that Renderer__renderFrame takes, while the overload below pairs renderableMultiOf with the
  // multi-camera entry.
  renderFrames(renderer, camera, &cameraOf, scene, toneMapper, frameBuffer, params, kernels().Renderer__renderFrame,
               "Renderer__renderFrame");
}

void SimdDevice::rtRenderFrame(__RTRenderer* renderer, __RTMultiCamera* camera, __RTScene* scene,
                               __RTToneMapper* toneMapper, __RTFrameBuffer* frameBuffer, RenderFrameParams& params) {
  Lock lock(mutex_);
  renderFrames(renderer, camera, &renderableMultiOf, scene, toneMapper, frameBuffer, params,
               kernels().Renderer__renderFrameMulti, "Renderer__renderFrameMulti");
}

void SimdDevice::rtAccumulateFrame(__RTRenderer* renderer, __RTFrameBuffer* a, __RTFrameBuffer* b,
                                   __RTToneMapper* toneMapper) {
  Lock lock(mutex_);
  void* r = rendererOf(renderer);
  // The source is resolved before the destination, but the kernel entry takes the destination
  // first. Swapping the two pointers would still compile, since both are void*.
  void* source = chainOf(b);
  void* destination = chainOf(a);
  ZELVIN_CALL(Renderer__accumlateFrame, r, destination, source, toneMapperOf(toneMapper));
}

// Reaches a renderer during a pass, also a paused one, so takes no device
// mutex (the pass holds it until its tiles are done): the request ends the
// pass after the tiles in flight. The reference it holds keeps the renderer
// alive should a commit replace it meanwhile.
void SimdDevice::rtFinishFrame(__RTRenderer* renderer) {
  const SimdRef r = rendererBesidePass(renderer);
  ZELVIN_CALL(Renderer__finish, r.ptr());
}

// Reaches a renderer during a pass: no device mutex.
void SimdDevice::rtPauseResumeRendering(__RTRenderer* renderer) {
  // Taking the mutex here would deadlock a paused renderer: the paused pass holds the mutex, and
  // the call that should resume it would wait for that pass to end. The local reference keeps the
  // renderer alive during the call.
  const SimdRef r = rendererBesidePass(renderer);
  ZELVIN_CALL(Renderer__pauseResume, r.ptr());
}

// Takes the mutex, so a call made during a pass waits and reports the number after that pass, not
// its progress.
int SimdDevice::rtGetLastIterationNumber(__RTRenderer* renderer) {
  Lock lock(mutex_);
  return ZELVIN_CALL(Renderer__GetIterationNumber, rendererOf(renderer));
}

// Like the iteration number, this is read between passes and not during one.
int SimdDevice::rtGetDroppedSampleCount(__RTRenderer* renderer) {
  Lock lock(mutex_);
  return ZELVIN_CALL(Renderer__GetDroppedSampleCount, rendererOf(renderer));
}

bool SimdDevice::rtPick(float x, float y, float& hx, float& hy, float& hz, __RTCamera* camera, __RTScene* scene) {
  Lock lock(mutex_);
  void* c = cameraOf(camera);
  void* s = committedScene(castScene(scene));
  // Seeded with the caller's values, so components the kernel does not write come back unchanged.
  float point[3] = {hx, hy, hz};
  const bool hit = ZELVIN_CALL(Renderer__pick, c, x, y, s, point);
  // Copied back whether or not something was hit; the caller should go by the return value and not
  // by a change in the point.
  hx = point[0];
  hy = point[1];
  hz = point[2];
  return hit;
}

bool SimdDevice::rtPickObject(float x, float y, __RTCamera* camera, __RTScene* scene, int& geomID, int& primID,
                              int& instID) {
  Lock lock(mutex_);
  void* c = cameraOf(camera);
  void* s = committedScene(castScene(scene));
  // The three ids are passed as pointers to the caller's own variables, so the kernel writes them
  // directly, without the temporary array that rtPick uses.
  return ZELVIN_CALL(Renderer__pickObject, c, x, y, s, &geomID, &primID, &instID);
}

// ------------------------------------------------------------- multi-camera

void SimdDevice::rtAddCamera(Vec2<float>& position, Vec2<float>& size, int id, Color& colour, __RTCamera* camera,
                             __RTMultiCamera* multi) {
  Lock lock(mutex_);
  void* m = multiOf(multi);
  // The address of x stands for the whole pair, which relies on the two components of Vec2 lying
  // next to each other. The multi-camera is resolved before the camera, so its error is reported
  // first.
  ZELVIN_CALL(MultiCamera__addCamera, m, &position.x, &size.x, &id, colour.data(), cameraOf(camera));
}

int SimdDevice::rtSelectCamera(int x, int y, __RTMultiCamera* multi, float& px, float& py, float& width,
                               float& height) {
  Lock lock(mutex_);
  // x and y are local copies, but px, py, width and height are references, so their addresses let
  // the kernel write to the host's variables.
  return ZELVIN_CALL(MultiCamera__selectCamera, multiOf(multi), &x, &y, &px, &py, &width, &height);
}

void SimdDevice::rtMoveCamera(int x, int y, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  // The entry takes addresses, and these are of the by-value parameters, so a change the kernel
  // made to them would not reach the host.
  ZELVIN_CALL(MultiCamera__moveCamera, multiOf(multi), &x, &y);
}

void SimdDevice::rtResizeCamera(int x, int y, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  ZELVIN_CALL(MultiCamera__resizeCamera, multiOf(multi), &x, &y);
}

void SimdDevice::rtRemoveCamera(int index, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  // This entry takes the index by value, while the one in rtSwapCamera takes its address; the two
  // calls are not interchangeable in form.
  ZELVIN_CALL(MultiCamera__removeCamera, multiOf(multi), index);
}

void SimdDevice::rtSwapCamera(int index, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  ZELVIN_CALL(MultiCamera__swapCamera, multiOf(multi), &index);
}

void SimdDevice::rtSetFirstCameraSize(int width, int height, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  // Uses multiOf, so an empty multi-camera is not refused here as it would be for rendering.
  ZELVIN_CALL(MultiCamera__setFirstCameraSize, multiOf(multi), &width, &height);
}

void SimdDevice::rtResizeAllCameras(float factor, __RTMultiCamera* multi) {
  Lock lock(mutex_);
  ZELVIN_CALL(MultiCamera__resizeAllCameras, multiOf(multi), &factor);
}

// ------------------------------------------------------- camera navigation

void SimdDevice::rtGetCameraParameters(Vector3f& eye, Vector3f& target, Vector3f& up, float& a, float& b,
                                       __RTCamera* camera) {
  Lock lock(mutex_);
  // The vectors and the two floats are the caller's, so the kernel fills them in place.
  // rtCameraUpdate takes the same five values back.
  ZELVIN_CALL(CameraGetParameters, cameraOf(camera), eye.data(), target.data(), up.data(), &a, &b);
}

void SimdDevice::rtCameraPan(float x0, float y0, float x1, float y1, __RTCamera* camera) {
  Lock lock(mutex_);
  // The two points are passed by address of the local copies. Rotate, dolly and roll below use the
  // same convention and differ only in the entry called.
  ZELVIN_CALL(CameraPan, cameraOf(camera), &x0, &y0, &x1, &y1);
}

void SimdDevice::rtCameraRotate(float x0, float y0, float x1, float y1, __RTCamera* camera) {
  Lock lock(mutex_);
  ZELVIN_CALL(CameraRotate, cameraOf(camera), &x0, &y0, &x1, &y1);
}

void SimdDevice::rtCameraDolly(float x0, float y0, float x1, float y1, __RTCamera* camera) {
  Lock lock(mutex_);
  ZELVIN_CALL(CameraDolly, cameraOf(camera), &x0, &y0, &x1, &y1);
}

void SimdDevice::rtCameraRoll(float x0, float y0, float x1, float y1, __RTCamera* camera) {
  Lock lock(mutex_);
  ZELVIN_CALL(CameraRoll, cameraOf(camera), &x0, &y0, &x1, &y1);
}

void SimdDevice::rtCameraDecRadius(__RTCamera* camera) {
  Lock lock(mutex_);
  ZELVIN_CALL(CameraDecreaseRadius, cameraOf(camera));
}

void SimdDevice::rtCameraIncRadius(__RTCamera* camera) {
  Lock lock(mutex_);
  ZELVIN_CALL(CameraIncreaseRadius, cameraOf(camera));
}

void SimdDevice::rtCameraUpdate(Vector3f& eye, Vector3f& target, Vector3f& up, __RTCamera* camera, float a, float b) {
  Lock lock(mutex_);
  // a and b are copies here, unlike in rtGetCameraParameters, while the three vectors are still
  // the caller's own storage.
  ZELVIN_CALL(CameraUpdateParams, cameraOf(camera), eye.data(), target.data(), up.data(), &a, &b);
}

// -------------------------------------------------------------- scene edits

void SimdDevice::rtUpdatePrimitiveMaterial(int id, __RTScene* scene, __RTMaterial* material) {
  Lock lock(mutex_);
  // The scene is resolved before the material, so a bad scene is reported first when both are bad.
  void* s = committedScene(castScene(scene));
  ZELVIN_CALL(Scene_UpdateMaterial, s, id, materialOf(material));
}

void SimdDevice::rtUpdatePrimitivesMaterial(int* ids, size_t count, __RTScene* scene, __RTMaterial* material) {
  Lock lock(mutex_);
  void* s = committedScene(castScene(scene));
  void* m = materialOf(material);
  // Null ids are accepted with a count of 0, which makes the call a no-op once the scene and
  // material have been checked.
  if (!ids && count != 0) throw ZelvinException(ERROR_INVALID_PRIMITIVE, "invalid primitive");
  // The loop stops at the first id the scene refuses and does not undo earlier ones: for ids 3, 9,
  // 4 with 9 refused, 3 has the new material and 4 keeps its old one.
  for (size_t i = 0; i < count; ++i)
    if (!ZELVIN_CALL(Scene_UpdateMaterial, s, ids[i], m))
      throw ZelvinException(ERROR_INVALID_PRIMITIVE, "invalid primitive");
}

void SimdDevice::rtEnableObject(uint32_t id, __RTScene* scene) {
  Lock lock(mutex_);
  const SceneHandle* s = sceneWithGeometry(scene, id);
  // The order matters: the geometry is enabled and marked as updated first, and the commit comes
  // last because Embree applies changes to a scene when it is committed.
  embree::enable(s->mainScene(), id);
  embree::update(s->mainScene(), id);
  embree::commit(s->mainScene());
}

void SimdDevice::rtDisableObject(uint32_t id, __RTScene* scene) {
  Lock lock(mutex_);
  const SceneHandle* s = sceneWithGeometry(scene, id);
  // Disabling leaves the geometry in the scene under its id, so rtEnableObject can bring it back
  // with the same id.
  embree::disable(s->mainScene(), id);
  embree::update(s->mainScene(), id);
  embree::commit(s->mainScene());
}

void SimdDevice::rtDeleteObject(uint32_t id, __RTScene* scene) {
  Lock lock(mutex_);
  // Removal is left to the scene handle, which keeps the scene's own records, instead of calling
  // Embree from here as enabling and disabling do.
  castScene(scene)->deleteObject(id);
}

void SimdDevice::rtAddInstance(__RTScene* target, __RTScene* source, uint32_t& id, Transform transform) {
  Lock lock(mutex_);
  // The target is cast first, so its error is the one reported when both scenes are bad.
  SceneHandle* t = castScene(target);
  SceneHandle* s = castScene(source);
  t->addInstance(id, s, transform);
}

void SimdDevice::rtInstanceTransform(__RTScene* scene, uint32_t id, Transform transform) {
  Lock lock(mutex_);
  // The scene handle applies the transform, as it also does the adding in rtAddInstance, so id is
  // one that belongs to this scene.
  castScene(scene)->setInstanceTransform(id, transform);
}

void SimdDevice::rtRemovePortal(__RTScene* scene, __RTPortal* portal) {
  Lock lock(mutex_);
  SceneHandle* s = castScene(scene);
  // Tested after the scene and before the cast, which gives a missing portal its own message.
  if (!portal) throw std::runtime_error("need a portal to proceed");
  // The scene is given the portal's object, not the handle; the host's handle is not released
  // here.
  s->removePortal(castConstant(portal, "portal", SimdConstHandle::PORTAL)->object());
}

} // namespace zelvin
