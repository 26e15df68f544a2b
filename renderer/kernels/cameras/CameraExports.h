#pragma once
// The cameras' exported entry points, in C types for host code: vec3f and
// vec2f arguments are pointers to 3 and 2 floats, kernel objects void*.
// Each dispatches to the processor's kernel build. New cameras come back
// with reference count 0: the first keeper takes the first reference.

extern "C" {
// Creators and updaters; every value by pointer, the up vector first and
// the eye third.
void* PinHoleCamera__new(const float* up, const float* to, const float* from, const float* distance,
                         const float* aspect, const float* fov, const float* lensRadius);
void PinHoleCamera__Update(void* camera, const float* up, const float* to, const float* from, const float* distance,
                           const float* aspect, const float* fov, const float* lensRadius);
void* SphericalCamera__new(const float* up, const float* to, const float* from, const float* distance,
                           const float* aspect, const float* fov, const float* lensRadius);
void SphericalCamera__Update(void* camera, const float* up, const float* to, const float* from, const float* distance,
                             const float* aspect, const float* fov, const float* lensRadius);
void* ParallelCamera__new(const float* up, const float* to, const float* from, const float* extent);
void ParallelCamera__Update(void* camera, const float* up, const float* to, const float* from, const float* extent);
// size: width and height; positions and normals 3 floats per sample,
// valid one int per sample (1 is valid); any array may be null. The camera
// keeps copies.
void* BakingCamera__new(const float* size, const float* positions, const float* normals, const int* valid, int count);
void BakingCamera__Update(void* camera, const float* size, const float* positions, const float* normals,
                          const int* valid, int count);

// Navigation of any camera kind, through its slots; a null camera is ignored.
void CameraPan(void* camera, const float* x0, const float* y0, const float* x1, const float* y1);
void CameraRotate(void* camera, const float* x0, const float* y0, const float* x1, const float* y1);
void CameraDolly(void* camera, const float* x0, const float* y0, const float* x1, const float* y1);
void CameraRoll(void* camera, const float* x0, const float* y0, const float* x1, const float* y1);
void CameraDecreaseRadius(void* camera);
void CameraIncreaseRadius(void* camera);
void CameraUpdateParams(void* camera, const float* eye, const float* target, const float* up, const float* a,
                        const float* b);
void CameraGetParameters(void* camera, float* eye, float* target, float* up, float* a, float* b);
void CameraUpdateSize(void* camera, const float* size);

// The multi-camera: up to 10 cameras with viewports in frame pixels.
void* MultiCamera__new();
bool MultiCamera__addCamera(void* multi, const float* position, const float* size, const int* id, const float* colour,
                            void* camera);
int MultiCamera__getCount(void* multi); // cameras added, 0 .. 10
void MultiCamera__removeCamera(void* multi, int index);
void MultiCamera__swapCamera(void* multi, const int* index);
int MultiCamera__selectCamera(void* multi, const int* x, const int* y, float* px, float* py, float* width,
                              float* height);
void MultiCamera__moveCamera(void* multi, const int* x, const int* y);
void MultiCamera__resizeCamera(void* multi, const int* x, const int* y);
void MultiCamera__setFirstCameraSize(void* multi, const int* width, const int* height);
void MultiCamera__resizeAllCameras(void* multi, const float* factor);
}
