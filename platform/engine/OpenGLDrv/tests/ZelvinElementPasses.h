#pragma once

// libzelvin's element tracer seen through plain types, so that the engine's
// headers and the renderer's never meet in one translation unit: a scene of
// triangle meshes, one pinhole view, and two of its render elements read
// back per pixel.

#include <array>
#include <cstdint>
#include <vector>

namespace ZelvinElementPasses
{
// One object: xyz per vertex, three vertex indices per triangle.
struct FMesh
{
	std::vector<float> Positions;
	std::vector<int32_t> Triangles;
};

// The pinhole camera's own keys: eye, target, up, vertical field of view in
// degrees, and the image size in pixels (its aspect follows from it).
struct FView
{
	std::array<float, 3> Eye{};
	std::array<float, 3> Target{};
	std::array<float, 3> Up{};
	float VerticalFOVDegrees = 45.0f;
	int32_t SizeX = 320;
	int32_t SizeY = 240;
};

// Per pixel, rows top to bottom.
struct FPasses
{
	// The index of the mesh the pixel shows, -1 where nothing is hit, -2
	// where the colour is no mesh's id colour (a pixel whose samples hit
	// several).
	std::vector<int32_t> Ids;
	// The hit distance along the unit camera ray, 0 where nothing is hit.
	std::vector<float> Distances;
};

// Renders the object-id and the depth passes, each the mean of Passes
// passes of one jittered sample a pixel; DepthNear and DepthFar bound every
// hit distance of the scene. Throws with one line naming what failed.
FPasses Render(const std::vector<FMesh>& Meshes, const FView& View, float DepthNear, float DepthFar, int32_t Passes);

// The id colour of the object-id pass for a geometry id.
std::array<float, 3> IdColour(int32_t Id);
}
