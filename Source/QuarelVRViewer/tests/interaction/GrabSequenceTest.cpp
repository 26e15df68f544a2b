/*
 * Tests a grab that scrubs an animation: the hand moves along the path its grab point would take,
 * and the door shows the frame that belongs to the nearest place. At the start of a grab the
 * action samples that path over the frames of the sequence and draws it as a spline with meshes.
 * Each tick then turns the hand's position into a frame, until the release removes the path and
 * leaves the door where it is.
 */
#include "Components/SplineComponent.h"
#include "Components/SplineMeshComponent.h"
#include "InteractionWorld.h"
#include "QuarelActionGrabSequenceComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelTransform.h"

namespace
{
// A door under an unregistered root, sliding 2 units in Y per frame over
// frames 0 to 100, with a handle 100 units out in X; the pawn's sphere sits
// 10 units beyond the handle.
class GrabSequence : public InteractionWorld
{
protected:
	AQuarelTransformNode* Root = Spawn();
	AQuarelTransformNode* Door = MakeNode(Root, TEXT("t-door"), FVector::ZeroVector);
	AQuarelTransformNode* Handle = MakeNode(Door, TEXT("t-handle"), FVector(100.0f, 0.0f, 0.0f));
	AQuarelAnimationManager* Slide = World->SpawnActor<AQuarelAnimationManager>();
	UQuarelActionGrabSequenceComponent* Action = GiveAction<UQuarelActionGrabSequenceComponent>(Door);

