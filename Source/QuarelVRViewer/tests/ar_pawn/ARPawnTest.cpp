/*
 * Drives an AR pawn with simulated presses and drags on the ground and checks how it moves, turns
 * and rescales the scene's model and when its ring shows. The fixture makes a box model the scene
 * and looks at it from straight above, so ground points can be projected to mouse positions.
 * Press, DragTo and Release place the mouse or click, then run frames so that the pawn takes the
 * input in. A test names the actor a press hits through Target; with none, the distance from the
 * ring's centre decides between turning and moving.
 */
#include "AR/QuarelARPawn.h"
#include "Components/CameraComponent.h"
#include "Components/StaticMeshComponent.h"
#include "PointerPawnFixture.h"
#include "QuarelHighlightManager.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerSceneManager.h"

namespace
{
// A scene root whose box follows its location and scale.
UCLASS()
class ABoxModel : public AQuarelTransformNode
{
	GENERATED_BODY(ABoxModel, AQuarelTransformNode)

public:
	// Leaves rotation out, so turning the model does not change the box. At scale 1 it is 100 wide
	// and reaches 20 below the actor.
	FBox GetOverallBoundingBox() override
	{
		const FVector Scale = GetActorScale3D();
		const FVector Location = GetActorLocation();
		return FBox(Location + LocalBox.Min * Scale, Location + LocalBox.Max * Scale);
	}
	// Half extent 50: the ring's world scale is 100.
	FBox LocalBox = FBox(FVector(-50.0f, -50.0f, -20.0f), FVector(50.0f, 50.0f, 30.0f));
};
DEFINE_UCLASS(ABoxModel)

// Presses hit the actor the test names, or nothing.
UCLASS()
class AScriptedAR : public AQuarelARPawn
{
	GENERATED_BODY(AScriptedAR, AQuarelARPawn)

public:
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel /*Channel*/) override
	{
		if (!Target) return false;
		Hit.bBlockingHit = true;
		Hit.Actor = Target;
		return true;
	}
	AActor* Target = nullptr;
};
DEFINE_UCLASS(AScriptedAR)

// A camera high above the origin looking straight down.
UCLASS()
class AOverheadView : public AActor
{
	GENERATED_BODY(AOverheadView, AActor)

public:
	AOverheadView() { SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root"))); }
};
DEFINE_UCLASS(AOverheadView)

constexpr float RingRadius = 100.0f;

class ARPawnTest : public PointerPawnTest<AScriptedAR>
{
protected:
	ABoxModel* Model = nullptr;

	void BeforeSpawn() override
	{
		Model = World()->SpawnActor<ABoxModel>(FVector::ZeroVector, FRotator::ZeroRotator);
		GameState()->GetSceneManager()->SetTheScene(Model);
	}
	void SetUp() override
	{
		PointerPawnTest<AScriptedAR>::SetUp();
		AOverheadView* View = World()->SpawnActor<AOverheadView>(FVector(0.0f, 0.0f, 2000.0f), FRotator(-90.0f, 0.0f, 0.0f));
		// PointAt projects through this view, so it has to be in place, with a frame run, before a
		// test points at anything.
		Controller()->SetViewTarget(View);
		Frame();
	}

	void PointAt(const FVector& Ground)
	{
		FVector2D Screen;
		ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Ground, Screen));
		MoveMouse(Screen);
	}
	void Press(const FVector& Ground)
	{
		PointAt(Ground);
		Pawn->GetInputHandler()->BeginClick(0);
		Frame();
	}
	// The pawn reads a pointer move within two frames, whichever ticks first.
	void DragTo(const FVector& Ground)
	{
		PointAt(Ground);
		Frame();
		Frame();
	}
	void Release()
	{
		Pawn->GetInputHandler()->EndClick(0);
		Frame();
	}
	FVector RingCentre() const { return Pawn->GetRing()->GetComponentLocation(); }
};

TEST_F(ARPawnTest, TheRingSpansTheSceneAndTheCameraStaysAtTheOrigin)
{
	EXPECT_FLOAT_EQ(Pawn->GetRing()->GetComponentScale().GetMax(), RingRadius);
	EXPECT_TRUE(Pawn->GetRing()->IsVisible());
	Pawn->GetCamera()->SetWorldLocation(FVector(5.0f, 6.0f, 7.0f));
	Frame();
	EXPECT_TRUE(Pawn->GetCamera()->GetComponentLocation().IsNearlyZero());
}

TEST_F(ARPawnTest, APressGrabsTheRingOnlyInsideItsBand)
{
	struct Case
	{
		float Radii;
		bool bRing;
	};
	// No target is set, so distance alone decides. The band's edges lie between 84 and 86 units
	// and between 129 and 131; a press on either side of the band moves the model instead.
	for (const Case& Each : {Case{0.5f, false}, Case{0.84f, false}, Case{0.86f, true}, Case{1.29f, true}, Case{1.31f, false}})
	{
		SCOPED_TRACE(Each.Radii);
		Press(RingCentre() + FVector(Each.Radii * RingRadius, 0.0f, 0.0f));
		EXPECT_EQ(Pawn->IsRotatingModel(), Each.bRing);
		EXPECT_EQ(Pawn->IsMovingModel(), !Each.bRing);
		Release();
	}
}

