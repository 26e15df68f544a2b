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
	// Drawn with the normals of its faces (each face with vertices of its own), else outward from its centre.
	bool bFaceNormals = false;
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

// The camera of a view given in the engine's left-handed frame (eye, target, up, horizontal field of view):
// the scene crosses over mirrored in Y, which shows the same picture.
FView MirroredView(const std::array<float, 3>& Eye, const std::array<float, 3>& Target, const std::array<float, 3>& Up, float HorizontalFOVDegrees,
	int32_t SizeX, int32_t SizeY);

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

// Direct light on matte meshes: one directional and one point light, the
// MIS path tracer at depth 1 (every shadow ray traced), through the filmic
// tone mapper with Exposure (gamma 1, no coverage blend). Per pixel, rows
// top to bottom, RGB. Throws with one line naming what failed.
struct FDirectLight
{
	// Matte reflectance per mesh.
	std::vector<std::array<float, 3>> Colours;
	// The direction the directional light travels, and what it brings per unit area facing it.
	std::array<float, 3> Direction{};
	std::array<float, 3> Irradiance{};
	// The point light: what it brings per unit area facing it at distance 1.
	std::array<float, 3> Position{};
	std::array<float, 3> Intensity{};
	float Exposure = 2.0f;
};
std::vector<float> RenderDirectLight(const std::vector<FMesh>& Meshes, const FDirectLight& Light, const FView& View, int32_t Passes);

// The id colour of the object-id pass for a geometry id.
std::array<float, 3> IdColour(int32_t Id);
}
