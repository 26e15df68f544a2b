/*
 * Follows static meshes from manifest entry to world: the declared bounds and optional collision
 * box become part of the asset, and a component on a spawned actor then shows them through its
 * world bounds and through line traces. The same actor is given first a mesh without collision and
 * then one with it, so the change of trace result comes from the mesh alone.
 */
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "ContentAssetFixture.h"
#include "Physics/BodySetup.h"
#include "WorldFixture.h"

namespace
{
class AStaticMeshTestActor : public AActor
{
	GENERATED_BODY(AStaticMeshTestActor, AActor)

public:
	AStaticMeshTestActor()
	{
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UStaticMeshComponent* Mesh = nullptr;
};
DEFINE_UCLASS(AStaticMeshTestActor)

using StaticMeshTest = WorldTest;

TEST_F(StaticMeshTest, MeshAssetsGiveBoundsAndOptionalCollision)
{
	UStaticMesh* Plain = Cast<UStaticMesh>(
		MakeAssetFromManifestEntry(TEXT("StaticMesh"), TEXT("Plane"), R"({"bounds": {"origin": [0, 0, 0], "extent": [50, 50, 0]}})"));
	UStaticMesh* Solid = Cast<UStaticMesh>(MakeAssetFromManifestEntry(
		TEXT("StaticMesh"), TEXT("Block"), R"({"bounds": {"origin": [0, 0, 0], "extent": [10, 10, 10]}, "simpleCollision": true})"));
	ASSERT_NE(Plain, nullptr);
	ASSERT_NE(Solid, nullptr);
	// The content's own shapes carry their bounds the same way.
	UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube"));
	ASSERT_NE(Cube, nullptr);
	EXPECT_TRUE(Near(Cube->LocalBounds.GetExtent(), FVector(50, 50, 50)));
	// The plane's entry does not ask for simpleCollision, so it has no body setup; the block gets
	// one with a single box.
	EXPECT_EQ(Plain->GetBodySetup(), nullptr);
	ASSERT_NE(Solid->GetBodySetup(), nullptr);
	EXPECT_EQ(Solid->GetBodySetup()->AggGeom.BoxElems.Num(), 1);

	AStaticMeshTestActor* Actor = Spawn<AStaticMeshTestActor>(FVector(0, 0, 100));
	EXPECT_TRUE(Actor->Mesh->SetStaticMesh(Plain));
	// Setting the mesh that is already in place changes nothing and returns false.
	EXPECT_FALSE(Actor->Mesh->SetStaticMesh(Plain));
	EXPECT_TRUE(Near(Actor->Mesh->Bounds.BoxExtent, FVector(50, 50, 0)));
	// Component bounds are in world space: the mesh's origin of zero moves with the actor to
	// height 100.
	EXPECT_TRUE(Near(Actor->Mesh->Bounds.Origin, FVector(0, 0, 100)));

	// Without collision the mesh is not hit; with its box it is.
	FHitResult Hit;
	const FVector Start(0, 0, 200);
	const FVector End(0, 0, 0);
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
	Actor->Mesh->SetStaticMesh(Solid);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
	// The block reaches 10 above its centre at height 100, so a trace coming down from 200 stops
	// at 110.
	EXPECT_TRUE(Near(Hit.ImpactPoint, FVector(0, 0, 110)));
}
}
