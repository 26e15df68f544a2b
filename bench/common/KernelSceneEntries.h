// The kernel entries the renderer benchmarks build their scenes with.
#pragma once

#include <cstdint>

#include <embree3/rtcore.h>

// C linkage keeps parameter types out of the symbol names, so a declaration that differs from its
// definition can still link.
extern "C"
{
	void* TriangleMesh__new(const float* positions, const float* motionVectors, const float* normals, const float* texcoords, int numVertices,
		const int32_t* triangles, int numTriangles);
	uint32_t Shape__add(RTCScene scene, void* shape, float* lower, float* upper);
	// Shape, material and light are all void pointers, so swapped arguments still compile.
	void* Instance__new(void* shape, void* material, void* light, uint32_t id);
	void* FlatScene__new(RTCScene scene, int numPortals, RTCScene portalScene, const void* name, uint32_t numLights, void** lights,
		uint32_t numEnvLights, void** envLights, uint32_t numInstances, void** instances);
}
