/*
 * Holds the kernel entry list as an X-macro: it emits no code itself, and whoever expands
 * ZELVIN_KERNEL_ENTRIES passes a macro X that turns each (return type, name, parameter list)
 * triple into whatever is needed. The rows of the device's kind lists first pass through small
 * adapter macros, which reshape them into the same triples; the remaining entries are written out
 * by hand. EntryDispatch.h expands the list once per kernel build into type aliases, and each
 * ZELVIN_KERNEL_EXPORT compares its own signature with the alias of the same name. A signature
 * therefore has to change here and at its definition together, or the build stops.
 */
#pragma once
// Every kernel entry point that the device calls through its table
// (renderer/api/kernel_table.h), declared once with the C types of its
// parameters. ZELVIN_KERNEL_EXPORT checks at compile time that both kernel
// builds define an entry of this list with exactly this type, so the
// table's pointers always have the type of the function they point to.
// The creators and updaters of the kinds a device operation makes come from
// the device's kind lists (zelvin/ParameterKeys.h), beside their bridges;
// the list here holds every other entry.
//
// Argument conventions (the C view of the kernels' own types): a vec3f or
// vec2f reference is a pointer to 3 or 2 floats, vec3fa arrays are 4 floats
// per element, vec4i arrays 4 int32 per element; "reference" ints, floats
// and bools are pointers; every kernel object (image, texture, material,
// shape, light, camera, scene, renderer, tone mapper, swap chain, instance)
// is a void*. New kernel objects come back with reference count 0.

#include <cstdint>

#include "zelvin/ParameterKeys.h"

// The ray tracing library's scene handle is declared here as a pointer to an incomplete struct, so
// a user of this list needs none of that library's headers. C++ accepts a repeated typedef when it
// names the same type, so this line can meet the library's own declaration in one translation
// unit, but only while both spell the same struct at global scope. Entries that take an RTCScene
// keep it distinct from the void* objects: a definition written with void* in its place has
// another function type and fails the compile-time comparison.
typedef struct RTCSceneTy* RTCScene;

// A kind's creator and updater, its images' and swap chains' creators, as
// entries of the list below.
#define ZELVIN_KIND_ENTRY_PAIR(X, kind, bridge, creator, creatorParams, updater, updaterParams) \
  X(void*, creator, creatorParams) X(void, updater, updaterParams)
// Adapts one row of the image list to an entry. Image kinds have a creator and no updater, and all
// creators share one signature, so the row supplies just the name and the parameters are fixed
// here; kind and bytesPerPixel are accepted to match the row's shape and then dropped. The data
// pointer is void* whatever the pixel format, which is why FloattImage__new, taking float*, cannot
// come through this adapter and has its own line in the list. A changed parameter here changes the
// required type of every image creator in the image list at once.
#define ZELVIN_IMAGE_ENTRY(X, kind, creator, bytesPerPixel) \
  X(void*, creator, (int width, int height, void* data, bool copy))
// Does the same for swap chains: a row with the creator C becomes X(void*, C, (int width, int
// height, int count, void** memory)). The parentheses around the parameter list are essential,
// since they make the preprocessor treat it as one argument of X despite its commas; without them
// X would receive six arguments instead of three. The other swap chain operations, such as mapping
// and swapping, take the chain as void* and do not depend on its kind, so they appear once in the
// list below and not once per row.
#define ZELVIN_SWAP_CHAIN_ENTRY(X, kind, creator, bytesPerPixel) \
  X(void*, creator, (int width, int height, int count, void** memory))

