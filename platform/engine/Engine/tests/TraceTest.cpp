/*
 * Checks what line traces meet: simple shapes, triangle meshes, and triangle data given straight
 * to FTriangleTraceMesh. The mesh component is its own collision data provider: its triangles are
 * stored first, then its body setup builds the meshes, then the bounds follow from the same
 * vertices. The fixture puts each shape on a new actor in the test's world, and its trace helper
 * asks that world by channel, complex by default. Several tests change transforms, triangles,
 * responses or registration between traces, so their later checks depend on the state the earlier
 * steps left.
 */
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Physics/BodySetup.h"
#include "Physics/CollisionDataProvider.h"
#include "World/TriangleTraceMesh.h"
#include "WorldFixture.h"

#include <limits>

namespace
{
// A primitive whose collision is a triangle mesh of its own.
class UTraceTestMeshComponent : public UPrimitiveComponent, public IInterface_CollisionDataProvider
{
	GENERATED_BODY(UTraceTestMeshComponent, UPrimitiveComponent)

public:
	FTriMeshCollisionData Triangles;
	ECollisionTraceFlag TraceFlag = CTF_UseDefault;

	// The triangles must be in place before CreatePhysicsMeshes, as GetPhysicsTriMeshData hands
	// out whatever is stored at that moment. The bounds come last because AddShape registers the
	// component while it still has no vertices.
	void SetTriangles(const TArray<FVector>& Vertices, const TArray<FTriIndices>& Indices)
	{
		Triangles.Vertices = Vertices;
		Triangles.Indices = Indices;
		GetBodySetup()->CreatePhysicsMeshes();
		UpdateBounds();
	}
	// Makes the body on the first call, with this component as its outer, and copies TraceFlag
	// into it on every call. A test can therefore change TraceFlag alone, and the next caller gets
	// the new value.
	UBodySetup* GetBodySetup() override
	{
		if (!Body)
		{
			Body = NewObject<UBodySetup>(this, TEXT("Body"));
		}
		Body->CollisionTraceFlag = TraceFlag;
		return Body;
	}
	bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool) override
	{
		*CollisionData = Triangles;
		return true;
	}
	bool ContainsPhysicsTriMeshData(bool) const override { return Triangles.Indices.Num() > 0; }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		return FBoxSphereBounds(FBox(Triangles.Vertices.GetData(), Triangles.Vertices.Num())).TransformBy(LocalToWorld);
	}

private:
	UBodySetup* Body = nullptr;
};
DEFINE_UCLASS(UTraceTestMeshComponent)

class ATraceTestActor : public AActor
{
	GENERATED_BODY(ATraceTestActor, AActor)
};
DEFINE_UCLASS(ATraceTestActor)

class TraceTest : public WorldTest
{
protected:
	template <typename T>
	T* AddShape(const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator, const FVector& Scale = FVector(1.0f))
	{
		ATraceTestActor* Actor = Spawn<ATraceTestActor>();
		T* Shape = NewObject<T>(Actor);
		Actor->SetRootComponent(Shape);
		Shape->RegisterComponent();
		Shape->SetWorldTransform(FTransform(Rotation, Location, Scale));
		return Shape;
	}
	// A square 200 wide, split along the diagonal from (-100, -100) to (100, 100). Face 0 covers
	// the half where X is greater than Y, so (50, 20) lies on it; (-50, 20) lies on face 1.
	UTraceTestMeshComponent* AddFloor(float Z)
	{
		UTraceTestMeshComponent* Mesh = AddShape<UTraceTestMeshComponent>(FVector(0, 0, Z));
		Mesh->SetTriangles({FVector(-100, -100, 0), FVector(100, -100, 0), FVector(100, 100, 0), FVector(-100, 100, 0)},
			{FTriIndices(0, 1, 2), FTriIndices(0, 2, 3)});
		return Mesh;
	}
	bool Trace(FHitResult& Hit, const FVector& Start, const FVector& End, ECollisionChannel Channel = ECC_Visibility, bool bComplex = true)
	{
		return World->LineTraceSingleByChannel(Hit, Start, End, Channel, FCollisionQueryParams(TEXT("Test"), bComplex));
	}
};

