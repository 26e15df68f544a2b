// Device construction and the operations that create handles.
#include "api/simd_device.h"

#include "api/bridges/cameras.h"
#include "api/bridges/lights.h"
#include "api/bridges/materials.h"
#include "api/bridges/renderers.h"
#include "api/bridges/textures.h"
#include "api/bridges/tonemappers.h"
#include "api/bridges/triangle.h"
#include "api/device_casts.h"
#include "zelvin/keys.h"
#include "api/embree_host.h"
#include "shapes/sphere.h"
#include "shapes/trianglemesh.h"
#include "sys/sysinfo.h"

#include "core/tasks/SimdTasks.h"

#include <sys/resource.h>
#include <xmmintrin.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zelvin {

// A count of locked operations, not a clock: Lock adds one each time it is constructed.
uint64_t g_time = 0;

namespace {

constexpr uint16_t kMultiCameraType = kind::MultiCamera, kSphericalType = kind::SphericalBackplate,
                   kPortalType = kind::Portal;
constexpr uint16_t kDataCopied = kind::DataCopy, kDataBorrowed = kind::DataShared;

// Throws and never returns, so the creating operations can end with it after a switch whose
// matching cases all return.
[[noreturn]] void unknown(const char* kind, uint16_t code) { throw std::runtime_error(unknownTypeMessage(kind, code)); }

template <typename T>
_RTHandle* make(uint16_t type) {
  return new SimdCreateHandle<T>(type);
}

// A case of a device operation's switch, from its kind list: the handle of
// the kind's bridge.
#define ZELVIN_NEW_CASE(Handle, kind_, bridge, ...) \
  case kind::kind_:                                 \
    return opaque<Handle>(make<bridge>(type));

// Bytes per pixel of an image or swap chain kind, 0 for another code.
#define ZELVIN_BYTES_PER_PIXEL_CASE(X, kind_, creator, bytes) \
  case kind::kind_:                                           \
    return bytes;
// The result 0 doubles as the test for an unknown code. The creator switch in newImage() is
// expanded from the same list, so a code with a size there also has a case.
size_t imageBytesPerPixel(uint16_t type) {
  switch (type) { ZELVIN_IMAGE_KINDS(ZELVIN_BYTES_PER_PIXEL_CASE, ~) }
  return 0;
}
size_t frameBufferBytesPerPixel(uint16_t type) {
  switch (type) { ZELVIN_FRAMEBUFFER_KINDS(ZELVIN_BYTES_PER_PIXEL_CASE, ~) }
  return 0;
}
#undef ZELVIN_BYTES_PER_PIXEL_CASE

// The kernel header as every kernel object begins (destructor slot,
// count, type), read only to adopt a creator's reference.
struct KernelHeader {
  // The order and widths of these fields must match the start of a kernel object, because
  // adoptCounted() reads the count through a plain cast.
  void* destructor;
  int32_t count;
  uint16_t type;
};

// A creator that returns its object with a reference already taken hands
// that reference over to the handle instead of leaking it.
SimdRef adoptCounted(void* object) {
  // The handle's own reference is already in the count when it is tested. An object that comes
  // with count 0 goes to 1 and is left alone; one that comes with 1 goes to 2 and is brought back
  // to 1. A null object is not read.
  SimdRef ref(object);
  if (object && reinterpret_cast<const KernelHeader*>(object)->count > 1) RefCount__decref(object);
  return ref;
}

// Returns a pointer into the given string, so nothing is allocated and the result lives as long as
// path. The array size includes the final zero, hence the minus one: "server:/a/b" is advanced by
// 7 characters to "/a/b", and a path without the prefix comes back unchanged.
const char* dropServerPrefix(const char* path) {
  static const char kPrefix[] = "server:";
  return std::strncmp(path, kPrefix, sizeof(kPrefix) - 1) == 0 ? path + sizeof(kPrefix) - 1 : path;
}

// Width, height and bytes per pixel as the kernels take them: every size
// must fit their 32-bit arithmetic, which is checked here in 64 bits.
bool fitsKernelSize(size_t width, size_t height, size_t bytesPerPixel) {
  // Bounding the sides first keeps width times height below 2^62. With 4 bytes per pixel, 16384 by
  // 16384 makes 2^30 bytes and passes, while 32768 by 16384 makes 2^31, one more than INT_MAX, and
  // is refused. A zero side passes; callers that need pixels must test for it.
  if (width > size_t(INT_MAX) || height > size_t(INT_MAX)) return false;
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * bytesPerPixel;
  return bytes <= uint64_t(INT_MAX);
}

// Everything a swap chain allocates: the pixels of each buffer not on
// caller memory, each buffer's record, and per pixel the accumulated sums
// (four floats), alpha sum and pass count. Sizes already checked by
// fitsKernelSize keep every product well inside 64 bits.
uint64_t swapChainBytes(size_t width, size_t height, size_t count, size_t bytesPerPixel, void* const* memory) {
  // For 1920 by 1080, two buffers, 4 bytes per pixel and no caller memory, on a platform with
  // 8-byte pointers: 16588800 bytes of pixels, 144 of records and 49766400 of accumulation,
  // 66355344 in all.
  constexpr uint64_t kRecordBytes = 64 + sizeof(void*), kAccumulationBytes = 16 + 4 + 4;
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  uint64_t owned = 0;
  // Adds 1 for a buffer the chain must allocate: all of them when memory is null, otherwise those
  // whose entry is null.
  for (size_t i = 0; i < count; ++i) owned += !memory || !memory[i];
  return owned * pixels * bytesPerPixel + uint64_t(count) * kRecordBytes + pixels * kAccumulationBytes;
}

// The process's address-space limit: a chain larger than the whole of it
// is refused before its first buffer is made.
uint64_t addressSpaceLimit() {
  struct rlimit limit {};
  // No limit, or one that cannot be read, becomes the largest value, so the comparison in
  // rtNewFrameBuffer() then refuses nothing.
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return uint64_t(limit.rlim_cur);
}

std::string outOfMemory(uint64_t bytes) {
  return "not enough memory for the framebuffer: " + std::to_string(bytes) + " bytes";
}

} // namespace

