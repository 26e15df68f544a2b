/*
 * Exercises the orbiting pawn: drags turn it about a centre, the wheel changes its distance, and
 * double clicks pick a new node to orbit. Drag and wheel input is stored as a pending amount, and
 * each frame applies a share of it, so the tests check single frames as well as the settled
 * result. A scripted subclass decides what a double click hits. The fixtures with a scene set it
 * up before the pawn is spawned, because its centre and minimum distance come from the scene's
 * bounds.
 */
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
	// Answers with the node the test chose instead of tracing through the world, and notes the
	// channel it was asked for. Without a target it reports a miss and leaves the hit untouched.
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override
	{
		LastChannel = Channel;
		if (!Target) return false;
		Hit.bBlockingHit = true;
		Hit.Actor = Target;
		return true;
	}
	// Null stands for a click into empty space.
	AActor* Target = nullptr;
	// Starts at a value no trace asks for, so finding ECC_Pawn here proves that the pawn did ask.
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
		// The share applied is 15 times the frame time, at most 1. At 1/60 s that is 0.25, or 2.5
		// of 10 degrees; at 0.1 s it would be 1.5 and is capped, so all 10 are applied.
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
		// The next frame runs at 60 fps and takes a quarter of what is left: 7.5 * 0.25 = 1.875
		// degrees in the first case and nothing in the second.
		EXPECT_NEAR(CameraYaw(Pawn) - Second, (10.0f - Each.FirstStep) * 0.25f, 1e-3f) << "geometric decay";
		EndDrag();
		// Works off the rest of the orbit, so the next case starts with nothing pending.
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
	}
}

