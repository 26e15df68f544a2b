// What an arc teleport asks of the engine: point sweeps, navigation
// projection, teleports, requested collections and the Kismet helpers.

#include "AI/NavigationSystem.h"
#include "Components/BoxComponent.h"
#include "Kismet/KismetMathLibrary.h"
#include "Kismet/KismetSystemLibrary.h"
#include "WorldFixture.h"

namespace
{
// An actor whose root is a blocking cube reaching 50 units from its centre each way, used as a
// trace target and as something to teleport.
class ASupportTestBox : public AActor
{
	GENERATED_BODY(ASupportTestBox, AActor)

public:
	ASupportTestBox()
	{
		Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
		Box->SetBoxExtent(FVector(50.0f, 50.0f, 50.0f));
		Box->SetCollisionProfileName(TEXT("BlockAll"));
		SetRootComponent(Box);
	}
	UBoxComponent* Box = nullptr;
};
DEFINE_UCLASS(ASupportTestBox)

class TeleportSupportTest : public WorldTest
{
};

TEST_F(TeleportSupportTest, PointSweepsMeetWhatLinesMeetAndWiderShapesAreRefused)
{
	BeginPlay();
	ASupportTestBox* Box = Spawn<ASupportTestBox>(FVector(200.0f, 0.0f, 0.0f));
	FHitResult Line(1.0f);
	FHitResult Sweep(1.0f);
	const FVector Start(0.0f, 0.0f, 0.0f);
	const FVector End(400.0f, 0.0f, 0.0f);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Line, Start, End, ECC_Pawn));
	// A sphere of radius zero is a point, so this sweep has to stop where the line trace does.
	ASSERT_TRUE(World->SweepSingleByChannel(Sweep, Start, End, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(0.0f)));
	EXPECT_TRUE(Near(Sweep.Location, Line.Location));
	EXPECT_EQ(Sweep.GetActor(), Box);
	// A radius of 5 is refused even though the box stands in the way. The result still holds the
	// earlier hit at this point, so the next check also shows that a refused sweep resets it.
	EXPECT_FALSE(World->SweepSingleByChannel(Sweep, Start, End, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(5.0f)));
	EXPECT_FALSE(Sweep.bBlockingHit);

	// The blueprint trace ignores the context actor when asked.
	FHitResult Kismet(1.0f);
	const FVector Inside(200.0f, 0.0f, 0.0f);
	// The world is the context here, so there is no context actor to ignore, and the trace down
	// into the box hits it.
	EXPECT_TRUE(UKismetSystemLibrary::LineTraceSingle(
		World, Inside + FVector(0, 0, 200), Inside, UEngineTypes::ConvertToTraceType(ECC_Pawn), true, {}, EDrawDebugTrace::None, Kismet, true));
	// The same trace with the box itself as context passes through, since the box is now the
	// ignored actor.
	EXPECT_FALSE(UKismetSystemLibrary::LineTraceSingle(
		Box, Inside + FVector(0, 0, 200), Inside, UEngineTypes::ConvertToTraceType(ECC_Pawn), true, {}, EDrawDebugTrace::None, Kismet, true));
}

TEST_F(TeleportSupportTest, PointsProjectOntoTheNearestAreaWithinTheExtent)
{
	// A world starts without a navigation system; one has to be made and set on it first.
	EXPECT_EQ(World->GetNavigationSystem(), nullptr);
	UNavigationSystem* Navigation = NewObject<UNavigationSystem>(World);
	World->SetNavigationSystem(Navigation);
	// Both areas are flat, with equal lower and upper heights: one at height 0 around the origin,
	// the other at height 50 from X 300 to 500.
	Navigation->AddNavigableBox(FBox(FVector(-100.0f, -100.0f, 0.0f), FVector(100.0f, 100.0f, 0.0f)));
	Navigation->AddNavigableBox(FBox(FVector(300.0f, -100.0f, 50.0f), FVector(500.0f, 100.0f, 50.0f)));
	struct Case
	{
		FVector Point;
		bool bFound;
		FVector Projected;
	};
	// The first point drops straight down onto the area below it. The second is 150 units short of
	// the first area's edge sideways but only 50 from the second's, so it lands on that edge at
	// (300, 0, 50). The third is 600 above one area and 550 above the other, both outside the
	// extent of 500.
	for (const Case& Each : {Case{FVector(10.0f, 20.0f, 30.0f), true, FVector(10.0f, 20.0f, 0.0f)},
			 Case{FVector(250.0f, 0.0f, 60.0f), true, FVector(300.0f, 0.0f, 50.0f)}, Case{FVector(0.0f, 0.0f, 600.0f), false, FVector::ZeroVector}})
	{
		// Found starts at zero, which is also what the case without a result expects to read
		// afterwards.
		FNavLocation Found(FVector::ZeroVector);
		EXPECT_EQ(Navigation->ProjectPointToNavigation(Each.Point, Found, FVector(500.0f, 500.0f, 500.0f)), Each.bFound);
		EXPECT_TRUE(Near(Found.Location, Each.Projected));
	}
}

TEST_F(TeleportSupportTest, TeleportToPlacesTheActorAtOnce)
{
	BeginPlay();
	ASupportTestBox* Box = Spawn<ASupportTestBox>();
	EXPECT_TRUE(Box->TeleportTo(FVector(10.0f, 20.0f, 30.0f), FRotator(0.0f, 45.0f, 0.0f), true, true));
	EXPECT_TRUE(Near(Box->GetActorLocation(), FVector(10.0f, 20.0f, 30.0f)));
	EXPECT_TRUE(Near(Box->GetActorRotation(), FRotator(0.0f, 45.0f, 0.0f)));
}