// The requested count is added to the machine's logical threads, and the caller's text follows
// after a space. With 8 logical threads, 0 and null give "threads=8"; 2 and "verbose=1" give
// "threads=10 verbose=1".
std::string embreeConfiguration(unsigned long numThreads, const char* cfg) {
  const uint64_t threads = uint64_t(getNumberOfLogicalThreads()) + uint64_t(numThreads);
  std::string config = "threads=" + std::to_string(threads);
  if (cfg) config += std::string(" ") + cfg;
  return config;
}

// The counter moves after the mutex is taken, so operations on one device raise it one at a time.
// The destructor unlocks, also when an operation throws.
SimdDevice::Lock::Lock(MutexSys& mutex) : mutex_(mutex) {
  mutex_.lock();
  ++g_time;
}

SimdDevice::Lock::~Lock() { mutex_.unlock(); }

SimdDevice::SimdDevice(unsigned long numThreads, const char* cfg) {
  // Denormals flushed on the calling thread before kernel code runs there.
  _mm_setcsr(_mm_getcsr() | 0x8000);
  // The bit above turns denormal results into zero; this one makes denormal inputs count as zero.
  // The register belongs to the thread, so this setting covers the constructing thread.
  _mm_setcsr(_mm_getcsr() | 0x40);
  const std::string config = embreeConfiguration(numThreads, cfg);
  // An optional entry: a kernel table without it skips the step.
  if (kernels().sampledSpectrumInit) kernels().sampledSpectrumInit();
  embree::init(config);
  SimdInitTasks(long(numThreads));
}

SimdDevice::~SimdDevice() { embree::exit(); }

// The priority is accepted and ignored; the answer is true for any value.
bool SimdDevice::setPriority(int) { return true; }

Device::__RTMultiCamera* SimdDevice::rtNewMultiCamera() {
  Lock lock(mutex_);
  const SimdRef multi = adoptCounted(ZELVIN_CALL(MultiCamera__new));
  return opaque<__RTMultiCamera>(new SimdConstHandle(multi, kMultiCameraType, SimdConstHandle::MULTICAMERA));
}