TEST_F(MechanicalCharacterTest, OrbitKeepsTheDistanceToTheCentre)
{
	const float Distance = (Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size();
	DragBy(FVector2D(40.0f, -20.0f));
	for (int32 Settle = 0; Settle < 60; ++Settle) Frame();
	// The tolerance grows with the distance, as float rounding does, and the fixed part covers
	// short distances.
	EXPECT_NEAR((Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size(), Distance, Distance * 1e-5f + 1e-3f);
}

TEST_F(MechanicalCharacterTest, ZoomStepsBeyondTheWorldLimitAreDropped)
{
	Pawn->SetActorLocation(FVector(1068000.0f, 0.0f, 0.0f));
	Pawn->OnMouseWheel(-10.0f);
	Frame();
	EXPECT_FLOAT_EQ(Pawn->GetActorLocation().X, 1068000.0f);
	// A notch counts as 0.1, so ten outward notches make -1. The frame takes a quarter of that,
	// the move is refused, and the quarter is dropped instead of being put back.
	EXPECT_NEAR(Pawn->GetPendingZoom(), -0.75f, 1e-5f) << "the refused quarter is gone";

	// 10.75 notches inward add 1.075 to the -0.75 still pending, which leaves 0.325, so the next
	// move goes inward.
	Pawn->OnMouseWheel(10.75f);
	Frame();
	EXPECT_LT(Pawn->GetActorLocation().X, 1068000.0f) << "zooming in is allowed";
}

// A scene of diagonal 200 * sqrt(3) around (0, 0, 100) before the pawn begins.
class MechanicalOrbitTest : public MechanicalCharacterTest
{
protected:
	void BeforeSpawn() override
	{
		AFixedBoundsNode* Root = World()->SpawnActor<AFixedBoundsNode>();
		Root->Bounds = FBox(FVector(-100.0f, -100.0f, 0.0f), FVector(100.0f, 100.0f, 200.0f));
		GameState()->GetSceneManager()->SetTheScene(Root);
	}
	float Distance() const { return (Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size(); }
};

class MechanicalEmptySceneTest : public MechanicalCharacterTest
{
protected:
	// The root gets no bounds of its own, which leaves the scene's box invalid; the test asserts
	// this first.
	void BeforeSpawn() override
	{
		AFixedBoundsNode* Root = World()->SpawnActor<AFixedBoundsNode>();
		GameState()->GetSceneManager()->SetTheScene(Root);
	}
};

TEST_F(MechanicalEmptySceneTest, AnEmptySceneIsOrbitedAboutTheOriginAtTheMinimumDistance)
{
	ASSERT_FALSE(GameState()->GetSceneManager()->GetSceneBound().IsValid);
	EXPECT_EQ(Pawn->GetOrbitCenter(), FVector::ZeroVector);
	EXPECT_GT(Pawn->GetMinOrbitDistance(), 0.0f);
	// With no size to derive a distance from, the pawn still keeps clear of the centre, because at
	// distance 0 it would have no direction to look in and a zoom in proportion to the distance
	// could never leave.
	EXPECT_NEAR(Pawn->GetActorLocation().Size(), Pawn->GetMinOrbitDistance(), 1e-5f);
	EXPECT_TRUE((-Pawn->GetActorLocation()).GetSafeNormal().Equals(Pawn->GetCamera()->GetForwardVector(), 1e-4f));
	// The wheel still zooms out from there.
	Pawn->OnMouseWheel(-1.0f);
	for (int32 I = 0; I < 30; ++I) Frame();
	EXPECT_GT(Pawn->GetActorLocation().Size(), Pawn->GetMinOrbitDistance());
}

TEST_F(MechanicalOrbitTest, WheelBurstsStopAtTheMinimumDistanceAndZoomOutAgain)
{
	struct Case
	{
		const char* Name;
		int32 Frames;
		float NotchesPerFrame;
		float Seconds;
	};
	// The zoom is a share of the distance, so large bursts could reach or pass the centre in one
	// frame: 40 * 0.1 * 0.25 = 1 and 10 * 0.1 * 1 = 1 ask for the whole distance, and a hundred
	// notches in a long frame for ten times as much.
	const Case Cases[] = {
		{"forty notches in one frame at 60 fps", 1, 40.0f, 1.0f / 60.0f},
		{"ten notches in one frame of 1/15 s", 1, 10.0f, 1.0f / 15.0f},
		{"a hundred notches in one long frame", 1, 100.0f, 0.5f},
		{"one notch a frame at 60 fps", 300, 1.0f, 1.0f / 60.0f},
		{"bursts of twelve at 60 fps", 30, 12.0f, 1.0f / 60.0f},
	};
	const float Minimum = Pawn->GetMinOrbitDistance();
	// One hundredth of the scene's diagonal: 0.01 * 346.4 is about 3.46.
	EXPECT_NEAR(Minimum, 0.01f * FVector(200.0f).Size(), 1e-4f);
	const float Start = Distance();
	for (const Case& Each : Cases)
	{
		SCOPED_TRACE(Each.Name);
		for (int32 Index = 0; Index < Each.Frames; ++Index)
		{
			Pawn->OnMouseWheel(Each.NotchesPerFrame);
			Frame(Each.Seconds);
			// Checked after each frame, since a pass through the minimum could be hidden by the
			// frames that follow.
			ASSERT_GE(Distance(), Minimum * (1.0f - 1e-4f));
		}
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
		EXPECT_NEAR(Distance(), Minimum, Minimum * 1e-3f);
		// Had the pawn gone through the centre, it would now look away from it.
		EXPECT_TRUE((Pawn->GetOrbitCenter() - Pawn->GetActorLocation()).GetSafeNormal().Equals(Pawn->GetCamera()->GetForwardVector(), 1e-3f))
			<< "still looking at the centre";

		Pawn->OnMouseWheel(-5.0f);
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
		// Five notches out are 0.5 in all. Spread over the frames they compound to at least 1.5
		// times the minimum, so 1.4 leaves some room.
		EXPECT_GT(Distance(), 1.4f * Minimum) << "zooming out leaves the minimum";
		// Back to the starting distance along the same view, so each case begins alike.
		Pawn->SetActorLocation(Pawn->GetOrbitCenter() - Pawn->GetCamera()->GetForwardVector() * Start);
	}
}

TEST_F(MechanicalOrbitTest, CloserThanTheMinimumZoomingInWaitsAndZoomingOutGoesOnFromThere)
{
	// As after a flight to a part much smaller than the scene.
	const float Close = 0.5f * Pawn->GetMinOrbitDistance();
	Pawn->SetActorLocation(Pawn->GetOrbitCenter() - Pawn->GetCamera()->GetForwardVector() * Close);
	Pawn->OnMouseWheel(5.0f);
	for (int32 Settle = 0; Settle < 60; ++Settle) Frame();
	// Neither closer nor pushed out to the minimum: the pawn stays where it was put.
	EXPECT_NEAR(Distance(), Close, Close * 1e-3f);
	Pawn->OnMouseWheel(-0.2f);
	Frame();
	// 0.2 notches are 0.02, and the frame takes a quarter of it, so the distance grows by a factor
	// of 1.005. The inward notches before must have been dropped, or they would outweigh this
	// small step.
	EXPECT_NEAR(Distance(), Close * (1.0f + 0.25f * 0.02f), Close * 1e-3f) << "the frame's share of the zoom out, not a jump to the minimum";
}

TEST_F(MechanicalOrbitTest, LongDragsKeepThePitchShortOfStraightUpAndDown)
{
	const float Limit = AQuarelMechanicalCharacter::MaxPitchDegrees;
	// Each drag turns by more than the whole range: 4 pixels a degree.
	for (const float Pixels : {600.0f, -1200.0f, 1200.0f, -2000.0f})
	{
		SCOPED_TRACE(Pixels);
		const float Range = Distance();
		DragBy(FVector2D(0.0f, Pixels));
		for (int32 Settle = 0; Settle < 120; ++Settle)
		{
			Frame();
			const FRotator View = Pawn->GetCamera()->GetComponentRotation();
			ASSERT_LE(FMath::Abs(View.Pitch), Limit + 1e-2f);
			ASSERT_NEAR(View.Roll, 0.0f, 1e-2f) << "the camera never rolls over";
		}
		EndDrag();
		EXPECT_NEAR(FMath::Abs(Pawn->GetCamera()->GetComponentRotation().Pitch), Limit, 1e-2f);
		EXPECT_NEAR(Distance(), Range, Range * 1e-4f);
		EXPECT_NEAR(Pawn->GetPendingRotation().Pitch, 0.0f, 1e-6f) << "the drag beyond the limit is dropped";

		// A sideways drag at the limit turns the way it did at the start.
		const float Before = CameraYaw(Pawn);
		DragBy(FVector2D(40.0f, 0.0f));
		for (int32 Settle = 0; Settle < 120; ++Settle) Frame();
		EndDrag();
		// The difference is wrapped, because a yaw crossing 180 degrees would otherwise show a
		// turn of 10 as -350.
		EXPECT_NEAR(FRotator::NormalizeAxis(CameraYaw(Pawn) - Before), 10.0f, 0.05f);
	}
}

TEST_F(MechanicalCharacterTest, DoubleClicksCycleBetweenThePartAndItsTopLevelNode)
{
	AQuarelTransformNode* SceneRoot = World()->SpawnActor<AQuarelTransformNode>();
	AFixedBoundsNode* Top = World()->SpawnActor<AFixedBoundsNode>();
	AFixedBoundsNode* Part = World()->SpawnActor<AFixedBoundsNode>();
	ASSERT_TRUE(Top->SetParent(SceneRoot, FAttachmentTransformRules::KeepRelativeTransform));
	ASSERT_TRUE(Part->SetParent(Top, FAttachmentTransformRules::KeepRelativeTransform));
	// The tree is scene root, then top, then part, so the part's top-level node is the child of
	// the root above it and not the root itself.
	GameState()->GetSceneManager()->SetTheScene(SceneRoot);
	Top->Bounds = FBox(FVector(-100.0f), FVector(100.0f));
	Part->Bounds = FBox(FVector(10.0f), FVector(20.0f));
	Pawn->Target = Part;

	// The first double click takes the part that was hit, the second its top-level node and the
	// third the part again. Ending on the part makes its bounds the ones checked below.
	AQuarelTransformNode* Expected[] = {Part, Top, Part};
	for (AQuarelTransformNode* Node : Expected)
	{
		Pawn->FocusToHitTarget();
		EXPECT_EQ(Pawn->GetFocusedNode(), Node);
		EXPECT_EQ(Pawn->LastChannel, ECC_Pawn);
	}
	EXPECT_TRUE(Pawn->GetOrbitCenter().Equals(FVector(15.0f), 1e-4f));
	// The part's box runs from 10 to 20 on each axis, so its centre is 15 and its diagonal about
	// 17.32; 1.5 times that is about 25.98.
	EXPECT_NEAR(Pawn->GetFocusDistance(), 1.5f * FVector(10.0f).Size(), 1e-3f);
	EXPECT_TRUE(Pawn->IsFollowingTarget());
	// Stops when the flight arrives; 300 frames bound the wait.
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
	// Two clicks of the second pointer are counted but must not focus, although the target is
	// there to be hit.
	Clicks(1, 2);
	EXPECT_EQ(Pawn->GetFocusedNode(), nullptr);
	Clicks(0, 2);
	EXPECT_EQ(Pawn->GetFocusedNode(), Part);
}

TEST_F(MechanicalCharacterTest, EmptySpaceOrOtherActorsChangeNothing)
{
	const FVector Centre = Pawn->GetOrbitCenter();
	// The target is still null here, so this is the miss. The second call hits a plain actor that
	// is no transform node, and it must leave focus, centre and flight alone too.
	Pawn->FocusToHitTarget();
	Pawn->Target = World()->SpawnActor<AActor>();
	Pawn->FocusToHitTarget();
	EXPECT_EQ(Pawn->GetFocusedNode(), nullptr);
	EXPECT_TRUE(Pawn->GetOrbitCenter().Equals(Centre));
	EXPECT_FALSE(Pawn->IsFollowingTarget());
}
}
