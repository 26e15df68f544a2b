#pragma once

// FTriMeshCollisionData: a triangle mesh handed to the physics side for
// complex collision: positions, triangles as index triples, one material
// index per triangle and, optionally, texture-coordinate lists per channel.

#include "CoreMinimal.h"

struct FTriIndices
{
	int32 v0 = 0;
	int32 v1 = 0;
	int32 v2 = 0;

	FTriIndices() = default;
	FTriIndices(int32 In0, int32 In1, int32 In2) : v0(In0), v1(In1), v2(In2) {}
	bool operator==(const FTriIndices& Other) const { return v0 == Other.v0 && v1 == Other.v1 && v2 == Other.v2; }
};

struct FTriMeshCollisionData
{
	TArray<FVector> Vertices;
	TArray<FTriIndices> Indices;
	TArray<uint16> MaterialIndices;
	// UVs[Channel][Vertex].
	TArray<TArray<FVector2D>> UVs;
	// The mesh's triangles face the other way.
	bool bFlipNormals = false;
	bool bDeformableMesh = false;
	bool bFastCook = false;
};