Device::__RTCamera* SimdDevice::rtNewCamera(uint16_t type) {
  Lock lock(mutex_);
  // The cases come from the kind list and return from inside the switch, so the line after it is
  // reached only by a code that the list lacks. The throw there releases the mutex through lock.
  // The other creating operations with such a switch work the same way.
  switch (type) { ZELVIN_CAMERA_KINDS(ZELVIN_NEW_CASE, __RTCamera) }
  unknown("camera", type);
}

Device::__RTData* SimdDevice::rtNewData(uint16_t type, size_t bytes, const void* data) {
  Lock lock(mutex_);
  if (type != kDataCopied && type != kDataBorrowed) unknown("data buffer", type);
  // A null pointer is accepted for an empty buffer only.
  if (!data && bytes != 0) throw std::runtime_error("invalid data pointer");
  // The two kinds differ in how the caller's bytes are taken. The const is cast away because
  // borrow() takes a writable pointer.
  const Ref<Data> buffer = type == kDataCopied ? Data::copy(data, bytes) : Data::borrow(const_cast<void*>(data), bytes);
  return opaque<__RTData>(new ConstHandle<Data>(buffer, type));
}

Device::__RTData* SimdDevice::rtNewDataFromFile(uint16_t type, const char* path, size_t offset, size_t bytes) {
  Lock lock(mutex_);
  // A file has no caller memory to share, so the copying kind is the only one accepted.
  if (type != kDataCopied) unknown("data buffer", type);
  const std::string name = dropServerPrefix(path ? path : "");
  // The pointer closes the file on every way out, including the throws below.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot open file " + name);
  const Ref<Data> buffer = Data::allocate(bytes);
  // The offset is compared with LONG_MAX before the cast, since fseek takes a long. A short read
  // is an error, not a partial buffer: 50 bytes from offset 60 of a 100-byte file yield 40, and
  // the operation throws.
  if (offset > size_t(LONG_MAX) || std::fseek(file.get(), long(offset), SEEK_SET) != 0 ||
      std::fread(buffer->ptr(), 1, bytes, file.get()) != bytes)
    throw std::runtime_error("error filling data buffer from file");
  return opaque<__RTData>(new ConstHandle<Data>(buffer, type));
}

Device::__RTImage* SimdDevice::rtNewImage(uint16_t type, size_t width, size_t height, const void* data, bool copy) {
  Lock lock(mutex_);
  return newImage(type, width, height, data, copy);
}

// Takes no lock itself; rtNewImage() calls it with the mutex held.
Device::__RTImage* SimdDevice::newImage(uint16_t type, size_t width, size_t height, const void* data, bool copy) {
  const size_t bytesPerPixel = imageBytesPerPixel(type);
  if (bytesPerPixel == 0) unknown("image", type);
  if (!fitsKernelSize(width, height, bytesPerPixel)) throw std::runtime_error("invalid image size");
  // An image without pixels may come without data. The product cannot overflow, because
  // fitsKernelSize() has already bounded both sides.
  if (!data && width * height != 0) throw std::runtime_error("invalid image data");
  void* pixels = const_cast<void*>(data);
  void* image = nullptr;
  try {
    switch (type) {
#define ZELVIN_IMAGE_CASE(X, kind_, creator, bytes)                      \
  case kind::kind_:                                                      \
    image = ZELVIN_CALL(creator, int(width), int(height), pixels, copy); \
    break;
      ZELVIN_IMAGE_KINDS(ZELVIN_IMAGE_CASE, ~)
#undef ZELVIN_IMAGE_CASE
    }
  } catch (const MissingKernelEntry&) {
    // A kind whose creator is absent from the kernel table is reported just like a code that does
    // not exist.
    unknown("image", type);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("not enough memory for the image");
  }
  return opaque<__RTImage>(new SimdConstHandle(SimdRef(image), type, SimdConstHandle::IMAGE));
}

Device::__RTTexture* SimdDevice::rtNewTexture(uint16_t type) {
  Lock lock(mutex_);
  switch (type) { ZELVIN_TEXTURE_KINDS(ZELVIN_NEW_CASE, __RTTexture) }
  unknown("texture", type);
}