	AQuarelTransformNode* MakeNode(AQuarelTransformNode* Parent, const TCHAR* TransformGuid, FVector Location)
	{
		AQuarelTransformNode* Node = Spawn(Parent);
		TSharedPtr<FQuarelTransform> Pose = MakeShared<FQuarelTransform>();
		Pose->SetTransform(FTranslationMatrix(Location), true);
		Node->SetQuarelTransform(Pose);
		// Key frames name their target by this id, so the transform has to be registered under it
		// for the slide to move the node.
		GameState->GetQuarelData()->AddBasicEntity(Pose, EQuarelEntityType::TransformEntity, TransformGuid);
		return Node;
	}
	void SetUp() override
	{
		InteractionWorld::SetUp();
		Slide->timelineName = TEXT("Slide");
		Slide->gameState = GameState;
		Slide->AddKeyFrame(TEXT("t-door"), 0, FMatrix::Identity, FVector::ZeroVector);
		// 200 units over 100 frames give the 2 units per frame that the expected positions below
		// rest on.
		Slide->AddKeyFrame(TEXT("t-door"), 100, FTranslationMatrix(FVector(0.0f, 200.0f, 0.0f)), FVector::ZeroVector);
		GameState->sequences.Add(Slide);
		// The name differs from the timeline's in case and the guid matches nothing, so the
		// sequence can be found only by name, ignoring case.
		Action->SequenceName = TEXT("slide");
		Action->SequenceGuid = TEXT("no-such-guid");
		Pawn->SetActorLocation(FVector(110.0f, 0.0f, 0.0f));
	}
	void BeginGrab(AQuarelTransformNode* Touched)
	{
		FInteractionPropagationParamaters Request;
		Request.Interactor = Pawn;
		Request.InteractorComponent = Pawn->GrabSphere;
		// The touched node may lie below the action's own: the handle is touched, but the door
		// carries the action.
		Request.Node = Touched;
		Action->PropagateBeginInteraction(Request, TriggerChannel::Channel0);
	}
	FVector DoorLocation() const { return Door->GetRootComponent()->GetRelativeTransform().GetLocation(); }
};

TEST_F(GrabSequence, TheTouchedPartsGrabPointIsSampledPerFrameAndDrawnOnEverySegment)
{
	World->BeginPlay();
	ASSERT_EQ(Action->GetSequence(), Slide);
	BeginGrab(Handle);
	const TArray<FVector>& Path = Action->GetPathPoints();
	// Frames 0 to 99 are sampled and frame 100 is not, so the last point lies at Y 99 * 2 = 198.
	// 100 points make 99 segments, each with its own mesh.
	ASSERT_EQ(Path.Num(), 100);
	EXPECT_TRUE(Path[0].Equals(FVector(110.0f, 0.0f, 0.0f), 1e-3f));
	EXPECT_TRUE(Path[50].Equals(FVector(110.0f, 100.0f, 0.0f), 1e-2f));
	EXPECT_TRUE(Path.Last().Equals(FVector(110.0f, 198.0f, 0.0f), 1e-2f));
	EXPECT_EQ(Action->GetSpline()->GetNumberOfSplinePoints(), 100);
	EXPECT_EQ(Action->GetSpline()->GetSplinePointType(0), ESplinePointType::CurveClamped);
	ASSERT_EQ(Action->GetSplineMeshes().Num(), 99);
	EXPECT_TRUE(Action->GetSplineMeshes().Last()->GetEndPosition().Equals(Path.Last(), 1e-3f));
	EXPECT_EQ(HighlightOf(Door), 51);
}

TEST_F(GrabSequence, ScaleTwoDrawsThePathOfAPointTwiceAsFarOut)
{
	Action->SequenceScale = 2.0f;
	World->BeginPlay();
	BeginGrab(Handle);
	// Only the hand's distance from the touched handle is scaled: 100 + 2 * 10 = 120, not 2 * 110.
	EXPECT_TRUE(Action->GetPathPoints()[0].Equals(FVector(120.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(GrabSequence, TheHandAtThePathsEndsShowsTheFirstAndLastFrameAndTheReleaseKeepsIt)
{
	World->BeginPlay();
	BeginGrab(Handle);
	// Beyond the last sampled point at Y 198, the door still has to reach the full 200 of frame
	// 100.
	Pawn->SetActorLocation(FVector(110.0f, 250.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_TRUE(DoorLocation().Equals(FVector(0.0f, 200.0f, 0.0f), 1e-2f));
	Pawn->SetActorLocation(FVector(110.0f, -40.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_TRUE(DoorLocation().Equals(FVector::ZeroVector, 1e-2f));
	// The hand is 20 units off the path in X, which must not matter. Y 99 lies between the samples
	// at 98 and 100, hence the tolerance of 1.5.
	Pawn->SetActorLocation(FVector(130.0f, 99.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_NEAR(DoorLocation().Y, 100.0f, 1.5f);
	const FVector Held = DoorLocation();
	Action->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel0);
	EXPECT_EQ(Action->GetSplineMeshes().Num(), 0);
	EXPECT_EQ(Action->GetSpline()->GetNumberOfSplinePoints(), 0);
	Pawn->SetActorLocation(FVector(110.0f, 0.0f, 0.0f));
	World->Tick(0.1f);
	EXPECT_TRUE(DoorLocation().Equals(Held));
	EXPECT_EQ(HighlightOf(Door), 1);
}

TEST_F(GrabSequence, AHugeFrameRangeIsSampledAtMostMaxPathPointsTimes)
{
	// Close to the upper limit of int32; one point per frame would mean two billion points.
	Slide->lastFrame = 2000000000;
	World->BeginPlay();
	BeginGrab(Handle);
	EXPECT_EQ(Action->GetPathPoints().Num(), UQuarelActionGrabSequenceComponent::MaxPathPoints);
}

TEST_F(GrabSequence, WithoutATouchedNodeOrASequenceNothingIsDrawnOrScrubbed)
{
	World->BeginPlay();
	BeginGrab(nullptr);
	EXPECT_EQ(Action->GetPathPoints().Num(), 0);
	World->Tick(0.1f);
	EXPECT_TRUE(DoorLocation().Equals(FVector::ZeroVector));
	// Emptied before the second action is made, so that one finds no sequence, yet its grab is
	// still answered as handled.
	GameState->sequences.Empty();
	UQuarelActionGrabSequenceComponent* Unmatched = GiveAction<UQuarelActionGrabSequenceComponent>(Handle);
	EXPECT_EQ(Unmatched->GetSequence(), nullptr);
	EXPECT_TRUE(Unmatched->PropagateBeginInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel0).bHandled);
}
}