// X must bring its own terminator, because the entries follow one another without separators. With
// the alias macro of EntryDispatch.h, X(int, Light__getType, (void* light)) becomes "using
// Light__getType = int (void* light);", a function type in which parameter names do not count:
// renaming one is harmless, while turning an int into a const int* breaks the match. Each line but
// the last needs its trailing backslash, and notes inside must use the block form, since lines are
// joined before comments are removed and a line comment would swallow every entry after it.
#define ZELVIN_KERNEL_ENTRIES(X)                                                                                      \
  /* the kinds of the device's lists (zelvin/ParameterKeys.h): creator and updater */                                 \
  ZELVIN_MATERIAL_KINDS(ZELVIN_KIND_ENTRY_PAIR, X)                                                                    \
  ZELVIN_LIGHT_KINDS(ZELVIN_KIND_ENTRY_PAIR, X)                                                                       \
  ZELVIN_CAMERA_KINDS(ZELVIN_KIND_ENTRY_PAIR, X)                                                                      \
  ZELVIN_TEXTURE_KINDS(ZELVIN_KIND_ENTRY_PAIR, X)                                                                     \
  ZELVIN_TONEMAPPER_KINDS(ZELVIN_KIND_ENTRY_PAIR, X)                                                                  \
  ZELVIN_IMAGE_KINDS(ZELVIN_IMAGE_ENTRY, X)                                                                           \
  ZELVIN_FRAMEBUFFER_KINDS(ZELVIN_SWAP_CHAIN_ENTRY, X)                                                                \
  /* images beyond the lists: float data for the kernels only */                                                      \
  X(void*, FloattImage__new, (int width, int height, float* data, bool copy))                                         \
  /* swap chains (frame buffers) */                                                                                   \
  X(void*, SwapChain__map, (void* chain, int index))                                                                  \
  X(int, SwapChain__getCount, (void* chain))                                                                          \
  X(void, SwapChain__unmap, (void* chain))                                                                            \
  X(float*, SwapChain__mapAlpha, (void* chain, int index))                                                            \
  X(void, SwapChain__unmapAlpha, (void* chain))                                                                       \
  X(void, SwapChain__swap, (void* chain))                                                                             \
  /* cameras */                                                                                                       \
  X(void, CameraPan, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))              \
  X(void, CameraRotate, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))           \
  X(void, CameraDolly, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))            \
  X(void, CameraRoll, (void* camera, const float* x0, const float* y0, const float* x1, const float* y1))             \
  X(void, CameraDecreaseRadius, (void* camera))                                                                       \
  X(void, CameraIncreaseRadius, (void* camera))                                                                       \
  X(void, CameraUpdateParams,                                                                                         \
    (void* camera, const float* eye, const float* target, const float* up, const float* a, const float* b))           \
  X(void, CameraGetParameters, (void* camera, float* eye, float* target, float* up, float* a, float* b))              \
  /* multi-camera */                                                                                                  \
  X(void*, MultiCamera__new, ())                                                                                      \
  X(bool, MultiCamera__addCamera,                                                                                     \
    (void* multi, const float* position, const float* size, const int* id, const float* colour, void* camera))        \
  X(int, MultiCamera__getCount, (void* multi))                                                                        \
  X(void, MultiCamera__removeCamera, (void* multi, int index))                                                        \
  X(void, MultiCamera__swapCamera, (void* multi, const int* index))                                                   \
  X(int, MultiCamera__selectCamera,                                                                                   \
    (void* multi, const int* x, const int* y, float* px, float* py, float* width, float* height))                     \
  X(void, MultiCamera__moveCamera, (void* multi, const int* x, const int* y))                                         \
  X(void, MultiCamera__resizeCamera, (void* multi, const int* x, const int* y))                                       \
  X(void, MultiCamera__setFirstCameraSize, (void* multi, const int* width, const int* height))                        \
  X(void, MultiCamera__resizeAllCameras, (void* multi, const float* factor))                                          \
  /* the material base, the emitter and the ground material */                                                        \
  X(void*, Emitter__AddLight, (void* material, void* shape))                                                          \
  X(void*, Emitter_GetLight, (void* material))                                                                        \
  X(void*, MatteObject__new,                                                                                          \
    (const float* reflectance, const float* shininess, const float* colour, const float* value))                      \
  X(void, MatteObject__Update,                                                                                        \
    (void* material, const float* reflectance, const float* shininess, const float* colour, const float* value))      \
  X(void, Material__SetOpacityMap, (void* material, void* texture, const float* offset, const float* scale))          \
  X(void, Material__SetNormalMap,                                                                                     \
    (void* material, void* texture, const float* offset, const float* scale, float strength))                         \
  X(void, Material__SetBumpMap,                                                                                       \
    (void* material, void* texture, const float* offset, const float* scale, float strength))                         \
  X(void, Material__SetLightDepthCap, (void* material, bool flag))                                                    \
  X(bool, Material__RequireLight, (void* material))                                                                   \
  /* lights beyond the lists and the backplate */                                                                     \
  X(void*, IESPointLight__create_helper, (void* image, float* weights, const float* value1, const float* value2))     \
  X(void*, Spherical__new,                                                                                            \
    (const float* vx, const float* vy, const float* vz, const float* p, const float* colour, void* image,             \
     const float* radius, const bool* hemisphere))                                                                    \
  X(void, Spherical__Update,                                                                                          \
    (void* backplate, const float* vx, const float* vy, const float* vz, const float* p, const float* colour,         \
     void* image, const float* radius, const bool* hemisphere))                                                       \
  X(int, Light__getType, (void* light))                                                                               \
  X(void*, Light__shape, (void* light))                                                                               \
  X(void*, Light__transform, (void* light, const float* vx, const float* vy, const float* vz, const float* p))        \
  X(void*, PortalLight__new, (void* shape))                                                                           \
  X(void, PortalLight__setMeshID, (void* portal, int id))                                                             \
  /* shapes */                                                                                                        \
  X(void*, TriangleMesh__new,                                                                                         \
    (const float* positions, const float* motionVectors, const float* normals, const float* texcoords,                \
     int numVertices, const int32_t* triangles, int numTriangles))                                                    \
  X(void*, Shape__transform, (void* shape, const float* vx, const float* vy, const float* vz, const float* p))        \
  X(uint32_t, Shape__add, (RTCScene scene, void* shape, float* lower, float* upper))                                  \
  X(int, Shape__getNumVertices, (void* shape))                                                                        \
  X(int, Shape__getNumTriangles, (void* shape))                                                                       \
  /* scenes and their instances */                                                                                    \
  X(void*, FlatScene__new,                                                                                            \
    (RTCScene scene, int numPortals, RTCScene portalScene, const void* name, uint32_t numLights, void** lights,       \
     uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances))                               \
  X(void*, DynamicScene__new, (void* handle, RTCScene scene, RTCScene portalScene, const void* name))                 \
  X(void, DynamicScene__updateGeometry, (void* scene, void* instance, uint32_t id))                                   \
  X(void, DynamicScene__RemoveMaterial, (void* scene, int id))                                                        \
  X(void, DynamicScene__updateLight, (void* scene, void** lights, int count))                                         \
  X(void, DynamicScene__updateEnvLight, (void* scene, void** lights, int count))                                      \
  X(bool, Scene_UpdateMaterial, (void* scene, int id, void* material))                                                \
  X(void, Scene__AddPortalLight, (void* scene, void* portal, int slot))                                               \
  X(int, Scene__RemovePortalLight, (void* scene, void* portal))                                                       \
  X(void*, Instance__new, (void* shape, void* material, void* light, uint32_t id))                                    \
  X(void, Instance__update, (void* instance, void* shape, void* material, void* light))                               \
  X(void*, Instance_getShape, (void* instance))                                                                       \
  X(void*, Instance_getMaterial, (void* instance))                                                                    \
  X(void*, Instance_getLight, (void* instance))                                                                       \
  /* renderers */                                                                                                     \
  X(void*, DebugRenderer__new, (const int* depth, const int* samples))                                                \
  X(void*, PathTracer__new,                                                                                           \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,     \
     const bool* groundActive, void* image, void* backplate, void* groundMaterial, const float* cropStart,            \
     const float* cropEnd))                                                                                           \
  X(void, PathTracer__update,                                                                                         \
    (void* renderer, const int* filter, const bool* groundActive, void* image, void* backplate,                       \
     const float* cropStart, const float* cropEnd))                                                                   \
  X(void*, MisPathTracer__new,                                                                                        \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,     \
     const bool* groundActive, const bool* flag50f, const bool* flag514, void* image, void* backplate,                \
     void* groundMaterial, const float* cropStart, const float* cropEnd))                                             \
  X(void, MisPathTracer__update,                                                                                      \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,           \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                     \
  X(void*, FastPathTracer__new,                                                                                       \
    (const int* depth, const float* minContribution, const float* epsilon, const int* samples, const int* filter,     \
     const bool* groundActive, const bool* flag50f, const bool* flag514, void* image, void* backplate,                \
     void* groundMaterial, const float* cropStart, const float* cropEnd))                                             \
  X(void, FastPathTracer__update,                                                                                     \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,           \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                     \
  X(void*, VPL__new,                                                                                                  \
    (const int* firstDepth, const int* secondDepth, const float* minContribution, const float* epsilon,               \
     const int* samples, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,       \
     void* image, void* backplate, void* groundMaterial, const float* cropStart, const float* cropEnd))               \
  X(void, VPL__update,                                                                                                \
    (void* renderer, const int* filter, const bool* groundActive, const bool* flag50f, const bool* flag514,           \
     void* image, void* backplate, const float* cropStart, const float* cropEnd))                                     \
  X(void*, ElementTracer__new,                                                                                        \
    (const int* depth, const float* minContribution, const float* epsilon, const float* depthScale, const int* mode,  \
     void* image, const float* nearDistance))                                                                         \
  X(void, ElementTracer__update, (void* renderer, const int* mode))                                                   \
  X(void*, Renderer_getGroundMaterial, (void* renderer))                                                              \
  X(void, Renderer__renderFrame,                                                                                      \
    (void* renderer, void* camera, void* scene, void* toneMapper, void* chain, int accumulate, int first, int last))  \
  X(void, Renderer__renderFrameMulti,                                                                                 \
    (void* renderer, void* multi, void* scene, void* toneMapper, void* chain, int accumulate, int first, int last))   \
  X(void, Renderer__accumlateFrame, (void* renderer, void* destination, void* source, void* toneMapper))              \
  X(bool, Renderer__pick, (void* camera, float x, float y, void* scene, float* point))                                \
  X(bool, Renderer__pickObject, (void* camera, float x, float y, void* scene, int* geomID, int* primID, int* instID)) \
  X(void, Renderer__finish, (void* renderer))                                                                         \
  X(void, Renderer__pauseResume, (void* renderer))                                                                    \
  X(int, Renderer__GetIterationNumber, (void* renderer))                                                              \
  X(int, Renderer__GetDroppedSampleCount, (void* renderer))
