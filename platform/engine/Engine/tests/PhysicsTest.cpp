/*
 * Checks how a UBodySetup obtains triangle collision data from its outer object.
 * UTestTriangleProvider serves as that outer and counts requests, which lets the tests see when
 * data is read: CreatePhysicsMeshes only prepares the body, the next GetTriMeshData asks the
 * provider, and InvalidatePhysicsData drops the result until meshes are created again. Further
 * tests cover rejected triangles, a provider that refuses and a body with no provider.
 */
#include "Physics/BodySetup.h"
#include "Physics/CollisionDataProvider.h"
#include "Physics/PhysicsSettings.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// A collision data provider with a triangle list set by the test.
UCLASS()
class UTestTriangleProvider : public UObject, public IInterface_CollisionDataProvider
{
	GENERATED_BODY(UTestTriangleProvider, UObject)

public:
	bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool /*InUseAllTriData*/) override
	{
		++Requests;
		*CollisionData = Data;
		// The data is filled in even when this returns false, so a refusal is told by the result
		// alone.
		return bGives;
	}
	bool ContainsPhysicsTriMeshData(bool /*InUseAllTriData*/) const override { return Data.Indices.Num() > 0; }

	FTriMeshCollisionData Data;
	bool bGives = true;
	int32 Requests = 0;
};

DEFINE_UCLASS(UTestTriangleProvider)

namespace
{
// Two triangles over four vertices, with one material index per triangle; valid vertex indices are
// 0 to 3.
FTriMeshCollisionData TwoTriangles()
{
	FTriMeshCollisionData Data;
	Data.Vertices = {FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(1, 1, 0)};
	Data.Indices = {FTriIndices(0, 1, 2), FTriIndices(1, 3, 2)};
	Data.MaterialIndices = {0, 1};
	Data.bFlipNormals = true;
	return Data;
}
}

TEST(PhysicsTest, BodySetupTakesItsTrianglesFromItsOuter)
{
	UTestTriangleProvider* Provider = NewObject<UTestTriangleProvider>();
	Provider->Data = TwoTriangles();
	UBodySetup* Body = NewObject<UBodySetup>(Provider);
	EXPECT_EQ(Body->GetTriMeshData(), nullptr);

	Body->CreatePhysicsMeshes();
	// Nothing is copied before the mesh is wanted, and then once.
	EXPECT_EQ(Provider->Requests, 0);
	const FTriMeshCollisionData* Mesh = Body->GetTriMeshData();
	ASSERT_NE(Mesh, nullptr);
	EXPECT_EQ(Mesh->Vertices.Num(), 4);
	EXPECT_EQ(Mesh->Indices[1], FTriIndices(1, 3, 2));
	EXPECT_EQ(Mesh->MaterialIndices[1], 1);
	EXPECT_TRUE(Mesh->bFlipNormals);
	const int32 Generation = Body->GetTriMeshGeneration();

	// A body made again reads the provider again.
	Provider->Data.Indices.RemoveAt(1);
	Provider->Data.MaterialIndices.RemoveAt(1);
	Body->InvalidatePhysicsData();
	EXPECT_EQ(Body->GetTriMeshData(), nullptr);
	Body->CreatePhysicsMeshes();
	ASSERT_NE(Body->GetTriMeshData(), nullptr);
	EXPECT_EQ(Body->GetTriMeshData()->Indices.Num(), 1);
	EXPECT_GT(Body->GetTriMeshGeneration(), Generation);
	// One request for each creation that was followed by a read: the repeated GetTriMeshData calls
	// above share the second copy.
	EXPECT_EQ(Provider->Requests, 2);
}

TEST(PhysicsTest, TrianglesOutsideTheVerticesAreDropped)
{
	UTestTriangleProvider* Provider = NewObject<UTestTriangleProvider>();
	Provider->Data = TwoTriangles();
	// With four vertices, index 4 is one past the end, and the next triangle's -1 is below the
	// start.
	Provider->Data.Indices.Add(FTriIndices(0, 4, 1));
	Provider->Data.Indices.Add(FTriIndices(-1, 0, 1));
	Provider->Data.MaterialIndices.Add(7);
	Provider->Data.MaterialIndices.Add(8);
	UBodySetup* Body = NewObject<UBodySetup>(Provider);
	Body->CreatePhysicsMeshes();
	ASSERT_NE(Body->GetTriMeshData(), nullptr);
	EXPECT_EQ(Body->GetTriMeshData()->Indices.Num(), 2);
	// Materials 7 and 8 went with their triangles, so the remaining entries still match by
	// position.
	const TArray<uint16> Expected = {0, 1};
	EXPECT_EQ(Body->GetTriMeshData()->MaterialIndices, Expected);

	// Nothing left after the check, or nothing given: no mesh.
	Provider->Data.Indices = {FTriIndices(5, 6, 7)};
	Body->CreatePhysicsMeshes();
	EXPECT_EQ(Body->GetTriMeshData(), nullptr);
	Provider->Data = TwoTriangles();
	// The data is valid again, so only the refusal can leave the body without a mesh.
	Provider->bGives = false;
	Body->CreatePhysicsMeshes();
	EXPECT_EQ(Body->GetTriMeshData(), nullptr);
}

TEST(PhysicsTest, BodiesWithoutAProviderHaveNoTriangles)
{
	UBodySetup* Body = NewObject<UBodySetup>();
	Body->CreatePhysicsMeshes();
	EXPECT_EQ(Body->GetTriMeshData(), nullptr);
	EXPECT_EQ(Body->GetCollisionTraceFlag(), CTF_UseDefault);
	Body->AggGeom.BoxElems.Add(FKBoxElem(2.0f, 4.0f, 6.0f));
	FKConvexElem Hull;
	Hull.VertexData = {FVector(-1, 0, 0), FVector(1, 2, 3)};
	// ElemBox is derived from VertexData, so it has to be updated after the vertices are set.
	Hull.UpdateElemBox();
	Body->AggGeom.ConvexElems.Add(Hull);
	EXPECT_EQ(Body->AggGeom.GetElementCount(), 2);
	EXPECT_EQ(Body->AggGeom.ConvexElems[0].ElemBox.Max, FVector(1, 2, 3));
	EXPECT_FALSE(UPhysicsSettings::Get()->bSupportUVFromHitResults);
}