TEST_F(TraceTest, SimpleShapesAreHitAtTheirSurface)
{
	struct FCase
	{
		const char* Name;
		FVector Start;
		FVector End;
		bool bHit;
		FVector Location;
		FVector Normal;
	};
	UBoxComponent* Box = AddShape<UBoxComponent>(FVector(0, 0, 0), FRotator(0, 45, 0), FVector(2.0f));
	Box->SetBoxExtent(FVector(10.0f));
	USphereComponent* Sphere = AddShape<USphereComponent>(FVector(0, 500, 0));
	Sphere->SetSphereRadius(50.0f);
	UCapsuleComponent* Capsule = AddShape<UCapsuleComponent>(FVector(0, 1000, 0));
	Capsule->SetCapsuleSize(20.0f, 60.0f);
	// The box is 40 wide and turned 45 degrees: a diamond with corners 28.28 from its centre.
	const float Corner = 20.0f * FMath::Sqrt(2.0f);
	// The turned face runs from (-28.28, 0) to (0, 28.28), so at Y = 5 it is met at X = 5 - 28.28
	// = -23.28. The side trace of the capsule at Z = 30 stays on the straight part, which reaches
	// up to 60 - 20 = 40, and so meets it at the full radius of 20.
	const FCase Cases[] = {
		{"box turned face", FVector(-100, 5, 0), FVector(100, 5, 0), true, FVector(5 - Corner, 5, 0), FVector(-0.7071f, 0.7071f, 0)},
		{"box top", FVector(0, 0, 100), FVector(0, 0, -100), true, FVector(0, 0, 20), FVector(0, 0, 1)},
		{"box missed", FVector(-100, 0, 30), FVector(100, 0, 30), false, FVector(), FVector()},
		{"sphere", FVector(0, 500, 200), FVector(0, 500, -200), true, FVector(0, 500, 50), FVector(0, 0, 1)},
		{"sphere short of it", FVector(0, 500, 200), FVector(0, 500, 60), false, FVector(), FVector()},
		{"capsule side", FVector(-100, 1000, 30), FVector(100, 1000, 30), true, FVector(-20, 1000, 30), FVector(-1, 0, 0)},
		{"capsule cap", FVector(0, 1000, 100), FVector(0, 1000, 0), true, FVector(0, 1000, 60), FVector(0, 0, 1)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FHitResult Hit;
		ASSERT_EQ(Trace(Hit, Case.Start, Case.End), Case.bHit);
		if (!Case.bHit)
		{
			EXPECT_EQ(Hit.GetComponent(), nullptr);
			EXPECT_EQ(Hit.Time, 1.0f);
			continue;
		}
		EXPECT_TRUE(Hit.bBlockingHit);
		EXPECT_TRUE(Near(Hit.ImpactPoint, Case.Location, 0.01f));
		EXPECT_TRUE(Near(Hit.ImpactNormal, Case.Normal, 0.001f));
		// Distance is in world units from the start and Time is the share of the segment: for the
		// sphere 200 - 50 = 150, and 150 / 400 = 0.375.
		EXPECT_NEAR(Hit.Distance, (Case.Location - Case.Start).Size(), 0.01f);
		EXPECT_NEAR(Hit.Time, Hit.Distance / (Case.End - Case.Start).Size(), 1e-4f);
	}
}

TEST_F(TraceTest, TriangleMeshesAnswerComplexTracesFromBothSides)
{
	UTraceTestMeshComponent* Floor = AddFloor(10.0f);
	FHitResult Hit;
	ASSERT_TRUE(Trace(Hit, FVector(50, 20, 100), FVector(50, 20, -100)));
	EXPECT_TRUE(Near(Hit.ImpactPoint, FVector(50, 20, 10)));
	EXPECT_TRUE(Near(Hit.ImpactNormal, FVector(0, 0, 1)));
	EXPECT_EQ(Hit.FaceIndex, 0);
	EXPECT_EQ(Hit.GetComponent(), Floor);
	EXPECT_EQ(Hit.GetActor(), Floor->GetOwner());

	// From below, the normal turns to face the start of the trace, though the winding of the
	// triangles is the same.
	ASSERT_TRUE(Trace(Hit, FVector(-50, 20, -100), FVector(-50, 20, 100)));
	EXPECT_TRUE(Near(Hit.ImpactNormal, FVector(0, 0, -1)));
	EXPECT_EQ(Hit.FaceIndex, 1);
	EXPECT_FALSE(Trace(Hit, FVector(150, 0, 100), FVector(150, 0, -100)));

	// A simple trace finds no simple shapes on a plain triangle body, unless it uses its triangles as simple collision.
	EXPECT_FALSE(Trace(Hit, FVector(50, 20, 100), FVector(50, 20, -100), ECC_Visibility, false));
	// Only the field changes and nothing is rebuilt; GetBodySetup carries the flag into the body
	// when it is next asked.
	Floor->TraceFlag = CTF_UseComplexAsSimple;
	EXPECT_TRUE(Trace(Hit, FVector(50, 20, 100), FVector(50, 20, -100), ECC_Visibility, false));
}

TEST_F(TraceTest, TriangleMeshesLeaveOutWhatAQueryCannotTake)
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// The first triangle names a vertex no ray could meet; the second is whole.
	const FTriangleTraceMesh Mesh(
		{FVector(NaN, 0, 0), FVector(100, -100, 0), FVector(100, 100, 0), FVector(-100, 100, 0), FVector(-100, -100, 0)}, {0, 1, 2, 4, 2, 3});
	EXPECT_EQ(Mesh.NumTriangles(), 1);
	float Time;
	FVector Normal;
	int32 Face;
	ASSERT_TRUE(Mesh.Trace(FVector(-50, 20, 100), FVector(-50, 20, -100), Time, Normal, Face));
	// The triangle keeps its place in the index list as its face number, though the one before it
	// was dropped.
	EXPECT_EQ(Face, 1);
	EXPECT_FLOAT_EQ(Time, 0.5f);
	// All of these lie at (-50, 20), over the whole triangle, so only their coordinates or length
	// can cause the miss. The last has ends at 0.9e18 either way and is 1.8e18 long, so the length
	// is limited too.
	const struct
	{
		FVector Start;
		FVector End;
	} Lines[] = {
		{FVector(-50, 20, NaN), FVector(-50, 20, -100)},
		{FVector(-50, 20, 100), FVector(-50, 20, -std::numeric_limits<float>::infinity())},
		{FVector(-50, 20, 1e30f), FVector(-50, 20, -100)},
		{FVector(-50, 20, 0.9e18f), FVector(-50, 20, -0.9e18f)},
	};
	for (const auto& Line : Lines) EXPECT_FALSE(Mesh.Trace(Line.Start, Line.End, Time, Normal, Face)) << Line.Start.Z;
	EXPECT_EQ(FTriangleTraceMesh({FVector(1e19f, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)}, {0, 1, 2}).NumTriangles(), 0);
}

