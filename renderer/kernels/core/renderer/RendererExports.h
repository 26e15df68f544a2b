#pragma once
// The exported frame-loop entry points and renderer creators, for host
// code (C linkage; each dispatches to the processor's kernel build). See
// Renderer.h and DebugRenderer.h.

extern "C" {
void Renderer__renderFrame(void* renderer, void* camera, void* scene, void* toneMapper, void* chain, int accumulate,
                           int first, int last);
void Renderer__renderFrameMulti(void* renderer, void* multi, void* scene, void* toneMapper, void* chain, int accumulate,
                                int first, int last);
void Renderer__accumlateFrame(void* renderer, void* destination, void* source, void* toneMapper);
bool Renderer__pick(void* camera, float x, float y, void* scene, float* point);
bool Renderer__pickObject(void* camera, float x, float y, void* scene, int* geomID, int* primID, int* instID);
void Renderer__finish(void* renderer);
void Renderer__pauseResume(void* renderer);
int Renderer__GetIterationNumber(void* renderer);
int Renderer__GetDroppedSampleCount(void* renderer);
void* Renderer_getGroundMaterial(void* renderer);
void* DebugRenderer__new(const int* depth, const int* samplesPerPixel);
extern int DebugRenderer__frameID;
}