TEST_F(ARPawnTest, APressOnASceneNodeMovesTheModelEvenOnTheRing)
{
	// One radius out is inside the band, so without this target the press would turn the model.
	Pawn->Target = Model;
	Press(RingCentre() + FVector(RingRadius, 0.0f, 0.0f));
	EXPECT_TRUE(Pawn->IsMovingModel());
	EXPECT_FALSE(Pawn->IsRotatingModel());
}

TEST_F(ARPawnTest, RingTurnsSnapToFifteenDegreesHalvesUp)
{
	struct Case
	{
		float Degrees;
		float Step;
	};
	// Toward the tangent (start direction x up) the yaw decreases; away from it, it grows.
	for (const Case& Each : {Case{7.0f, 0.0f}, Case{8.0f, 15.0f}, Case{23.0f, 30.0f}, Case{-8.0f, -15.0f}, Case{-23.0f, -30.0f}})
	{
		SCOPED_TRACE(Each.Degrees);
		// The cases share one model and ring, so both go back to yaw 0 first.
		Model->SetActorRotation(FRotator::ZeroRotator);
		Pawn->GetRing()->SetWorldRotation(FRotator::ZeroRotator);
		const FVector Centre = RingCentre();
		Press(Centre + FVector(RingRadius, 0.0f, 0.0f));
		ASSERT_TRUE(Pawn->IsRotatingModel());
		const float Radians = FMath::DegreesToRadians(Each.Degrees);
		// Positive degrees lead toward negative Y. 7 / 15 is about 0.47 and rounds to no step, 8 /
		// 15 about 0.53 to one, and 23 / 15 about 1.53 to two, which is 30 degrees.
		DragTo(Centre + FVector(FMath::Cos(Radians), -FMath::Sin(Radians), 0.0f) * RingRadius);
		EXPECT_NEAR(Model->GetActorRotation().Yaw, -Each.Step, 1e-3f);
		EXPECT_NEAR(Pawn->GetRing()->GetComponentRotation().Yaw, -Each.Step, 1e-3f);
		Release();
	}
}

TEST_F(ARPawnTest, PointerMovesOfSixTenthsOfAPixelOrLessDoNotMoveTheModel)
{
	Press(FVector(300.0f, 300.0f, 0.0f));
	ASSERT_TRUE(Pawn->IsMovingModel());
	FVector2D Mouse;
	Controller()->GetLocalPlayer()->ViewportClient->GetMousePosition(Mouse);
	MoveMouse(Mouse + FVector2D(5.0f, 0.0f));
	Frame();
	Frame();
	// Read once the 5 px move has been taken in, so only the small moves that follow can change
	// it.
	const FVector Start = Model->GetActorLocation();
	MoveMouse(Mouse + FVector2D(5.5f, 0.5f));
	Frame();
	Frame();
	EXPECT_EQ(Model->GetActorLocation(), Start) << "0.6 px is not a move";
	MoveMouse(Mouse + FVector2D(6.3f, 0.5f));
	Frame();
	Frame();
	EXPECT_NE(Model->GetActorLocation(), Start) << "0.8 px is";
}

TEST_F(ARPawnTest, ADragMovesTheModelWithTheGroundPointUnderTheFinger)
{
	Press(FVector(300.0f, 300.0f, 0.0f));
	DragTo(FVector(340.0f, 280.0f, 0.0f));
	DragTo(FVector(360.0f, 250.0f, 0.0f));
	// The drags add up: 40 + 20 along X and -20 - 30 along Y.
	EXPECT_NEAR(Model->GetActorLocation().X, 60.0f, 1e-2f);
	EXPECT_NEAR(Model->GetActorLocation().Y, -50.0f, 1e-2f);
	EXPECT_FLOAT_EQ(Model->GetActorLocation().Z, 0.0f);
}

TEST_F(ARPawnTest, TouchingAgainCancelsThePendingRingHide)
{
	const FVector Away(400.0f, 0.0f, 0.0f);
	Press(Away);
	Release();
	EXPECT_TRUE(Pawn->IsRingHidePending());
	// 120 frames are 2 s, short of the 3 s after which the ring hides, so the hide is still
	// pending when the second press comes.
	for (int32 Each = 0; Each < 120; ++Each) Frame();
	Press(Away);
	EXPECT_FALSE(Pawn->IsRingHidePending());
	for (int32 Each = 0; Each < 240; ++Each) Frame();
	EXPECT_TRUE(Pawn->GetRing()->IsVisible()) << "held for 4 s";
	Release();
	// 170 frames stay just under 3 s from the second release; the 20 after them go past it.
	for (int32 Each = 0; Each < 170; ++Each) Frame();
	EXPECT_TRUE(Pawn->GetRing()->IsVisible());
	for (int32 Each = 0; Each < 20; ++Each) Frame();
	EXPECT_FALSE(Pawn->GetRing()->IsVisible()) << "3.0 s after the release";
	EXPECT_FALSE(Pawn->IsRingHidePending());
}