TEST_F(TraceTest, ATransformPastWhatAQueryTakesMeetsNothing)
{
	UTraceTestMeshComponent* Floor = AddFloor(0.0f);
	FHitResult Hit;
	// By plain geometry the floor scaled up by 1e30 would still lie under (50, 20), so the miss
	// there shows that the transform is refused. Squared, 1e30 overflows a float and 1e-30 becomes
	// zero.
	for (const FTransform& Far :
		{FTransform(FRotator::ZeroRotator, FVector(1e30f, 0, 0)), FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(1e30f, 1e30f, 1)),
			FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(1e-30f, 1e-30f, 1e-30f))})
	{
		Floor->SetWorldTransform(Far);
		EXPECT_FALSE(Trace(Hit, FVector(50, 20, 100), FVector(50, 20, -100)));
	}
	Floor->SetWorldTransform(FTransform::Identity);
	EXPECT_TRUE(Trace(Hit, FVector(50, 20, 100), FVector(50, 20, -100)));
}

TEST_F(TraceTest, TriangleMeshesFollowTheirComponentAndNewTriangles)
{
	UTraceTestMeshComponent* Floor = AddFloor(0.0f);
	Floor->SetWorldTransform(FTransform(FRotator(0, 0, 90), FVector(0, 0, 0), FVector(1, 1, 0.5f)));
	FHitResult Hit;
	// Rolled 90 degrees the floor stands upright in the X-Z plane.
	ASSERT_TRUE(Trace(Hit, FVector(10, -100, 10), FVector(10, 100, 10)));
	EXPECT_TRUE(Near(Hit.ImpactPoint, FVector(10, 0, 10)));
	EXPECT_TRUE(Near(Hit.ImpactNormal, FVector(0, -1, 0)));

	// The new triangle has legs one unit long, so a trace 10 units along both axes passes it; a
	// hit would mean the old triangles were still in use.
	Floor->SetTriangles({FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0)}, {FTriIndices(0, 1, 2)});
	EXPECT_FALSE(Trace(Hit, FVector(10, -100, 10), FVector(10, 100, 10)));
}

