#pragma once

// FMeshShape: triangles of a mesh in its local space, as the CPU builds
// them before they become render geometry. Front faces wind clockwise as
// seen from outside (the engine's convention), so that back faces cull.
//
// The shapes here fill a bounds box: the engine's basic shapes (a cube, a
// sphere, a cylinder standing on Z, 100 units in each direction as made)
// scaled to the box, and the box itself for a mesh of which nothing more
// than its bounds is known.

#include "CoreMinimal.h"

#include <vector>

struct FMeshShape
{
	std::vector<FVector> Positions;
	// Unit length, outward; one per position.
	std::vector<FVector> Normals;
	std::vector<FVector2D> UVs;
	std::vector<uint32> Indices;

	int32 NumVertices() const { return static_cast<int32>(Positions.size()); }
	int32 NumTriangles() const { return static_cast<int32>(Indices.size() / 3); }
	// The box around every position (an invalid box when there is none).
	FBox GetBox() const;
};

enum class EMeshShapeKind : uint8
{
	BoundsBox,
	Cube,
	Sphere,
	Cylinder
};

namespace MeshShapes
{
// Kind filling Bounds. SlicesAlongX (at least 1) cuts the flat sides
// parallel to X into that many strips of equal length, so that bending the
// shape along a curve (spline meshes) keeps it smooth; the round shapes have
// enough vertices along X as they are.
FMeshShape Make(EMeshShapeKind Kind, const FBox& Bounds, int32 SlicesAlongX = 1);
}