TEST_F(ARPawnTest, RealSizeRestoresTheStartScaleStandingOnTheGround)
{
	Model->SetActorScale3D(FVector(3.0f, 3.0f, 3.0f));
	Model->SetActorLocation(FVector(40.0f, 10.0f, 25.0f));
	// At scale 1 the box reaches 20 below the actor, so bringing its bottom to 0 puts the model at
	// Z 20. X and Y stay, and the ring lies on the ground beneath.
	Pawn->UpdateSizeToRealSize();
	EXPECT_EQ(Model->GetActorScale3D(), FVector(1.0f, 1.0f, 1.0f));
	const FBox Bounds = Model->GetOverallBoundingBox();
	EXPECT_NEAR(Bounds.Min.Z, 0.0f, 1e-3f);
	EXPECT_NEAR(Model->GetActorLocation().X, 40.0f, 1e-3f);
	EXPECT_NEAR(RingCentre().X, 40.0f, 1e-3f);
	EXPECT_NEAR(RingCentre().Y, 10.0f, 1e-3f);
	EXPECT_NEAR(RingCentre().Z, 0.0f, 1e-3f);
}

TEST_F(ARPawnTest, ADestroyedSceneRootEndsTheGestures)
{
	Press(FVector(300.0f, 300.0f, 0.0f));
	Model->Destroy();
	// Collects the destroyed model while the press is still held, so the next drag has to cope
	// with its absence.
	CollectGarbage();
	DragTo(FVector(340.0f, 280.0f, 0.0f));
	EXPECT_EQ(Pawn->GetModel(), nullptr);
	EXPECT_FALSE(Pawn->IsMovingModel());
	EXPECT_FALSE(Pawn->GetRing()->IsVisible());
	Release();
	// Nothing is checked from here on; resizing and ending the pawn must simply get through
	// without a model.
	Pawn->UpdateSizeToRealSize();
	Pawn->Destroy();
	Frame();
}

TEST_F(ARPawnTest, EndingThePawnTurnsTheModelBackAndKeepsItsPlace)
{
	const FVector Centre = RingCentre();
	Press(Centre + FVector(RingRadius, 0.0f, 0.0f));
	// A quarter turn from +X to -Y is six steps of 15 degrees.
	DragTo(Centre + FVector(0.0f, -RingRadius, 0.0f));
	ASSERT_NEAR(Model->GetActorRotation().Yaw, -90.0f, 1e-3f);
	Model->SetActorLocation(FVector(70.0f, 0.0f, 0.0f));
	Pawn->Destroy();
	EXPECT_NEAR(Model->GetActorRotation().Yaw, 0.0f, 1e-3f);
	EXPECT_EQ(Model->GetActorLocation(), FVector(70.0f, 0.0f, 0.0f));
}

TEST_F(ARPawnTest, OnlyASingleTapOfTheFirstPointerInteracts)
{
	struct Case
	{
		int32 Index;
		int32 Taps;
		bool bHighlights;
	};
	// Without an action under the finger a tap lights the channel's actions.
	for (const Case& Each : {Case{1, 1, false}, Case{0, 2, false}, Case{0, 1, true}})
	{
		SCOPED_TRACE(Each.Taps);
		// Clears what an earlier case lit, so the state read below comes from this case's clicks
		// alone.
		GameState()->GetHighlightManager()->UnHighlightAllActions();
		Clicks(Each.Index, Each.Taps);
		EXPECT_EQ(GameState()->GetHighlightManager()->GetHighlightState().Key, Each.bHighlights);
	}
}

// No scene loaded: the pawn only ticks.
class ARPawnWithoutSceneTest : public PointerPawnTest<AScriptedAR>
{
};

// With a scene, a frame puts the moved camera back at the origin; here it stays where it was set,
// and a press has no model to move.
TEST_F(ARPawnWithoutSceneTest, LeavesTheCameraAndShowsNoRing)
{
	Pawn->GetCamera()->SetWorldLocation(FVector(5.0f, 6.0f, 7.0f));
	Pawn->GetInputHandler()->BeginClick(0);
	Frame();
	EXPECT_FALSE(Pawn->IsMovingModel());
	EXPECT_EQ(Pawn->GetRingMaterial(), nullptr);
	EXPECT_EQ(Pawn->GetCamera()->GetComponentLocation(), FVector(5.0f, 6.0f, 7.0f));
}
}
