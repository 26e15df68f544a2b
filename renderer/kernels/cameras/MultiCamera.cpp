#include "cameras/MultiCamera.h"

#include "cameras/CameraExports.h"

ZELVIN_KERNEL_BEGIN

namespace {

MultiCamera* multi(void* object) { return static_cast<MultiCamera*>(object); }

void resizeView(MultiCamera* m, int i) { m->cameras[i]->updateSize(m->cameras[i], m->sizes[i]); }

// Releases every camera, in index order.
void destructor(RefCount* object, const vbool& active) {
  MultiCamera* m = reinterpret_cast<MultiCamera*>(object);
  for (int i = 0; i < m->count; ++i) RefCount__DecRef(m->cameras[i]);
  m->count = 0;
  RefCount__Destructor(object, active);
}

// Moves and resizes act on the selected view; with none selected (before
// the first select, or after a remove took it away) they do nothing.
bool hasSelection(const MultiCamera* m) { return m->selected >= 0 && m->selected < m->count; }

// The pointer's movement since the last select, move or resize.
vec2f pointerDelta(MultiCamera* m, int x, int y) {
  const vec2f delta(float(x - m->lastX), float(y - m->lastY));
  m->lastX = x;
  m->lastY = y;
  return delta;
}

// Under zoom the current value moves by delta / zoom, the unzoomed base
// value by the delta itself.
void applyDelta(const MultiCamera* m, vec2f& current, vec2f& base, const vec2f& delta) {
  current = m->zoom > 0.0f ? current + delta / m->zoom : current + delta;
  base = base + delta;
}

} // namespace

void MultiCamera__prepareFrame(MultiCamera* m) {
  for (int k = 0; k < m->count; ++k) Camera__prepareImage(m->cameras[k], cameraReciprocalSize(m->sizes[k]));
}

// Unlike the camera creators' this object used to come back already holding
// a reference, which the host handle's own reference then kept alive for
// ever; it starts at count 0 like every kernel object.
ZELVIN_KERNEL_EXPORT(void*, MultiCamera__new, (), ()) {
  MultiCamera* m = kernelNew<MultiCamera>();
  if (!m) return nullptr;
  RefCount__Constructor(&m->header, &destructor);
  m->selected = -1;
  m->count = 0;
  m->lastX = m->lastY = 0;
  m->zoom = 0.0f;
  return m;
}

// A null camera is refused like an eleventh: the tiles rely on every camera
// below count being there.
ZELVIN_KERNEL_EXPORT(bool, MultiCamera__addCamera,
                     (void* object, const float* position, const float* size, const int* id, const float* colour,
                      void* camera),
                     (object, position, size, id, colour, camera)) {
  MultiCamera* m = multi(object);
  if (!m || !camera || m->count >= kMultiCameraCapacity) return false;
  const int n = m->count;
  m->cameras[n] = static_cast<Camera*>(camera);
  RefCount__IncRef(m->cameras[n]);
  m->positions[n] = m->basePositions[n] = vec2fAt(position);
  m->sizes[n] = m->baseSizes[n] = vec2fAt(size);
  m->ids[n] = *id;
  m->colours[n] = vec3fAt(colour);
  m->count = n + 1;
  return true;
}

// The host refuses to render through a multi-camera without cameras.
ZELVIN_KERNEL_EXPORT(int, MultiCamera__getCount, (void* object), (object)) {
  const MultiCamera* m = multi(object);
  return m ? m->count : 0;
}

// The main camera (index 0) cannot be removed.
ZELVIN_KERNEL_EXPORT(void, MultiCamera__removeCamera, (void* object, int index), (object, index)) {
  MultiCamera* m = multi(object);
  if (!m || index <= 0 || index >= m->count) return;
  RefCount__DecRef(m->cameras[index]);
  for (int i = index; i + 1 < m->count; ++i) {
    m->cameras[i] = m->cameras[i + 1];
    m->colours[i] = m->colours[i + 1];
    m->sizes[i] = m->sizes[i + 1];
    m->ids[i] = m->ids[i + 1];
    m->positions[i] = m->positions[i + 1];
    m->basePositions[i] = m->basePositions[i + 1];
    m->baseSizes[i] = m->baseSizes[i + 1];
  }
  m->count -= 1;
  m->cameras[m->count] = nullptr;
}

