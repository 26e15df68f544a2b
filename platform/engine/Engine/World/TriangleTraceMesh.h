#pragma once

// A triangle mesh prepared for line traces (an Embree 3 scene), in the
// local space of the component it belongs to. Triangles hit from both sides.

#include "CoreMinimal.h"

#include <memory>

struct FTriMeshCollisionData;

class FTriangleTraceMesh
{
public:
	// Triangles naming a vertex outside Vertices, or one past what a query
	// takes (WorldQueryLimits), are left out.
	FTriangleTraceMesh(const TArray<FVector>& Vertices, const TArray<int32>& Indices);
	static TSharedPtr<FTriangleTraceMesh> FromCollisionData(const FTriMeshCollisionData& Data);
	~FTriangleTraceMesh();
	FTriangleTraceMesh(const FTriangleTraceMesh&) = delete;
	FTriangleTraceMesh& operator=(const FTriangleTraceMesh&) = delete;

	int32 NumTriangles() const { return TriangleCount; }

	// The first hit of the line from Start to End (local space): OutTime is
	// the fraction of the way, OutNormal the unit normal facing the line's
	// start, OutFace the triangle's index in the original index list / 3.
	// A line past what a query takes meets nothing.
	bool Trace(const FVector& Start, const FVector& End, float& OutTime, FVector& OutNormal, int32& OutFace) const;

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
	int32 TriangleCount = 0;
};

// A trace mesh that several components share (one per geometry table), with
// the index its first triangle has among the faces of one component.
struct FTraceMeshPart
{
	TSharedPtr<FTriangleTraceMesh> Mesh;
	int32 FirstFace = 0;
};