Device::__RTMaterial* SimdDevice::rtNewMaterial(uint16_t type) {
  Lock lock(mutex_);
  // An alias code shares a bridge, but the handle is made with the code that was asked for.
  switch (type) {
    ZELVIN_MATERIAL_KINDS(ZELVIN_NEW_CASE, __RTMaterial)
    ZELVIN_MATERIAL_ALIASES(ZELVIN_NEW_CASE, __RTMaterial)
  }
  unknown("material", type);
}

Device::__RTShape* SimdDevice::rtNewShape(uint16_t type) {
  Lock lock(mutex_);
  switch (type) { ZELVIN_SHAPE_KINDS(ZELVIN_NEW_CASE, __RTShape) }
  unknown("shape", type);
}

Device::__RTLight* SimdDevice::rtNewLight(uint16_t type) {
  Lock lock(mutex_);
  switch (type) { ZELVIN_LIGHT_KINDS(ZELVIN_NEW_CASE, __RTLight) }
  unknown("light", type);
}

namespace {

// A null transform means the identity, which is what a default AffineSpace3f holds.
AffineSpace3f transformOf(const float* transform) {
  return transform ? AffineSpace3f::fromColumns(transform) : AffineSpace3f();
}

// The material is optional: null gives an empty reference, which the scene build then passes on as
// a null material.
SimdRef materialOf(Device::__RTMaterial* material) {
  return material ? castParameter(material, "material", ParameterKind::MATERIAL)->object() : SimdRef();
}

} // namespace

Device::__RTPrimitive* SimdDevice::rtNewShapePrimitive(__RTShape* shape, __RTMaterial* material,
                                                       const float* transform) {
  Lock lock(mutex_);
  // The primitive is given the kernel object the shape handle holds at this moment, not the
  // handle.
  const SimdNormalHandle* s = castParameter(shape, "shape", ParameterKind::SHAPE);
  return opaque<__RTPrimitive>(
      new PrimitiveHandle(s->object(), SimdRef(), materialOf(material), transformOf(transform)));
}

Device::__RTPrimitive* SimdDevice::rtNewLightPrimitive(__RTLight* light, __RTMaterial* material,
                                                       const float* transform) {
  Lock lock(mutex_);
  const SimdNormalHandle* l = castParameter(light, "light", ParameterKind::LIGHT);
  // The empty shape marks this as a light primitive: FlatSceneHandle::create() takes the light
  // branch when shape is null.
  return opaque<__RTPrimitive>(
      new PrimitiveHandle(SimdRef(), l->object(), materialOf(material), transformOf(transform)));
}

// Makes a new primitive from the same shape, light and material and leaves the given one as it
// was. If its own transform moves by (1, 0, 0) and the given one scales by 2, the origin goes to
// (1, 0, 0) and then to (2, 0, 0).
Device::__RTPrimitive* SimdDevice::rtTransformPrimitive(__RTPrimitive* primitive, const float* transform) {
  Lock lock(mutex_);
  const PrimitiveHandle* p = castHandle<PrimitiveHandle>(handleOf(primitive), "primitive");
  // The given transform applies after the primitive's own.
  return opaque<__RTPrimitive>(
      new PrimitiveHandle(p->shape, p->light, p->material, transformOf(transform) * p->transform));
}

Device::__RTScene* SimdDevice::rtNewScene(uint16_t type) {
  Lock lock(mutex_);
  // The handle starts without Embree scenes; they are made when its flags key is set.
  if (type == kind::FlatScene) return opaque<__RTScene>(new FlatSceneHandle());
  if (type == kind::InstancingScene) return opaque<__RTScene>(new InstancingSceneHandle());
  unknown("scene", type);
}

void SimdDevice::rtSetPrimitive(__RTScene* scene, uint32_t& id, __RTPrimitive* primitive) {
  Lock lock(mutex_);
  SceneHandle* s = castScene(scene);
  // The cast gives null for a handle that is not a primitive, and a flat scene takes null as a
  // request to empty the slot.
  s->setPrimitive(id, dynamic_cast<PrimitiveHandle*>(handleOf(primitive)));
}