// The engine loop takes the request after the frame and collects.
TEST_F(TeleportSupportTest, CollectionRequestsAreCountedAndTakenOnce)
{
	World->ForceGarbageCollection(true);
	EXPECT_TRUE(World->IsGarbageCollectionRequested());
	// The count is a running total: taking the request clears the pending state but leaves the
	// count at 1.
	EXPECT_EQ(World->GetGarbageCollectionRequests(), 1);
	EXPECT_TRUE(World->ConsumeGarbageCollectionRequest());
	EXPECT_FALSE(World->ConsumeGarbageCollectionRequest()) << "taken once";
	EXPECT_EQ(World->GetGarbageCollectionRequests(), 1);
}

TEST_F(TeleportSupportTest, RotatorsComposeAndRectanglesFitTheirPoints)
{
	// Two turns about the same axis simply add up: 30 + 45 = 75 degrees of yaw.
	EXPECT_TRUE(Near(UKismetMathLibrary::ComposeRotators(FRotator(0.0f, 30.0f, 0.0f), FRotator(0.0f, 45.0f, 0.0f)), FRotator(0.0f, 75.0f, 0.0f)));
	// A then B: pitch first, then the yaw carries the pitched direction round.
	const FRotator Composed = UKismetMathLibrary::ComposeRotators(FRotator(30.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
	// Pitching X up by 30 degrees gives (0.866, 0, 0.5); the yaw of 90 degrees then swings the
	// flat part onto Y and keeps the height.
	EXPECT_TRUE(Near(Composed.RotateVector(FVector(1.0f, 0.0f, 0.0f)), FVector(0.0f, 0.8660254f, 0.5f)));

	// The outputs start at values that no real rectangle has, so an unwanted write would show.
	FVector Centre(-1.0f);
	FRotator Rotation(0.0f, -1.0f, 0.0f);
	float SideX = -1.0f;
	float SideY = -1.0f;
	UKismetMathLibrary::MinimumAreaRectangle(World, {}, FVector(0.0f, 0.0f, 1.0f), Centre, Rotation, SideX, SideY);
	EXPECT_EQ(SideX, -1.0f) << "no points leave the outputs unwritten";
	// A 200 by 100 rectangle turned by 30 degrees, with a point inside.
	const FRotator Turn(0.0f, 30.0f, 0.0f);
	TArray<FVector> Corners;
	// The corners are turned about the origin first and moved afterwards, so the rectangle's
	// centre ends up at (500, 0, 20). The fifth point lies inside and must not change the fit.
	for (const FVector& Local : {FVector(-100, -50, 0), FVector(100, -50, 0), FVector(100, 50, 0), FVector(-100, 50, 0), FVector(10, 5, 0)})
		Corners.Add(Turn.RotateVector(Local) + FVector(500.0f, 0.0f, 20.0f));
	UKismetMathLibrary::MinimumAreaRectangle(World, Corners, FVector(0.0f, 0.0f, 1.0f), Centre, Rotation, SideX, SideY);
	EXPECT_NEAR(SideX * SideY, 20000.0f, 1.0f);
	// Which side comes out as X is left open, so the test compares the area, 200 * 100, and the
	// longer side.
	EXPECT_NEAR(FMath::Max(SideX, SideY), 200.0f, 1e-2f);
	EXPECT_TRUE(Near(Centre, FVector(500.0f, 0.0f, 20.0f), 1e-2f));
	EXPECT_NEAR(Rotation.Pitch, 0.0f, 1e-3f);
}

TEST_F(TeleportSupportTest, MatricesFromXAndRelativeTransforms)
{
	// The directions include ones that are not of unit length and one straight down, where a fixed
	// up vector would be parallel to X and could not give the other axes.
	for (const FVector& Direction : {FVector(1, 0, 0), FVector(0, 3, 0), FVector(1, 1, 1), FVector(0, 0, -2)})
	{
		const FMatrix Basis = FRotationMatrix::MakeFromX(Direction);
		EXPECT_TRUE(Near(Basis.GetUnitAxis(EAxis::X), Direction.GetSafeNormal()));
		// A determinant of 1 means the basis neither scales nor mirrors.
		EXPECT_NEAR(Basis.Determinant(), 1.0f, 1e-5f);
	}
	EXPECT_TRUE(Near(FRotationMatrix::MakeFromX(FVector(0, 1, 0)).Rotator(), FRotator(0.0f, 90.0f, 0.0f)));

	const FTransform Parent(FRotator(0.0f, 90.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f));
	const FTransform World(FRotator(0.0f, 90.0f, 20.0f), FVector(100.0f, 50.0f, 0.0f));
	FTransform Relative = World;
	Relative.SetToRelativeTransform(Parent);
	// The relative transform comes first in the product: applying it and then the parent gives
	// back the world transform.
	EXPECT_TRUE((Relative * Parent).Equals(World, 1e-3f));
	// The child sits 50 units from the parent along world Y. The parent's yaw of 90 degrees points
	// its own X that way, so the offset reads as 50 on X.
	EXPECT_TRUE(Near(Relative.GetLocation(), FVector(50.0f, 0.0f, 0.0f)));
}
}
