/*
 * Gives a body its complex collision mesh on demand. CreatePhysicsMeshes only marks the mesh as
 * wanted; the first GetTriMeshData after it asks the outer for triangles, filters them and keeps
 * the result for later calls. InvalidatePhysicsData drops both the mesh and a pending request.
 */
#include "Physics/BodySetup.h"

#include "Physics/CollisionDataProvider.h"
#include "UObject/Casts.h"

DEFINE_UCLASS(UBodySetup)
DEFINE_UCLASS(UInterface_CollisionDataProvider)

namespace
{
bool IsValidVertex(int32 Index, int32 NumVertices)
{
	return Index >= 0 && Index < NumVertices;
}

// Keeps the triangles whose three indices name existing vertices.
void DropBrokenTriangles(FTriMeshCollisionData& Data)
{
	const int32 NumVertices = Data.Vertices.Num();
	// Materials are filtered in step only when there is one per triangle. With 4 vertices,
	// triangle (1, 2, 4) goes, and its material with it.
	const bool bHasMaterials = Data.MaterialIndices.Num() == Data.Indices.Num();
	TArray<FTriIndices> Kept;
	TArray<uint16> KeptMaterials;
	Kept.Reserve(Data.Indices.Num());
	if (bHasMaterials) KeptMaterials.Reserve(Data.Indices.Num());
	for (int32 I = 0; I < Data.Indices.Num(); ++I)
	{
		const FTriIndices& Tri = Data.Indices[I];
		if (!IsValidVertex(Tri.v0, NumVertices) || !IsValidVertex(Tri.v1, NumVertices) || !IsValidVertex(Tri.v2, NumVertices)) continue;
		Kept.Add(Tri);
		if (bHasMaterials) KeptMaterials.Add(Data.MaterialIndices[I]);
	}
	Data.Indices = std::move(Kept);
	if (bHasMaterials) Data.MaterialIndices = std::move(KeptMaterials);
}
}

void UBodySetup::CreatePhysicsMeshes()
{
	InvalidatePhysicsData();
	++TriMeshGeneration;
	// Set after InvalidatePhysicsData, which clears this flag.
	bTriMeshToMake = true;
}

const FTriMeshCollisionData* UBodySetup::GetTriMeshData() const
{
	if (bTriMeshToMake)
	{
		// Cleared before the provider is asked, so a refusal stands as no mesh and is not retried
		// at each call.
		bTriMeshToMake = false;
		IInterface_CollisionDataProvider* Provider = Cast<IInterface_CollisionDataProvider>(GetOuter());
		const bool bUseAllTriData = true;
		FTriMeshCollisionData Data;
		if (Provider && Provider->ContainsPhysicsTriMeshData(bUseAllTriData) && Provider->GetPhysicsTriMeshData(&Data, bUseAllTriData))
		{
			DropBrokenTriangles(Data);
			if (Data.Indices.Num() > 0)
			{
				TriMesh = std::move(Data);
				bHasTriMesh = true;
			}
		}
	}
	return bHasTriMesh ? &TriMesh : nullptr;
}

void UBodySetup::InvalidatePhysicsData()
{
	TriMesh = FTriMeshCollisionData();
	bHasTriMesh = false;
	bTriMeshToMake = false;
}
