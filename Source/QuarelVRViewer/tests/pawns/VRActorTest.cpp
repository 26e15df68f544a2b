/*
 * Tests the teleport arc of a controller actor: tracing it, drawing it and deciding whether its
 * hit may be a destination. The world's tick traces the path, rebuilds the spline segments and
 * updates the end markers, so the tests tick after each change before they read the results. A hit
 * passes two separate judgements: bTraceValid says that it counts at all, bDestinationRefused that
 * the surface hit is no floor to land on.
 */
#include "AI/NavigationSystem.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/Material.h"
#include "PawnWorld.h"
#include "QuarelVRActor.h"
#include "VRSceneNodes.h"

namespace
{
// One controller actor on its own, aiming its arc from where the test puts it.
class VRActorTest : public PawnWorld
{
protected:
	AQuarelVRActor* Hand = nullptr;

	void SetUp() override
	{
		PawnWorld::SetUp();
		// The start mode's pawn would stand in the arc's way.
		if (APawn* Started = Controller->GetPawn()) Started->Destroy();
		// Above the floors that tests lay at about Z = 0 and aimed 45 degrees down, so the arc
		// lands a short way ahead on X.
		Hand = World->SpawnActor<AQuarelVRActor>(FVector(0.0f, 0.0f, 200.0f), FRotator(-45.0f, 0.0f, 0.0f));
	}

	// Switches the arc on and traces it for one frame.
	void Aim()
	{
		Hand->ActivateTeleporter();
		World->Tick(1.0f / 60.0f);
	}