TEST_F(TraceTest, ChannelResponsesAndObjectTypesChooseWhatIsHit)
{
	UBoxComponent* NearBox = AddShape<UBoxComponent>(FVector(100, 0, 0));
	UBoxComponent* FarBox = AddShape<UBoxComponent>(FVector(300, 0, 0));
	const FVector Start(0, 0, 0);
	const FVector End(500, 0, 0);
	FHitResult Hit;

	ASSERT_TRUE(Trace(Hit, Start, End));
	EXPECT_EQ(Hit.GetComponent(), NearBox);

	// Overlap lets a single trace go on to the box behind, while a multi trace reports the overlap
	// and then stops at the first block.
	NearBox->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	ASSERT_TRUE(Trace(Hit, Start, End));
	EXPECT_EQ(Hit.GetComponent(), FarBox);
	TArray<FHitResult> Hits;
	ASSERT_TRUE(World->LineTraceMultiByChannel(Hits, Start, End, ECC_Visibility));
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_FALSE(Hits[0].bBlockingHit);
	EXPECT_EQ(Hits[1].GetComponent(), FarBox);

	FarBox->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
	// Nothing blocks now, one box overlapping and the other ignoring. The same line on another
	// channel still hits, as responses are held per channel.
	EXPECT_FALSE(Trace(Hit, Start, End));
	EXPECT_TRUE(Trace(Hit, Start, End, ECC_GameTraceChannel1));

	// A trace that does not block on an object type passes through it.
	FCollisionResponseParams PassDynamic;
	PassDynamic.CollisionResponse.SetResponse(ECC_WorldDynamic, ECR_Overlap);
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_GameTraceChannel1, FCollisionQueryParams(), PassDynamic));

	// By object type the responses do not matter, only the type.
	FarBox->SetCollisionObjectType(ECC_WorldStatic);
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECC_WorldStatic)));
	EXPECT_EQ(Hit.GetComponent(), FarBox);
	EXPECT_FALSE(World->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECC_Pawn)));

	// Ignored actors, switched-off collision and unregistered components are not hit.
	FCollisionQueryParams IgnoreFar(TEXT("Test"), false, FarBox->GetOwner());
	EXPECT_FALSE(World->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECC_WorldStatic), IgnoreFar));
	// Blocking again, so that each miss that follows comes from the collision switch or the
	// registration and not from the response. The far box still ignores this channel and cannot
	// stand in.
	NearBox->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
	NearBox->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Trace(Hit, Start, End));
	NearBox->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	EXPECT_TRUE(Trace(Hit, Start, End));
	NearBox->UnregisterComponent();
	EXPECT_FALSE(Trace(Hit, Start, End));
}

TEST_F(TraceTest, TraceStartingInsideAShapeHitsAtItsStart)
{
	USphereComponent* Sphere = AddShape<USphereComponent>(FVector::ZeroVector);
	Sphere->SetSphereRadius(50.0f);
	FHitResult Hit;
	ASSERT_TRUE(Trace(Hit, FVector(10, 0, 0), FVector(200, 0, 0)));
	// The start is 10 from the centre of a sphere of radius 50. The trace still returns true, with
	// Time 0, but IsValidBlockingHit is false, so callers who need a surface must ask that as
	// well.
	EXPECT_TRUE(Hit.bStartPenetrating);
	EXPECT_EQ(Hit.Time, 0.0f);
	EXPECT_TRUE(Near(Hit.Location, FVector(10, 0, 0)));
	EXPECT_FALSE(Hit.IsValidBlockingHit());
}
}
