#pragma once

// UBodySetup: the collision of one body: simple shapes (AggGeom) and a
// triangle mesh for complex collision. After CreatePhysicsMeshes the body's
// outer, when it is a collision data provider, gives the triangles of the
// complex mesh (the stand-in for a cooked mesh), which line traces read.
// They are taken from it when first asked for, so a body that is never
// traced holds no copy of its mesh.

#include "Physics/AggregateGeom.h"
#include "Physics/TriMeshCollisionData.h"
#include "UObject/ObjectMacros.h"

enum ECollisionTraceFlag
{
	// Simple shapes for simple queries, the triangle mesh for complex ones.
	CTF_UseDefault = 0,
	CTF_UseSimpleAndComplex = 1,
	// The simple shapes answer complex queries too.
	CTF_UseSimpleAsComplex = 2,
	// The triangle mesh answers simple queries too.
	CTF_UseComplexAsSimple = 3
};

UCLASS()
class UBodySetup : public UObject
{
	GENERATED_BODY(UBodySetup, UObject)

public:
	UPROPERTY()
	FKAggregateGeom AggGeom;
	UPROPERTY()
	FGuid BodySetupGuid;
	UPROPERTY()
	bool bGenerateMirroredCollision = true;
	UPROPERTY()
	bool bDoubleSidedGeometry = false;
	UPROPERTY()
	ECollisionTraceFlag CollisionTraceFlag = CTF_UseDefault;

	ECollisionTraceFlag GetCollisionTraceFlag() const { return CollisionTraceFlag; }

	// Makes the complex mesh from the outer's triangle data. Triangles that
	// name a vertex the data does not have are dropped (with their material
	// index), so the mesh never refers outside its vertices.
	void CreatePhysicsMeshes();
	// Drops the complex mesh until the next CreatePhysicsMeshes.
	void InvalidatePhysicsData();

	// The complex mesh, or null when the body has none.
	const FTriMeshCollisionData* GetTriMeshData() const;
	// Grows with every CreatePhysicsMeshes, so caches built from the mesh can tell it changed.
	int32 GetTriMeshGeneration() const { return TriMeshGeneration; }

private:
	// Filled from the outer at the first GetTriMeshData after CreatePhysicsMeshes.
	mutable FTriMeshCollisionData TriMesh;
	mutable bool bHasTriMesh = false;
	mutable bool bTriMeshToMake = false;
	int32 TriMeshGeneration = 0;
};
