#pragma once

// IInterface_CollisionDataProvider: an object that can give a triangle mesh
// for collision (a body setup asks its outer for one when it creates its
// physics meshes).

#include "Physics/TriMeshCollisionData.h"
#include "UObject/Interface.h"

struct FTraceMeshPart;

UINTERFACE()
class UInterface_CollisionDataProvider : public UInterface
{
	GENERATED_BODY(UInterface_CollisionDataProvider, UInterface)
};

class IInterface_CollisionDataProvider
{
	GENERATED_BODY()

public:
	virtual ~IInterface_CollisionDataProvider() = default;

	// Fills CollisionData; false when there is nothing to give.
	virtual bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool InUseAllTriData)
	{
		(void)CollisionData;
		(void)InUseAllTriData;
		return false;
	}
	virtual bool ContainsPhysicsTriMeshData(bool InUseAllTriData) const
	{
		(void)InUseAllTriData;
		return false;
	}
	// Whether a mirrored copy of the mesh is wanted as well.
	virtual bool WantsNegXTriMesh() { return false; }
	virtual void GetMeshId(FString& OutMeshId) { OutMeshId.Empty(); }
	// The triangles of GetPhysicsTriMeshData as trace meshes shared with other
	// providers, so that tracing them takes no copy of its own; false when
	// the provider has none to share (the body's triangles are traced then).
	virtual bool GetSharedTraceMeshes(TArray<FTraceMeshPart>& OutParts)
	{
		(void)OutParts;
		return false;
	}
};