// Promotes view i to the main view: cameras, ids and colours change places,
// the viewports stay, and each camera takes the shape of its new viewport.
ZELVIN_KERNEL_EXPORT(void, MultiCamera__swapCamera, (void* object, const int* index), (object, index)) {
  MultiCamera* m = multi(object);
  const int i = *index;
  if (!m || i < 0 || i >= m->count) return;
  Camera* camera = m->cameras[0];
  m->cameras[0] = m->cameras[i];
  m->cameras[i] = camera;
  const int32_t id = m->ids[0];
  m->ids[0] = m->ids[i];
  m->ids[i] = id;
  const vec3f colour = m->colours[0];
  m->colours[0] = m->colours[i];
  m->colours[i] = colour;
  resizeView(m, 0);
  resizeView(m, i);
}

ZELVIN_KERNEL_EXPORT(int, MultiCamera__selectCamera,
                     (void* object, const int* x, const int* y, float* px, float* py, float* width, float* height),
                     (object, x, y, px, py, width, height)) {
  MultiCamera* m = multi(object);
  if (!m) return 0;
  m->lastX = *x;
  m->lastY = *y;
  const int k = MultiCamera__viewportOf(m, float(*x), float(*y));
  m->selected = k;
  // The main view reports its size at the origin.
  *px = k ? m->positions[k].x : 0.0f;
  *py = k ? m->positions[k].y : 0.0f;
  *width = m->sizes[k].x;
  *height = m->sizes[k].y;
  return k;
}

ZELVIN_KERNEL_EXPORT(void, MultiCamera__moveCamera, (void* object, const int* x, const int* y), (object, x, y)) {
  MultiCamera* m = multi(object);
  if (!m || !hasSelection(m)) return;
  const int s = m->selected;
  applyDelta(m, m->positions[s], m->basePositions[s], pointerDelta(m, *x, *y));
}

ZELVIN_KERNEL_EXPORT(void, MultiCamera__resizeCamera, (void* object, const int* x, const int* y), (object, x, y)) {
  MultiCamera* m = multi(object);
  if (!m || !hasSelection(m)) return;
  const int s = m->selected;
  applyDelta(m, m->sizes[s], m->baseSizes[s], pointerDelta(m, *x, *y));
  resizeView(m, s);
}

// Without a main camera the size is kept for the views and nothing is
// resized.
ZELVIN_KERNEL_EXPORT(void, MultiCamera__setFirstCameraSize, (void* object, const int* width, const int* height),
                     (object, width, height)) {
  MultiCamera* m = multi(object);
  if (!m) return;
  m->sizes[0] = m->baseSizes[0] = vec2f(float(*width), float(*height));
  if (m->count > 0) resizeView(m, 0);
}

// f > 0 divides the current viewports again; f <= 0 restores the unzoomed
// ones.
ZELVIN_KERNEL_EXPORT(void, MultiCamera__resizeAllCameras, (void* object, const float* factor), (object, factor)) {
  MultiCamera* m = multi(object);
  if (!m) return;
  const float f = *factor;
  m->zoom = f;
  for (int i = 0; i < m->count; ++i) {
    if (f > 0.0f) {
      m->sizes[i] = m->sizes[i] / f;
      m->positions[i] = m->positions[i] / f;
    } else {
      m->sizes[i] = m->baseSizes[i];
      m->positions[i] = m->basePositions[i];
    }
    resizeView(m, i);
  }
}

ZELVIN_KERNEL_END