Device::__RTToneMapper* SimdDevice::rtNewToneMapper(uint16_t type) {
  Lock lock(mutex_);
  switch (type) { ZELVIN_TONEMAPPER_KINDS(ZELVIN_NEW_CASE, __RTToneMapper) }
  unknown("tonemapper", type);
}

Device::__RTBackplate* SimdDevice::rtNewSpherical() {
  Lock lock(mutex_);
  return opaque<__RTBackplate>(make<Spherical>(kSphericalType));
}

Device::__RTRenderer* SimdDevice::rtNewRenderer(uint16_t type) {
  Lock lock(mutex_);
  switch (type) { ZELVIN_RENDERER_KINDS(ZELVIN_NEW_CASE, __RTRenderer) }
  unknown("renderer", type);
}

Device::__RTFrameBuffer* SimdDevice::rtNewFrameBuffer(uint16_t type, size_t width, size_t height, size_t count,
                                                      void** memory, float**) {
  Lock lock(mutex_);
  const size_t bytesPerPixel = frameBufferBytesPerPixel(type);
  if (bytesPerPixel == 0) unknown("framebuffer", type);
  // The swap chain cycles through count buffers and sizes them in 32 bits.
  if (width == 0 || height == 0 || count == 0 || count > size_t(INT_MAX) ||
      !fitsKernelSize(width, height, bytesPerPixel))
    throw std::runtime_error("invalid framebuffer size");
  // The estimate is compared with the limit before the creator runs, so an oversized chain fails
  // with a message instead of part-way through its buffers. The same figure serves the message if
  // the allocation fails after all.
  const uint64_t bytes = swapChainBytes(width, height, count, bytesPerPixel, memory);
  if (bytes > addressSpaceLimit()) throw std::runtime_error(outOfMemory(bytes));
  void* chain = nullptr;
  try {
    switch (type) {
#define ZELVIN_SWAP_CHAIN_CASE(X, kind_, creator, bytes)                       \
  case kind::kind_:                                                            \
    chain = ZELVIN_CALL(creator, int(width), int(height), int(count), memory); \
    break;
      ZELVIN_FRAMEBUFFER_KINDS(ZELVIN_SWAP_CHAIN_CASE, ~)
#undef ZELVIN_SWAP_CHAIN_CASE
    }
  } catch (const MissingKernelEntry&) {
    unknown("framebuffer", type);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(outOfMemory(bytes));
  }
  return opaque<__RTFrameBuffer>(new SimdConstHandle(SimdRef(chain), type, SimdConstHandle::FRAMEBUFFER));
}

Device::__RTPortal* SimdDevice::rtNewPortal(__RTScene* scene, __RTPrimitive* primitive) {
  Lock lock(mutex_);
  SceneHandle* s = castScene(scene);
  // Without a shape createPortal() returns an empty reference, and the caller still gets a portal
  // handle, one that holds no light.
  const SimdRef light = s->createPortal(dynamic_cast<PrimitiveHandle*>(handleOf(primitive)));
  return opaque<__RTPortal>(new SimdConstHandle(light, kPortalType, SimdConstHandle::PORTAL));
}

// The five operations that exist for the interface's sake only: no mutex,
// no effect.
Device::__RTFrameBuffer* SimdDevice::rtNewFrameBufferFromRaw(uint16_t, size_t, void*, size_t) { return nullptr; }
const void* SimdDevice::rtMapFrameBufferRaw(__RTFrameBuffer*, size_t&) { return nullptr; }
void SimdDevice::rtUnmapFrameBufferRaw(__RTFrameBuffer*) {}
int SimdDevice::rtResizeFrameBuffer(__RTFrameBuffer*, size_t, size_t, float&, float&) { return 0; }
bool SimdDevice::rtIsRenderingPaused(__RTRenderer*) { return false; }

} // namespace zelvin

// The entry point with C linkage, so a host can look it up by its plain name. The device is
// allocated with new and passes to the caller; an exception from the constructor goes through to
// the caller as well.
extern "C" ZELVIN_API zelvin::Device* create(unsigned long numThreads, const char* cfg) {
  return new zelvin::SimdDevice(numThreads, cfg);
}