	// A missing component or material becomes a name that matches no expected one, so the check
	// fails with a readable message.
	static FString MaterialName(UPrimitiveComponent* Component)
	{
		UMaterialInterface* Material = Component ? Component->GetMaterial(0) : nullptr;
		return Material ? Material->GetName() : FString(TEXT("none"));
	}
};

TEST_F(VRActorTest, AnUnhitPathHasSixtyOneEulerPoints)
{
	FHitResult Hit(1.0f);
	TArray<FVector> Path;
	FVector Last;
	// Thirty steps a second for 2 seconds make 60 steps, and the start point makes 61.
	const bool bHit = AQuarelVRActor::PredictProjectilePathEdited(
		Hand, Hit, Path, Last, FVector::ZeroVector, FVector(900.0f, 0.0f, 0.0f), true, 0.0f, {}, true, {}, 0, 0.0f, 30.0f, 2.0f, 0.0f);
	EXPECT_FALSE(bHit);
	ASSERT_EQ(Path.Num(), 61);
	// Velocity at each step's start, gravity added after: z = g dt^2 N(N-1)/2.
	const float Drop = -980.0f / 900.0f * 60.0f * 59.0f / 2.0f;
	// X is 900 * 2 = 1800. Drop is about -1927.3, while the exact parabola would give -980 * 2 * 2
	// / 2 = -1960, so a change of integration or step fails here.
	EXPECT_NEAR(Path.Last().X, 1800.0f, 1e-2f);
	EXPECT_NEAR(Path.Last().Z, Drop, 1e-1f);
	EXPECT_TRUE(Last.Equals(Path.Last()));
	// Path still holds 61 points at this call, and a zero frequency has to empty it.
	EXPECT_FALSE(AQuarelVRActor::PredictProjectilePathEdited(
		Hand, Hit, Path, Last, FVector::ZeroVector, FVector(900.0f, 0.0f, 0.0f), true, 0.0f, {}, true, {}, 0, 0.0f, 0.0f, 2.0f, 0.0f));
	EXPECT_EQ(Path.Num(), 0) << "no frequency, no path";
}

TEST_F(VRActorTest, TheArcEndsAtItsHitAndDrawsEverySegment)
{
	AddBox(FVector(300.0f, 0.0f, -10.0f), FVector(2000.0f, 2000.0f, 10.0f));
	Aim();
	ASSERT_TRUE(Hand->bTraceValid);
	EXPECT_NEAR(Hand->ArcHitLocation.Z, 0.0f, 1e-2f);
	const int32 Points = Hand->GetArcPoints().Num();
	EXPECT_GE(Points, 3);
	EXPECT_EQ(Hand->GetArcSegments().Num(), Points - 1) << "the last pair is drawn too";
	EXPECT_TRUE(Hand->GetArcSegments().Last()->GetEndPosition().Equals(Hand->ArcHitLocation, 1e-2f));
	EXPECT_TRUE(Hand->TeleportCylinder->IsVisible());
	EXPECT_EQ(Hand->GetLastArcNode(), nullptr) << "a plain box is no scene node";
	EXPECT_TRUE(Hand->bDestinationRefused);

	// Each frame rebuilds the arc and asks for a collection.
	const USplineMeshComponent* First = Hand->GetArcSegments()[0];
	const int32 Requests = World->GetGarbageCollectionRequests();
	World->Tick(1.0f / 60.0f);
	EXPECT_NE(Hand->GetArcSegments()[0], First);
	EXPECT_EQ(World->GetGarbageCollectionRequests(), Requests + 1);

	Hand->DisableTeleporter();
	World->Tick(1.0f / 60.0f);
	EXPECT_EQ(Hand->GetArcSegments().Num(), 0);
	EXPECT_FALSE(Hand->ArcEndPoint->IsVisible());
}

// With navigation data a hit counts only where it projects onto it.
TEST_F(VRActorTest, WithNavigationTheHitMustProjectOntoIt)
{
	AddBox(FVector(300.0f, 0.0f, -10.0f), FVector(2000.0f, 2000.0f, 10.0f));
	UNavigationSystem* Navigation = NewObject<UNavigationSystem>(World);
	// From here on an empty navigation system is present, which rejects the hit; in a world
	// without one the hit alone is enough.
	World->SetNavigationSystem(Navigation);
	Aim();
	EXPECT_FALSE(Hand->bTraceValid) << "no navigation data at all";
	Navigation->AddNavigableBox(FBox(FVector(-5000.0f, -5000.0f, 0.0f), FVector(-3000.0f, 5000.0f, 0.0f)));
	World->Tick(1.0f / 60.0f);
	EXPECT_FALSE(Hand->bTraceValid) << "data beyond the query extent";
	// The arc comes down a little ahead of X = 0, inside this box; the first box ends 3,000 units
	// behind the hand.
	Navigation->AddNavigableBox(FBox(FVector(0.0f, -500.0f, 0.0f), FVector(600.0f, 500.0f, 0.0f)));
	World->Tick(1.0f / 60.0f);
	EXPECT_TRUE(Hand->bTraceValid);
	EXPECT_TRUE(Hand->bValidDestination);
}

// Without "ground" nodes the slope decides; with them only the attribute does.
TEST_F(VRActorTest, AcceptedFloorsAndTheRefusedSet)
{
	struct Case
	{
		const char* Name;
		bool bSceneHasGround;
		float Slope;
		bool bGround;
		bool bRefused;
	};
	for (const Case& Each :
		{Case{"29 degrees, no ground nodes", false, 29.0f, false, false}, Case{"31 degrees, no ground nodes", false, 31.0f, false, true},
			Case{"steep ground node", true, 40.0f, true, false}, Case{"flat plain node", true, 0.0f, false, true}})
	{
		SCOPED_TRACE(Each.Name);
		// Set by hand and not taken from the floor, so the flat plain node can stand in a scene
		// that has ground elsewhere.
		GameState->bNoGroundNode = !Each.bSceneHasGround;
		AVRBoxNode* Floor = World->SpawnActor<AVRBoxNode>();
		// The slope is a roll about X, the axis the arc flies along, so the floor meets the arc at
		// nearly the same height at each angle.
		Floor->Place(FVector(300.0f, 0.0f, -10.0f), FVector(2000.0f, 2000.0f, 10.0f), FRotator(0.0f, 0.0f, Each.Slope));
		if (Each.bGround) Floor->SetValue(TEXT("1"), TEXT("ground"), FString());
		Aim();
		ASSERT_TRUE(Hand->bTraceValid);
		EXPECT_EQ(Hand->GetLastArcNode(), Floor);
		EXPECT_EQ(Hand->bDestinationRefused, Each.bRefused);
		const FString Suffix = Each.bRefused ? TEXT("Refused") : TEXT("");
		EXPECT_EQ(MaterialName(Hand->ArcEndPoint), FString(TEXT("M_ArcEndpoint")) + Suffix);
		EXPECT_EQ(MaterialName(Hand->Arrow), FString(TEXT("M_ArcEndpoint")) + Suffix);
		EXPECT_EQ(MaterialName(Hand->TeleportCylinder), FString(TEXT("M_TeleportPreviews")) + Suffix);
		EXPECT_EQ(MaterialName(Hand->RoomScaleMesh), FString(TEXT("MI_ChaperoneOutline")) + Suffix);
		EXPECT_EQ(MaterialName(Hand->GetArcSegments()[0]), FString(TEXT("M_SplineArcMat")) + (Each.bRefused ? TEXT("Refused") : TEXT("")));
		// When refused, the destination is the actor's own place, so a teleport would go nowhere.
		const FVector Destination = Hand->SetTeleportDestination();
		EXPECT_TRUE(Destination.Equals(Each.bRefused ? Hand->GetActorLocation() : Hand->ArcHitLocation, 1e-2f));
		Hand->DisableTeleporter();
		Floor->Destroy();
		World->Tick(1.0f / 60.0f);
		EXPECT_EQ(Hand->GetLastArcNode(), nullptr) << "a destroyed node reads as none";
	}
}

// The end ball takes the first surface of a 200-unit drop from the arc's
// hit: the surface hit itself, even on the lower side of a ball.
TEST_F(VRActorTest, TheEndBallMarksTheHitAndHidesWithoutOne)
{
	Hand->SetActorLocationAndRotation(FVector::ZeroVector, FRotator(30.0f, 0.0f, 0.0f));
	AVRBallNode* Ball = World->SpawnActor<AVRBallNode>();
	Ball->Ball->SetSphereRadius(50.0f);
	Ball->Ball->SetWorldLocation(FVector(200.0f, 0.0f, 110.0f));
	// The floor's top is at Z = -50. A hit on the ball's lower half lies between 60 and 110, so
	// the floor is 110 to 160 below it, within the 200-unit drop; a drop that missed the ball's
	// surface would put the marker there.
	ABlockingBox* Floor = AddBox(FVector(0.0f, 0.0f, -60.0f), FVector(1000.0f, 1000.0f, 10.0f));
	Aim();
	ASSERT_TRUE(Hand->bTraceValid);
	ASSERT_EQ(Hand->GetLastArcNode(), Ball) << "the arc rises into the ball from below";
	EXPECT_LT(Hand->ArcHitLocation.Z, 110.0f);
	EXPECT_TRUE(Hand->ArcEndPoint->IsVisible());
	EXPECT_TRUE(Hand->ArcEndPoint->GetComponentLocation().Equals(Hand->ArcHitLocation, 1e-2f));

	// Both have to go, or the arc would come down on the floor.
	Ball->Destroy();
	Floor->Destroy();
	World->Tick(1.0f / 60.0f);
	EXPECT_FALSE(Hand->bValidDestination);
	EXPECT_FALSE(Hand->ArcEndPoint->IsVisible());
	EXPECT_FALSE(Hand->TeleportCylinder->IsVisible());
	EXPECT_EQ(Hand->GetArcSegments().Num(), 0) << "an arc that hits nothing is not drawn";
}
}
