#pragma once

// IInterface_CollisionDataProvider: an object that can give a triangle mesh
// for collision (a body setup asks its outer for one when it creates its
// physics meshes).

#include "Physics/TriMeshCollisionData.h"
#include "UObject/Interface.h"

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
	virtual bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool InUseAllTriData) { (void)CollisionData; (void)InUseAllTriData; return false; }
	virtual bool ContainsPhysicsTriMeshData(bool InUseAllTriData) const { (void)InUseAllTriData; return false; }
	// Whether a mirrored copy of the mesh is wanted as well.
	virtual bool WantsNegXTriMesh() { return false; }
	virtual void GetMeshId(FString& OutMeshId) { OutMeshId.Empty(); }
};
