#pragma once
// Every kernel entry point that the device calls through its table
// (renderer/api/kernel_table.h), declared once with the C types of its
// parameters. ZELVIN_KERNEL_EXPORT checks at compile time that both kernel
// builds define an entry of this list with exactly this type, so the
// table's pointers always have the type of the function they point to.
//
// Argument conventions (the C view of the kernels' own types): a vec3f or
// vec2f reference is a pointer to 3 or 2 floats, vec3fa arrays are 4 floats
// per element, vec4i arrays 4 int32 per element; "reference" ints, floats
// and bools are pointers; every kernel object (image, texture, material,
// shape, light, camera, scene, renderer, tone mapper, swap chain, instance)
// is a void*. New kernel objects come back with reference count 0.

#include <cstdint>

typedef struct RTCSceneTy* RTCScene;

#define ZELVIN_KERNEL_ENTRIES(X)                                                                                       \
  /* images (kernel images copy or adopt the host's pixels) */                                                         \
  X(void*, Image3c__new, (int width, int height, void* data, bool copy))                                               \
  X(void*, Image3ca__new, (int width, int height, void* data, bool copy))                                              \
  X(void*, Image3f__new, (int width, int height, void* data, bool copy))                                               \
  X(void*, Image3fa__new, (int width, int height, void* data, bool copy))                                              \
  X(void*, FloattImage__new, (int width, int height, float* data, bool copy))                                          \
  /* textures */                                                                                                       \
  X(void*, NearestNeighbor__new, (void* image, const float* scale))                                                    \
  X(void, NearestNeighbor__Update, (void* texture, void* image, const float* scale))                                   \
  X(void*, Bilinear__new, (void* image, const float* scale))                                                           \
  X(void, Bilinear__Update, (void* texture, void* image, const float* scale))                                          \
  /* swap chains (frame buffers) */                                                                                    \
  X(void*, SwapChainRGB8__new, (int width, int height, int count, void** memory))                                      \
  X(void*, SwapChainRGBA8__new, (int width, int height, int count, void** memory))                                     \
  X(void*, SwapChainRGBFloat32__new, (int width, int height, int count, void** memory))                                \
  X(void*, SwapChain__map, (void* chain, int index))                                                                   \
  X(int, SwapChain__getCount, (void* chain))                                                                           \
  X(void, SwapChain__unmap, (void* chain))                                                                             \
  X(float*, SwapChain__mapAlpha, (void* chain, int index))                                                             \
  X(void, SwapChain__unmapAlpha, (void* chain))                                                                        \
  X(void, SwapChain__swap, (void* chain))                                                                              \
  /* cameras */                                                                                                        \
  X(void*, PinHoleCamera__new,                                                                                         \
    (const float* up, const float* to, const float* from, const float* distance, const float* aspect,                  \
     const float* fov, const float* lensRadius))                                                                       \
  X(void, PinHoleCamera__Update,                                                                                       \
    (void* camera, const float* up, const float* to, const float* from, const float* distance, const float* aspect,    \
     const float* fov, const float* lensRadius))                                                                       \
  X(void*, SphericalCamera__new,                                                                                       \
    (const float* up, const float* to, const float* from, const float* distance, const float* aspect,                  \
     const float* fov, const float* lensRadius))                                                                       \
  X(void, SphericalCamera__Update,                                                                                     \
    (void* camera, const float* up, const float* to, const float* from, const float* distance, const float* aspect,    \
     const float* fov, const float* lensRadius))                                                                       \
  X(void*, ParallelCamera__new, (const float* up, const float* to, const float* from, const float* extent))            \
  X(void, ParallelCamera__Update,                                                                                      \
    (void* camera, const float* up, const float* to, const float* from, const float* extent))                          \
  X(void*, BakingCamera__new,                                                                                          \
    (const float* size, const float* positions, const float* normals, const int* valid, int count))                    \
  X(void, BakingCamera__Update,                                                                                        \
    (void* camera, const float* size, const float* positions, const float* normals, const int* valid, int count))      \
  X(void, CameraPan, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))               \
  X(void, CameraRotate, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))            \
  X(void, CameraDolly, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))             \
  X(void, CameraRoll, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))              \
  X(void, CameraDecreaseRadius, (void* camera))                                                                        \
  X(void, CameraIncreaseRadius, (void* camera))                                                                        \
  X(void, CameraUpdateParams,                                                                                          \
    (void* camera, const float* eye, const float* target, const float* up, const float* a, const float* b))            \
  X(void, CameraGetParameters, (void* camera, float* eye, float* target, float* up, float* a, float* b))               \
  /* multi-camera */                                                                                                   \
  X(void*, MultiCamera__new, ())                                                                                       \
  X(bool, MultiCamera__addCamera,                                                                                      \
    (void* multi, const float* position, const float* size, const int* id, const float* colour, void* camera))         \
  X(int, MultiCamera__getCount, (void* multi))                                                                         \
  X(void, MultiCamera__removeCamera, (void* multi, int index))                                                         \
  X(void, MultiCamera__swapCamera, (void* multi, const int* index))                                                    \
  X(int, MultiCamera__selectCamera,                                                                                    \
    (void* multi, const int* x, const int* y, float* px, float* py, float* width, float* height))                      \
  X(void, MultiCamera__moveCamera, (void* multi, const int* x, const int* y))                                          \
  X(void, MultiCamera__resizeCamera, (void* multi, const int* x, const int* y))                                        \
  X(void, MultiCamera__setFirstCameraSize, (void* multi, const int* width, const int* height))                         \
  X(void, MultiCamera__resizeAllCameras, (void* multi, const float* factor))                                           \
  /* materials */                                                                                                      \
  X(void*, Matte__new, (const float* colour, void* texture, const float* offset, const float* scale, float value))     \
  X(void, Matte__Update,                                                                                               \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale, float value))        \
  X(void*, Plastic__new,                                                                                               \
    (const float* colour, void* texture, const float* offset, const float* scale, const float* colour2, float ior,     \
     float roughness, void* roughnessTexture, const float* roughnessOffset, const float* roughnessScale))              \
  X(void, Plastic__Update,                                                                                             \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale,                      \
     const float* colour2, float ior, float roughness, void* roughnessTexture, const float* roughnessOffset,           \
     const float* roughnessScale))                                                                                     \
  X(void*, Dielectric__new,                                                                                            \
    (float outerIor, const float* outerColour, float innerIor, const float* innerColour, bool flag, float fraction,    \
     void* texture, const float* offset, const float* scale))                                                          \
  X(void, Dielectric__Update,                                                                                          \
    (void* material, float outerIor, const float* outerColour, float innerIor, const float* innerColour, bool flag,    \
     float fraction, void* texture, const float* offset, const float* scale))                                          \
  X(void*, RoughDielectric__new,                                                                                       \
    (float outerIor, const float* outerColour, float innerIor, const float* innerColour, float roughness, bool flag,   \
     float fraction, void* texture, const float* offset, const float* scale))                                          \
  X(void, RoughDielectric__Update,                                                                                     \
    (void* material, float outerIor, const float* outerColour, float innerIor, const float* innerColour,               \
     float roughness, bool flag, float fraction, void* texture, const float* offset, const float* scale))              \
  X(void*, ThinDielectric__new, (const float* colour, float ior, float thickness))                                     \
  X(void, ThinDielectric__Update, (void* material, const float* colour, float ior, float thickness))                   \
  X(void*, ThinSSS__new,                                                                                               \
    (float a, float b, float c, const float* colour, void* texture, const float* offset, const float* scale,           \
     const float* colour2, float value))                                                                               \
  X(void, ThinSSS__Update,                                                                                             \
    (void* material, float a, float b, float c, const float* colour, void* texture, const float* offset,               \
     const float* scale, const float* colour2, float value))                                                           \
  X(void*, Mirror__new, (const float* colour))                                                                         \
  X(void, Mirror__Update, (void* material, const float* colour))                                                       \
  X(void*, Metal__new,                                                                                                 \
    (const float* colour, void* texture, const float* offset, const float* scale, const float* eta, const float* k,    \
     float roughness, void* roughnessTexture, const float* roughnessOffset, const float* roughnessScale))              \
  X(void, Metal__Update,                                                                                               \
    (void* material, const float* colour, void* texture, const float* offset, const float* scale, const float* eta,    \
     const float* k, float roughness, void* roughnessTexture, const float* roughnessOffset,                            \
     const float* roughnessScale))                                                                                     \
  X(void*, MetallicPaint__new,                                                                                         \
    (const float* c1, float f2, float f3, float f4, const float* c5, float f6, float f7, float f8, float f9,           \
     const float* c10))                                                                                                \
  X(void, MetallicPaint__Update,                                                                                       \
    (void* material, const float* c1, float f2, float f3, float f4, const float* c5, float f6, float f7, float f8,     \
     float f9, const float* c10))                                                                                      \
  X(void*, ShinyMetal__new, (const float* colour, const float* colour2, float roughness, float ior))                   \
  X(void, ShinyMetal__Update, (void* material, const float* colour, const float* colour2, float roughness, float ior)) \
  X(void*, MatteTextured__new, (void* texture, const float* offset, const float* scale))                               \
  X(void, MatteTextured__Update, (void* material, void* texture, const float* offset, const float* scale))             \
  X(void*, Obj__new,                                                                                                   \
    (void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture, const float* ks,               \
     void* nsTexture, const float* ns, void* bumpTexture))                                                             \
  X(void, Obj__Update,                                                                                                 \
    (void* material, void* dTexture, const float* d, void* kdTexture, const float* kd, void* ksTexture,                \
     const float* ks, void* nsTexture, const float* ns, void* bumpTexture))                                            \
  X(void*, Velvet__new, (const float* colour, const float* horizon, float a, float b))                                 \
  X(void, Velvet__Update, (void* material, const float* colour, const float* horizon, float a, float b))               \
  X(void*, Emitter__Create, ())                                                                                        \
  X(void, Emitter__Update,                                                                                             \
    (void* material, const float* radiance, float a, float b, void* texture, const float* offset, const float* scale)) \
  X(void*, Emitter__AddLight, (void* material, void* shape))                                                           \
  X(void*, Emitter_GetLight, (void* material))                                                                         \
  X(void*, MatteObject__new,                                                                                           \
    (const float* reflectance, const float* shininess, const float* colour, const float* value))                       \
  X(void, MatteObject__Update,                                                                                         \
    (void* material, const float* reflectance, const float* shininess, const float* colour, const float* value))       \
  X(void, Material__SetOpacityMap, (void* material, void* texture, const float* offset, const float* scale))           \
  X(void, Material__SetNormalMap,                                                                                      \
    (void* material, void* texture, const float* offset, const float* scale, float strength))                          \
  X(void, Material__SetBumpMap,                                                                                        \
    (void* material, void* texture, const float* offset, const float* scale, float strength))                          \
  X(void, Material__SetLightDepthCap, (void* material, bool flag))                                                     \
  X(bool, Material__RequireLight, (void* material))                                                                    \
  /* lights and the backplate */                                                                                       \
  X(void*, AmbientLight__new, (const float* radiance))                                                                 \
  X(void, AmbientLight__Update, (void* light, const float* radiance))                                                  \
  X(void*, PointLight__new, (const float* position, const float* power))                                               \
  X(void, PointLight__Update, (void* light, const float* position, const float* power))                                \
  X(void*, SpotLight__new,                                                                                             \
    (const float* position, const float* direction, const float* power, float angle1, float angle2))                   \
  X(void, SpotLight__Update,                                                                                           \
    (void* light, const float* position, const float* direction, const float* power, float angle1, float angle2))      \
  X(void*, DirectionalLight__new, (const float* direction, const float* radiance))                                     \
  X(void, DirectionalLight__Update, (void* light, const float* direction, const float* radiance))                      \
  X(void*, DistantLight__new, (const float* direction, const float* radiance, float angle))                            \
  X(void, DistantLight__Update, (void* light, const float* direction, const float* radiance, float angle))             \
  X(void*, HDRILight__new,                                                                                             \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image, bool flag))  \
  X(void, HDRILight__Update,                                                                                           \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image, \
     bool flag))                                                                                                       \
  X(void*, TriangleLight__new, (const float* a, const float* b, const float* c, const float* radiance))                \
  X(void, TriangleLight__Update, (void* light, const float* a, const float* b, const float* c, const float* radiance)) \
  X(void*, SkyModelLight__new,                                                                                         \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity, const float* albedo,   \
     const float* skyIntensity, const float* sunIntensity, const float* elevation, const float* azimuth,               \
     const bool* flag, const float* sunDirection, void* skyImage, const float* sunColour))                             \
  X(void, SkyModelLight_Update,                                                                                        \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* turbidity,           \
     const float* albedo, const float* skyIntensity, const float* sunIntensity, const float* elevation,                \
     const float* azimuth, const bool* flag, const float* sunDirection, void* skyImage, const float* sunColour))       \
  X(void*, IESPointLight__create_helper, (void* image, float* weights, const float* value1, const float* value2))      \
  X(void*, IESPointLight__new,                                                                                         \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* position, const float* power,     \
     void* helper))                                                                                                    \
  X(void, IESPointLight__Update,                                                                                       \
    (void* light, const float* vx, const float* vy, const float* vz, const float* p, const float* position,            \
     const float* power, void* helper))                                                                                \
  X(void*, Spherical__new,                                                                                             \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image,              \
     const float* radius, const bool* hemisphere))                                                                     \
  X(void, Spherical__Update,                                                                                           \
    (void* backplate, const float* vx, const float* vy, const float* vz, const float* p, const float* colour,          \
     void* image, const float* radius, const bool* hemisphere))                                                        \
  X(int, Light__getType, (void* light))                                                                                \
  X(void*, Light__shape, (void* light))                                                                                \
  X(void*, Light__transform, (void* light, const float* vx, const float* vy, const float* vz, const float* p))         \
  X(void*, PortalLight__new, (void* shape))                                                                            \
  X(void, PortalLight__setMeshID, (void* portal, int id))                                                              \
  /* shapes */                                                                                                         \
  X(void*, TriangleMesh__new,                                                                                          \
    (const float* positions, const float* motionVectors, const float* normals, const float* texcoords,                 \
     int numVertices, const int32_t* triangles, int numTriangles))                                                     \
  X(void*, Shape__transform, (void* shape, const float* vx, const float* vy, const float* vz, const float* p))         \
  X(uint32_t, Shape__add, (RTCScene scene, void* shape, float* lower, float* upper))                                   \
  X(int, Shape__getNumVertices, (void* shape))                                                                         \
  X(int, Shape__getNumTriangles, (void* shape))                                                                        \
  /* scenes and their instances */                                                                                     \
  X(void*, FlatScene__new,                                                                                             \
    (RTCScene scene, int numPortals, RTCScene portalScene, const void* name, uint32_t numLights, void** lights,        \
     uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances))                                \
  X(void*, DynamicScene__new, (void* handle, RTCScene scene, RTCScene portalScene, const void* name))                  \
  X(void, DynamicScene__updateGeometry, (void* scene, void* instance, uint32_t id))                                    \
  X(void, DynamicScene__RemoveMaterial, (void* scene, int id))                                                         \
  X(void, DynamicScene__updateLight, (void* scene, void** lights, int count))                                          \
  X(void, DynamicScene__updateEnvLight, (void* scene, void** lights, int count))                                       \
  X(bool, Scene_UpdateMaterial, (void* scene, int id, void* material))                                                 \
  X(void, Scene__AddPortalLight, (void* scene, void* portal, int slot))                                                \
  X(int, Scene__RemovePortalLight, (void* scene, void* portal))                                                        \
  X(void*, Instance__new, (void* shape, void* material, void* light, uint32_t id))                                     \
  X(void, Instance__update, (void* instance, void* shape, void* material, void* light))                                \
  X(void*, Instance_getShape, (void* instance))                                                                        \
  X(void*, Instance_getMaterial, (void* instance))                                                                     \
  X(void*, Instance_getLight, (void* instance))                                                                        \
  /* tone mappers */                                                                                                   \
  X(void*, DefaultToneMapper__new, (const float* gamma, const bool* vignetting))                                       \
  X(void, DefaultToneMapper__Update, (void* toneMapper, const float* gamma, const bool* vignetting))                   \
  X(void*, Uncharted2ToneMapper__new,                                                                                  \
    (const float* gamma, const bool* vignetting, const float* exposure, const bool* blend))                            \
  X(void, Uncharted2ToneMapper__Update,                                                                                \
    (void* toneMapper, const float* gamma, const bool* vignetting, const float* exposure, const bool* blend))          \
  /* renderers */                                                                                                      \
  X(void*, DebugRenderer__new, (const int* depth, const int* samples))                                                 \
  X(void*, PathTracer__new,                                                                                            \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,      \
     const bool* groundActive, void* image, void* backplate, void* groundMaterial, const float* cropStart,             \
     const float* cropEnd))                                                                                            \
  X(void, PathTracer__update,                                                                                          \
    (void* renderer, const int* filter, const bool* groundActive, void* image, void* backplate,                        \
     const float* cropStart, const float* cropEnd))                                                                    \
  X(void*, MisPathTracer__new,                                                                                         \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,      \
     const bool* groundActive, const bool* flag50f, const bool* flag514, void* image, void* backplate,                 \
     void* groundMaterial, const float* cropStart, const float* cropEnd))                                              \
  X(void, MisPathTracer__update,                                                                                       \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,            \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                      \
  X(void*, FastPathTracer__new,                                                                                        \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,      \
     const bool* groundActive, const bool* flag50f, const bool* flag514, void* image, void* backplate,                 \
     void* groundMaterial, const float* cropStart, const float* cropEnd))                                              \
  X(void, FastPathTracer__update,                                                                                      \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,            \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                      \
  X(void*, VPL__new,                                                                                                   \
    (const int* firstDepth, const int* secondDepth, const float* minContribution, const float* epsilon,                \
     const int* samples, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,        \
     void* image, void* backplate, void* groundMaterial, const float* cropStart, const float* cropEnd))                \
  X(void, VPL__update,                                                                                                 \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,            \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                      \
  X(void*, ElementTracer__new,                                                                                         \
    (const int* depth, const float* minContribution, const float* epsilon, const float* depthScale, const int* mode,   \
     void* image, const float* nearDistance))                                                                          \
  X(void, ElementTracer__update, (void* renderer, const int* mode))                                                    \
  X(void*, Renderer_getGroundMaterial, (void* renderer))                                                               \
  X(void, Renderer__renderFrame,                                                                                       \
    (void* renderer, void* camera, void* scene, void* toneMapper, void* chain, int accumulate, int first, int last))   \
  X(void, Renderer__renderFrameMulti,                                                                                  \
    (void* renderer, void* multi, void* scene, void* toneMapper, void* chain, int accumulate, int first, int last))    \
  X(void, Renderer__accumlateFrame, (void* renderer, void* destination, void* source, void* toneMapper))               \
  X(bool, Renderer__pick, (void* camera, float x, float y, void* scene, float* point))                                 \
  X(bool, Renderer__pickObject, (void* camera, float x, float y, void* scene, int* geomID, int* primID, int* instID))  \
  X(void, Renderer__finish, (void* renderer))                                                                          \
  X(void, Renderer__pauseResume, (void* renderer))                                                                     \
  X(int, Renderer__GetIterationNumber, (void* renderer))                                                               \
  X(int, Renderer__GetDroppedSampleCount, (void* renderer))
