#pragma once
// The renderer's interface towards the host: libzelvin exports create(),
// which returns a Device; every object the host builds comes back as an
// opaque handle of one of the nested types.
//
// Refusals: an operation that refuses throws a std::exception (a
// std::runtime_error, or a ZelvinException for property and primitive
// errors) whose what() is one line naming what failed, and changes nothing.
// Every operation that takes a handle refuses a pointer that is not a live
// handle of the right kind ("invalid handle", "invalid <kind> handle"); one
// that needs a built object refuses an uncommitted one ("<kind> handle not
// committed"); a type code outside a kind's list gives "unknown <kind>
// type: <code>".
// Threads: [S] any thread, one call at a time: the call waits while another
// runs, a frame included; [F] any thread, also while a frame runs (it does
// not wait); [-] does nothing.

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
    int32_t accumulate; // non-zero adds the pass to the accumulated image
    int32_t first;      // iteration to start from; <= 0 continues
    int32_t last;       // iteration count at which rendering stops
  };

  typedef AffineSpace3f Transform; // four 16-byte columns

  virtual ~Device() = default;

  // The operations, in the order of the interface's virtual table.
  // Accepted and ignored; true. [-]
  virtual bool setPriority(int priority) = 0;
  // A multi-camera (0x3004): several cameras' viewports rendered in one frame. [S]
  virtual __RTMultiCamera* rtNewMultiCamera() = 0;
  // A camera: 0x3000 pinhole, 0x3001 parallel, 0x3002 baking, 0x3003 spherical. [S]
  virtual __RTCamera* rtNewCamera(uint16_t type) = 0;
  // A buffer of `bytes` bytes: 0x600f copies `data`, 0x6010 borrows it (the host keeps it alive); refuses a null `data`
  // with bytes. [S]
  virtual __RTData* rtNewData(uint16_t type, size_t bytes, const void* data) = 0;
  // A copied buffer (0x600f only) of `bytes` bytes read at `offset` of a file (a leading "server:" dropped); refuses a
  // file that cannot be opened or holds fewer bytes. [S]
  virtual __RTData* rtNewDataFromFile(uint16_t type, const char* path, size_t offset, size_t bytes) = 0;
  // An image: 0x4000 RGB8, 0x4001 RGBA8, 0x4002 RGB float, 0x4003 RGBA float, copied or borrowed; refuses sizes past
  // 32-bit bytes and null data. [S]
  virtual __RTImage* rtNewImage(uint16_t type, size_t width, size_t height, const void* data, bool copy) = 0;
  // An image decoded from a file; refuses a path that is not a readable regular file; a file it cannot decode or
  // refuses (size, PSD, TGA) gives a white pixel, "cannot read file <path>: <reason>" on stdout and "cannot read image
  // file <path>: using a white pixel" on stderr. [S]
  virtual __RTImage* rtNewImageFromFile(const char* path) = 0;
  // A texture: 0x5000 nearest neighbour, 0x5001 bilinear. [S]
  virtual __RTTexture* rtNewTexture(uint16_t type) = 0;
  // A material: 0x7000 matte to 0x700f (see the key reference). [S]
  virtual __RTMaterial* rtNewMaterial(uint16_t type) = 0;
  // A shape: 0x8000 triangle mesh, 0x8001 triangle, 0x8002 sphere. [S]
  virtual __RTShape* rtNewShape(uint16_t type) = 0;
  // A light: 0xa000 ambient, point, spot, directional, distant, HDRI, triangle, sky model, 0xa008 IES point. [S]
  virtual __RTLight* rtNewLight(uint16_t type) = 0;
  // A primitive of a shape with an optional material and 16-float column transform (null: identity). [S]
  virtual __RTPrimitive* rtNewShapePrimitive(__RTShape* shape, __RTMaterial* material, const float* transform) = 0;
  // A primitive of a light, optionally with a material and a transform. [S]
  virtual __RTPrimitive* rtNewLightPrimitive(__RTLight* light, __RTMaterial* material, const float* transform) = 0;
  // A new primitive: the same contents with `transform` applied after its own. [S]
  virtual __RTPrimitive* rtTransformPrimitive(__RTPrimitive* primitive, const float* transform) = 0;
  // A scene: 0x600b flat (rebuilt by each commit), 0x600c instancing (edited in place); set key 0x6007 (flags) before
  // use. [S]
  virtual __RTScene* rtNewScene(uint16_t type) = 0;
  // Puts a primitive into the scene: a flat scene's slot `id` (null empties it; refuses an id past the limit), an
  // instancing scene's new id (written back). [S]
  virtual void rtSetPrimitive(__RTScene* scene, uint32_t& id, __RTPrimitive* primitive) = 0;
  // A tone mapper: 0xa500 default, 0xa501 Uncharted 2. [S]
  virtual __RTToneMapper* rtNewToneMapper(uint16_t type) = 0;
  // A spherical backplate (0x506). [S]
  virtual __RTBackplate* rtNewSpherical() = 0;
  // A renderer: 0x9000 debug, 0x9001 path tracer, 0x9002 MIS path tracer, 0x9003 fast path tracer, 0x9004 VPL, 0x9005
  // element tracer. [S]
  virtual __RTRenderer* rtNewRenderer(uint16_t type) = 0;
  // A swap chain of `count` frame buffers: 0x4000 RGB8, 0x4001 RGBA8, 0x4002 RGB float; refuses a zero size or count
  // and sizes past 32-bit bytes ("invalid framebuffer size"), and a chain whose buffers, records and 24 bytes per pixel
  // of accumulation, alpha and pass count exceed the address-space limit or cannot be allocated ("not enough memory
  // for the framebuffer: N bytes"); no handle is made then. [S]
  virtual __RTFrameBuffer* rtNewFrameBuffer(uint16_t type, size_t width, size_t height, size_t count, void** memory,
                                            float** unused) = 0;
  // Not supported: null. [-]
  virtual __RTFrameBuffer* rtNewFrameBufferFromRaw(uint16_t type, size_t bytes, void* memory, size_t count) = 0;
  // The pixels of buffer `index` (negative: the current one); refuses an index past the chain. Valid until unmapped.
  // [S]
  virtual const void* rtMapFrameBuffer(__RTFrameBuffer* frameBuffer, bool unused, int index) = 0;
  // Ends a map. [S]
  virtual void rtUnmapFrameBuffer(__RTFrameBuffer* frameBuffer, int unused) = 0;
  // The per-pixel alpha floats of the accumulated image (whatever the index). [S]
  virtual const float* rtMapAlphaBuffer(__RTFrameBuffer* frameBuffer, int index) = 0;
  // Ends an alpha map. [S]
  virtual void rtUnmapAlphaBuffer(__RTFrameBuffer* frameBuffer, int unused) = 0;
  // Not supported: null. [-]
  virtual const void* rtMapFrameBufferRaw(__RTFrameBuffer* frameBuffer, size_t& bytes) = 0;
  // Not supported. [-]
  virtual void rtUnmapFrameBufferRaw(__RTFrameBuffer* frameBuffer) = 0;
  // Not supported: 0. [-]
  virtual int rtResizeFrameBuffer(__RTFrameBuffer* frameBuffer, size_t width, size_t height, float& sx, float& sy) = 0;
  // Moves the swap chain on to its next buffer. [S]
  virtual void rtSwapBuffers(__RTFrameBuffer* frameBuffer) = 0;
  // Takes one more reference to the handle (null: nothing). [S]
  virtual void rtIncRef(__RTHandle* handle) = 0;
  // Drops one reference; the last one frees the handle (null: nothing). [S]
  virtual void rtDecRef(__RTHandle* handle) = 0;
  // Removes the key's value from the handle; refuses key 0 (null handle: nothing). [S]
  virtual void rtUnSet(__RTHandle* handle, uint16_t key) = 0;
  // Sets a key to 1 to 4 bools; refuses a null handle and key 0 (as every set). [S]
  virtual void rtSetBool1(__RTHandle* handle, uint16_t key, bool x) = 0;
  virtual void rtSetBool2(__RTHandle* handle, uint16_t key, bool x, bool y) = 0;
  virtual void rtSetBool3(__RTHandle* handle, uint16_t key, bool x, bool y, bool z) = 0;
  virtual void rtSetBool4(__RTHandle* handle, uint16_t key, bool x, bool y, bool z, bool w) = 0;
  // Sets a key to 1 to 4 ints; with a null handle key 0x6012 sets the server count (refused below 1), 0x6011 the server
  // id. [S]
  virtual void rtSetInt1(__RTHandle* handle, uint16_t key, int x) = 0;
  virtual void rtSetInt2(__RTHandle* handle, uint16_t key, int x, int y) = 0;
  virtual void rtSetInt3(__RTHandle* handle, uint16_t key, int x, int y, int z) = 0;
  virtual void rtSetInt4(__RTHandle* handle, uint16_t key, int x, int y, int z, int w) = 0;
  // Sets a key to 1 to 4 floats (checked at commit: no NaN or infinity). [S]
  virtual void rtSetFloat1(__RTHandle* handle, uint16_t key, float x) = 0;
  virtual void rtSetFloat2(__RTHandle* handle, uint16_t key, float x, float y) = 0;
  virtual void rtSetFloat3(__RTHandle* handle, uint16_t key, float x, float y, float z) = 0;
  virtual void rtSetFloat4(__RTHandle* handle, uint16_t key, float x, float y, float z, float w) = 0;
  // Sets a key to `count` elements of array type 0xb000-0xb00b read from `data` at `offset`, `stride` bytes apart (all
  // ones: the element size); refuses a stride below the element and elements past the buffer ("data array exceeds its
  // buffer"). [S]
  virtual void rtSetArray(__RTHandle* handle, uint16_t key, uint16_t type, __RTData* data, size_t count, size_t stride,
                          size_t offset) = 0;
  // Sets a key to a text (null: empty). [S]
  virtual void rtSetString(__RTHandle* handle, uint16_t key, const char* text) = 0;
  // Sets a key to an image. [S]
  virtual void rtSetImage(__RTHandle* handle, uint16_t key, __RTImage* image) = 0;
  // Sets a key to a texture. [S]
  virtual void rtSetTexture(__RTHandle* handle, uint16_t key, __RTTexture* texture) = 0;
  // Sets a key to IES photometric data. [S]
  virtual void rtSetIESData(__RTHandle* handle, uint16_t key, const Ref<IESHelper>& ies) = 0;
  // Sets a key to a spherical backplate. [S]
  virtual void rtSetSpherical(__RTHandle* handle, uint16_t key, __RTBackplate* backplate) = 0;
  // Sets a key to a 16-float column transform; refuses null. [S]
  virtual void rtSetTransform(__RTHandle* handle, uint16_t key, const float* transform) = 0;
  // Removes every value set on the handle. [S]
  virtual void rtClear(__RTHandle* handle) = 0;
  // Builds the handle's object from its values (a scene: from its primitives); refuses non-finite and unusable values
  // naming kind, type, key and value, keeping the last object. [S]
  virtual void rtCommit(__RTHandle* handle) = 0;
  // Changes the committed object in place from the values (scene null), or the scene's copy of primitive `id`'s light
  // or shape; refuses an uncommitted handle. [S]
  virtual void rtUpdate(__RTHandle* handle, __RTScene* scene, uint32_t id) = 0;
  // Renders one pass into the frame buffer (accumulate 0: a new image; else added to the running mean), then passes
  // until the iteration reaches `last`; `first` > 0 sets the iteration first. Every handle must be committed. [S]
  virtual void rtRenderFrame(__RTRenderer* renderer, __RTCamera* camera, __RTScene* scene, __RTToneMapper* toneMapper,
                             __RTFrameBuffer* frameBuffer, RenderFrameParams& params) = 0;
  // Renders one pass into the frame buffer (accumulate 0: a new image; else added to the running mean), then passes
  // until the iteration reaches `last`; `first` > 0 sets the iteration first. Every handle must be committed. [S]
  virtual void rtRenderFrame(__RTRenderer* renderer, __RTMultiCamera* camera, __RTScene* scene,
                             __RTToneMapper* toneMapper, __RTFrameBuffer* frameBuffer, RenderFrameParams& params) = 0;
  // Adds frame buffer b's image into a's, tone mapped. [S]
  virtual void rtAccumulateFrame(__RTRenderer* renderer, __RTFrameBuffer* a, __RTFrameBuffer* b,
                                 __RTToneMapper* toneMapper) = 0;
  // Ends the running pass after the tiles in flight, and the call's later passes. [F]
  virtual void rtFinishFrame(__RTRenderer* renderer) = 0;
  // Pauses the running pass's tiles, or resumes them. [F]
  virtual void rtPauseResumeRendering(__RTRenderer* renderer) = 0;
  // Not tracked: false. [-]
  virtual bool rtIsRenderingPaused(__RTRenderer* renderer) = 0;
  // Whether the camera's ray through image point (x, y) hits the committed scene; the hit point into hx, hy, hz. [S]
  virtual bool rtPick(float x, float y, float& hx, float& hy, float& hz, __RTCamera* camera, __RTScene* scene) = 0;
  // As rtPick, giving the hit's geometry, primitive and instance ids. [S]
  virtual bool rtPickObject(float x, float y, __RTCamera* camera, __RTScene* scene, int& geomID, int& primID,
                            int& instID) = 0;
  // Adds a committed camera's viewport (position, size in pixels, id, frame colour) to the multi-camera. [S]
  virtual void rtAddCamera(Vec2<float>& position, Vec2<float>& size, int id, Color& colour, __RTCamera* camera,
                           __RTMultiCamera* multi) = 0;
  // Selects the multi-camera viewport under pixel (x, y) (0, the main view, under no other): its index and rectangle.
  // [S]
  virtual int rtSelectCamera(int x, int y, __RTMultiCamera* multi, float& px, float& py, float& width,
                             float& height) = 0;
  // Moves the selected viewport with the pointer, now at (x, y). [S]
  virtual void rtMoveCamera(int x, int y, __RTMultiCamera* multi) = 0;
  // Resizes the selected viewport with the pointer, now at (x, y). [S]
  virtual void rtResizeCamera(int x, int y, __RTMultiCamera* multi) = 0;
  // Removes viewport `index`. [S]
  virtual void rtRemoveCamera(int index, __RTMultiCamera* multi) = 0;
  // Swaps viewport `index` with the first. [S]
  virtual void rtSwapCamera(int index, __RTMultiCamera* multi) = 0;
  // Sets the first viewport's size in pixels. [S]
  virtual void rtSetFirstCameraSize(int width, int height, __RTMultiCamera* multi) = 0;
  // Scales every viewport by `factor`. [S]
  virtual void rtResizeAllCameras(float factor, __RTMultiCamera* multi) = 0;
  // The committed camera's eye, target, up and its two kind-specific values (a kind may leave them). [S]
  virtual void rtGetCameraParameters(Vector3f& eye, Vector3f& target, Vector3f& up, float& a, float& b,
                                     __RTCamera* camera) = 0;
  // Pans the camera by a pointer drag from (x0, y0) to (x1, y1). [S]
  virtual void rtCameraPan(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  // Orbits the camera about its target by a drag. [S]
  virtual void rtCameraRotate(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  // Moves the camera towards or away from its target by a drag. [S]
  virtual void rtCameraDolly(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  // Rolls the camera about its view direction by a drag. [S]
  virtual void rtCameraRoll(float x0, float y0, float x1, float y1, __RTCamera* camera) = 0;
  // Shrinks the camera's navigation radius one step. [S]
  virtual void rtCameraDecRadius(__RTCamera* camera) = 0;
  // Grows the camera's navigation radius one step. [S]
  virtual void rtCameraIncRadius(__RTCamera* camera) = 0;
  // Sets the committed camera's eye, target, up and its two kind-specific values. [S]
  virtual void rtCameraUpdate(Vector3f& eye, Vector3f& target, Vector3f& up, __RTCamera* camera, float a, float b) = 0;
  // Gives primitive `id` of a committed scene another material. [S]
  virtual void rtUpdatePrimitiveMaterial(int id, __RTScene* scene, __RTMaterial* material) = 0;
  // As rtUpdatePrimitiveMaterial for `count` ids; refuses null ids with a count and an id the scene lacks ("invalid
  // primitive"). [S]
  virtual void rtUpdatePrimitivesMaterial(int* ids, size_t count, __RTScene* scene, __RTMaterial* material) = 0;
  // Makes geometry `id` visible again; refuses an id the scene does not hold. [S]
  virtual void rtEnableObject(uint32_t id, __RTScene* scene) = 0;
  // Hides geometry `id` from every ray; refuses an id the scene does not hold. [S]
  virtual void rtDisableObject(uint32_t id, __RTScene* scene) = 0;
  // Removes instance `id` from an instancing scene (an unknown id or a flat scene: nothing). [S]
  virtual void rtDeleteObject(uint32_t id, __RTScene* scene) = 0;
  // Adds the committed scene `source` into `target` as an instance with a transform; its id written back. Only a flat
  // scene is placed: an instancing scene (the target itself among them) is refused, as rays follow one instance
  // level. [S]
  virtual void rtAddInstance(__RTScene* target, __RTScene* source, uint32_t& id, Transform transform) = 0;
  // Sets instance `id`'s transform. [S]
  virtual void rtInstanceTransform(__RTScene* scene, uint32_t id, Transform transform) = 0;
  // The renderer's iteration count: passes in its current image. [S]
  virtual int rtGetLastIterationNumber(__RTRenderer* renderer) = 0;
  // A portal of the scene from a shape primitive: environment light enters through it (at most 100; "too many
  // portals"). [S]
  virtual __RTPortal* rtNewPortal(__RTScene* scene, __RTPrimitive* primitive) = 0;
  // Removes a portal from the scene; refuses null ("need a portal to proceed"). [S]
  virtual void rtRemovePortal(__RTScene* scene, __RTPortal* portal) = 0;
  // The samples the renderer's last render call dropped because their
  // colour was not finite (added after the interface's original table). [S]
  virtual int rtGetDroppedSampleCount(__RTRenderer* renderer) = 0;
};

} // namespace zelvin

// Makes the device: Embree starts with one worker per logical processor
// plus numThreads, followed by the caller's own configuration text.
extern "C" ZELVIN_API zelvin::Device* create(unsigned long numThreads, const char* cfg);
