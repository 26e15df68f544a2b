#include "Components/CameraComponent.h"
#include "PawnWorld.h"
#include "PointerPawnFixture.h"
#include "QuarelMechanicalCharacter.h"

namespace
{
// Double clicks hit the node the test names.
UCLASS()
class AScriptedMechanical : public AQuarelMechanicalCharacter
{
	GENERATED_BODY(AScriptedMechanical, AQuarelMechanicalCharacter)

public:
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override
	{
		LastChannel = Channel;
		if (!Target) return false;
		Hit.bBlockingHit = true;
		Hit.Actor = Target;
		return true;
	}
	AActor* Target = nullptr;
	ECollisionChannel LastChannel = ECC_MAX;
};
DEFINE_UCLASS(AScriptedMechanical)

using MechanicalCharacterTest = PointerPawnTest<AScriptedMechanical>;

float CameraYaw(const AQuarelMechanicalCharacter* Pawn)
{
	return Pawn->GetCamera()->GetComponentRotation().Yaw;
}

TEST_F(MechanicalCharacterTest, AnOrbitIsSmoothedByFifteenTimesTheFrameTime)
{
	struct Case
	{
		float Seconds;
		float FirstStep;
	};
	// 40 pixels of drag orbit by 10 degrees; a frame longer than 1/15 s applies it all.
	for (const Case& Each : {Case{1.0f / 60.0f, 2.5f}, Case{0.1f, 10.0f}})
	{
		SCOPED_TRACE(Each.Seconds);
		DragBy(FVector2D(40.0f, 0.0f));
		const float Before = CameraYaw(Pawn);
		Frame(Each.Seconds);
		EXPECT_NEAR(CameraYaw(Pawn) - Before, Each.FirstStep, 1e-3f);
		const float Second = CameraYaw(Pawn);
		Frame();
		EXPECT_NEAR(CameraYaw(Pawn) - Second, (10.0f - Each.FirstStep) * 0.25f, 1e-3f) << "geometric decay";
		EndDrag();
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
	}
}

TEST_F(MechanicalCharacterTest, OrbitKeepsTheDistanceToTheCentre)
{
	const float Distance = (Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size();
	DragBy(FVector2D(40.0f, -20.0f));
	for (int32 Settle = 0; Settle < 60; ++Settle) Frame();
	EXPECT_NEAR((Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size(), Distance, Distance * 1e-5f + 1e-3f);
}

TEST_F(MechanicalCharacterTest, ZoomStepsBeyondTheWorldLimitAreDropped)
{
	Pawn->SetActorLocation(FVector(1068000.0f, 0.0f, 0.0f));
	Pawn->OnMouseWheel(-10.0f);
	Frame();
	EXPECT_FLOAT_EQ(Pawn->GetActorLocation().X, 1068000.0f);
	EXPECT_NEAR(Pawn->GetPendingZoom(), -0.75f, 1e-5f) << "the refused quarter is gone";

	Pawn->OnMouseWheel(10.75f);
	Frame();
	EXPECT_LT(Pawn->GetActorLocation().X, 1068000.0f) << "zooming in is allowed";
}

TEST_F(MechanicalCharacterTest, DoubleClicksCycleBetweenThePartAndItsTopLevelNode)
{
	AQuarelTransformNode* SceneRoot = World()->SpawnActor<AQuarelTransformNode>();
	AFixedBoundsNode* Top = World()->SpawnActor<AFixedBoundsNode>();
	AFixedBoundsNode* Part = World()->SpawnActor<AFixedBoundsNode>();
	ASSERT_TRUE(Top->SetParent(SceneRoot, FAttachmentTransformRules::KeepRelativeTransform));
	ASSERT_TRUE(Part->SetParent(Top, FAttachmentTransformRules::KeepRelativeTransform));
	GameState()->GetSceneManager()->SetTheScene(SceneRoot);
	Top->Bounds = FBox(FVector(-100.0f), FVector(100.0f));
	Part->Bounds = FBox(FVector(10.0f), FVector(20.0f));
	Pawn->Target = Part;

	AQuarelTransformNode* Expected[] = {Part, Top, Part};
	for (AQuarelTransformNode* Node : Expected)
	{
		Pawn->FocusToHitTarget();
		EXPECT_EQ(Pawn->GetFocusedNode(), Node);
		EXPECT_EQ(Pawn->LastChannel, ECC_Pawn);
	}
	EXPECT_TRUE(Pawn->GetOrbitCenter().Equals(FVector(15.0f), 1e-4f));
	EXPECT_NEAR(Pawn->GetFocusDistance(), 1.5f * FVector(10.0f).Size(), 1e-3f);
	EXPECT_TRUE(Pawn->IsFollowingTarget());
	for (int32 Flight = 0; Flight < 300 && Pawn->IsFollowingTarget(); ++Flight) Frame();
	EXPECT_FALSE(Pawn->IsFollowingTarget());
	const FVector Target = Pawn->GetOrbitCenter() - Pawn->GetCamera()->GetForwardVector() * Pawn->GetFocusDistance();
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Target, 1e-3f));

	Part->Destroy();
	EXPECT_EQ(Pawn->GetFocusedNode(), nullptr) << "a destroyed node is no focus";
}

TEST_F(MechanicalCharacterTest, OnlyThePrimaryPointersDoubleClickFocuses)
{
	AFixedBoundsNode* Part = World()->SpawnActor<AFixedBoundsNode>();
	Part->Bounds = FBox(FVector(10.0f), FVector(20.0f));
	Pawn->Target = Part;
	Clicks(1, 2);
	EXPECT_EQ(Pawn->GetFocusedNode(), nullptr);
	Clicks(0, 2);
	EXPECT_EQ(Pawn->GetFocusedNode(), Part);
}

TEST_F(MechanicalCharacterTest, EmptySpaceOrOtherActorsChangeNothing)
{
	const FVector Centre = Pawn->GetOrbitCenter();
	Pawn->FocusToHitTarget();
	Pawn->Target = World()->SpawnActor<AActor>();
	Pawn->FocusToHitTarget();
	EXPECT_EQ(Pawn->GetFocusedNode(), nullptr);
	EXPECT_TRUE(Pawn->GetOrbitCenter().Equals(Centre));
	EXPECT_FALSE(Pawn->IsFollowingTarget());
}
}
