/*
 * Checks how UQuarelInteractionHandler turns presses, grabs, overlaps, hovering and gazing into
 * calls on node actions and into highlights. A test sets what the pawn's traces hit or which nodes
 * its grab sphere overlaps, calls the handler, and reads the action counters and the nodes'
 * highlight numbers. The fixture builds its node tree before play begins. Gaze switches the same
 * scene to free mode, where time spent looking replaces the press, and GazeTeleport varies the
 * ground rules on top of that.
 */
#include "CaseNames.h"
#include "GUI/QuarelGUIActor.h"
#include "InteractionWorld.h"

namespace
{
// A tree: Root holds a Channel1 action; Leaf hangs below Middle; Lamp is a
// second clickable node; Listed holds a Channel2 action.
class InteractionHandler : public InteractionWorld
{
protected:
	// These initialisers run after the base fixture has made World and GameState, and in this
	// order, so a parent exists before its child. SetUp comes later still.
	AQuarelTransformNode* Root = Spawn();
	AQuarelTransformNode* Middle = Spawn(Root);
	AQuarelTransformNode* Leaf = Spawn(Middle);
	AQuarelTransformNode* Lamp = Spawn();
	AQuarelTransformNode* Listed = Spawn();
	UCountingAction* RootAction = GiveAction<UCountingAction>(Root, TriggerChannel::Channel1);
	UCountingAction* LampAction = GiveAction<UCountingAction>(Lamp, TriggerChannel::Channel1);
	UCountingAction* ListAction = GiveAction<UCountingAction>(Listed, TriggerChannel::Channel2);

	void SetUp() override
	{
		InteractionWorld::SetUp();
		// 5 instead of the default 4, so that a lit list action can be told from a lit Channel1
		// action.
		ListAction->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(5));
		World->BeginPlay();
	}
};

TEST_F(InteractionHandler, PressOnEmptySpaceLightsTheChannelAndTheReleaseClearsIt)
{
	// Nothing is hit or overlapped, so no node answers and the press lights Channel1 instead. Leaf
	// has no action of its own; it shows 4 because Root above it is lit.
	Handler()->BeginInteraction();
	EXPECT_EQ(HighlightOf(Lamp), 4);
	EXPECT_EQ(HighlightOf(Leaf), 4);
	EXPECT_EQ(HighlightOf(Listed), 0);
	EXPECT_EQ(Handler()->EndInteraction(), nullptr);
	EXPECT_EQ(HighlightOf(Lamp), 0);
	EXPECT_EQ(LampAction->Begins + LampAction->Ends + RootAction->Ends, 0);
}

TEST_F(InteractionHandler, ClickOnANodeRunsTheNearestAncestorsActionBackToBack)
{
	// Neither Leaf nor Middle has an action, so the search climbs to Root. Click returns the
	// action that took the release.
	Pawn->PointerHit = Leaf;
	EXPECT_EQ(Click(), RootAction);
	EXPECT_EQ(RootAction->Begins, 1);
	EXPECT_EQ(RootAction->Ends, 1);
	EXPECT_EQ(LampAction->Ends, 0);
}

TEST_F(InteractionHandler, ListModeLeavesTheListActionsLitAndTeleportModeTracesChannel14)
{
	Handler()->SetSceneStateListActive(true);
	EXPECT_EQ(Handler()->GetTriggerChannel(), TriggerChannel::Channel2);
	// Refused while list mode is on, so the click below still works on Channel2.
	Handler()->SetTeleportationActive(true);
	EXPECT_FALSE(Handler()->IsTeleportationActive());
	Pawn->PointerHit = Listed;
	EXPECT_EQ(Click(), ListAction);
	EXPECT_EQ(HighlightOf(Listed), 5);

	Handler()->SetSceneStateListActive(false);
	// PointerHit still names Listed here, so the empty click further down comes from the mode and
	// not from a lack of target.
	Handler()->SetTeleportationActive(true);
	EXPECT_EQ(Handler()->GetTriggerChannel(), TriggerChannel::Channel3);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateXRay);
	// The pointer trace is not used in teleport mode.
	EXPECT_EQ(Click(), nullptr);
	Handler()->SetTeleportationActive(false);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateNormal);
}

TEST_F(InteractionHandler, AnOverlappedPressGoesToItsNodeAndAChangedResponderEndsNothing)
{
	Overlap(Lamp);
	Handler()->BeginInteraction();
	EXPECT_EQ(LampAction->Begins, 1);
	EXPECT_EQ(Handler()->GetGrabbed().FindRef(TriggerChannel::Channel1), Lamp);
	// Nothing else lights up: the press has a responder.
	EXPECT_EQ(HighlightOf(Leaf), 0);
	// The node now resolves to a new action that did not take the press, so nobody answers the
	// release and the old action counts no end.
	GiveAction<UCountingAction>(Lamp, TriggerChannel::Channel1);
	EXPECT_EQ(Handler()->EndInteraction(), nullptr);
	EXPECT_EQ(LampAction->Ends, 0);
}

TEST_F(InteractionHandler, APressOnAnOverlappedNodeWithoutAResponderLightsTheChannel)
{
	// A first complete press leaves LampAction as the latest responder. Its Ends must stay at 1
	// below, which shows that the next press does not fall back on it.
	Overlap(Lamp);
	Handler()->BeginInteraction();
	Handler()->EndInteraction();
	// The grab sphere now rests on a node that answers overlaps only on Channel0.
	AQuarelTransformNode* Crate = Spawn();
	GiveAction<UCountingAction>(Crate, TriggerChannel::Channel0);
	EndOverlap(Lamp);
	Overlap(Crate);
	Handler()->BeginInteraction();
	EXPECT_EQ(HighlightOf(Lamp), 4);
	EXPECT_EQ(Handler()->EndInteraction(), nullptr);
	EXPECT_EQ(LampAction->Ends, 1);
}

TEST_F(InteractionHandler, WhileAnAnswerHoldsOverlapsOfOtherRespondersAreIgnored)
{
	Overlap(Lamp);
	Handler()->BeginInteraction();
	// Lamp's answer asked for a hold, so this overlap changes nothing: Root's action hears no
	// begin and Lamp's no end.
	Overlap(Leaf);
	EXPECT_EQ(RootAction->BeginOverlaps, 0);
	EXPECT_EQ(LampAction->EndOverlaps, 0);
	Handler()->EndInteraction();
	EXPECT_EQ(LampAction->Ends, 1);
	// With the hold over, the new node takes over the overlap.
	Overlap(Leaf);
	EXPECT_EQ(RootAction->BeginOverlaps, 1);
	EXPECT_EQ(LampAction->EndOverlaps, 1);
}

TEST_F(InteractionHandler, EndOverlapPropagatesOnlyWhenTheLastEntryLeaves)
{
	// Two nodes of one responder, then one node through two components.
	Overlap(Middle);
	Overlap(Leaf);
	// Middle and Leaf both resolve to Root's action, so one entry for it is left and no end is
	// passed on yet.
	EndOverlap(Middle);
	EXPECT_EQ(RootAction->EndOverlaps, 0);
	EndOverlap(Leaf);
	EXPECT_EQ(RootAction->EndOverlaps, 1);
	EXPECT_FALSE(Handler()->IsOverlapping());

	Overlap(Lamp);
	Overlap(Lamp);
	EndOverlap(Lamp);
	EXPECT_EQ(LampAction->EndOverlaps, 0);
	EXPECT_TRUE(Handler()->IsOverlapping());
	EndOverlap(Lamp);
	EXPECT_EQ(LampAction->EndOverlaps, 1);
	EXPECT_EQ(HighlightOf(Lamp), 0);
}

TEST_F(InteractionHandler, HoverWhilePressedShowsTheActiveModeOnTheLitChannel)
{
	Handler()->BeginInteraction();
	// The press on empty space has lit Channel1 at 4. Hovering lifts the node under the pointer to
	// 57, and leaving it goes back to 4, not to 0, while the press lasts.
	Pawn->PointerHit = Leaf;
	Handler()->HoverActionsUnderCursor();
	EXPECT_EQ(HighlightOf(Leaf), 57);
	Pawn->PointerHit = nullptr;
	Handler()->HoverActionsUnderCursor();
	EXPECT_EQ(HighlightOf(Leaf), 4);
}

TEST_F(InteractionHandler, EndOfAGrabForgetsTheGrabbedNodeAndKeepsGrabActionsLitFiveSeconds)
{
	UCountingAction* Grab = GiveAction<UCountingAction>(Spawn(), TriggerChannel::Channel0);
	Grab->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(1));
	// The action's owner is the node it was installed on, so this recovers the node spawned inside
	// the call above.
	AActor* Held = Grab->GetOwner();
	Overlap(Held);
	Handler()->BeginGrab();
	EXPECT_EQ(Handler()->GetGrabbed().FindRef(TriggerChannel::Channel0), Held);
	Handler()->EndGrab();
	EXPECT_EQ(Handler()->GetGrabbed().FindRef(TriggerChannel::Channel0), nullptr);
	EXPECT_EQ(Grab->Ends, 1);
	// 98 frames of 0.05 s stay short of five seconds; four more bring the total to 5.1 s and the
	// light goes out.
	Advance(4.9f);
	EXPECT_EQ(HighlightOf(Cast<AQuarelTransformNode>(Held)), 1);
	Advance(0.2f);
	EXPECT_EQ(HighlightOf(Cast<AQuarelTransformNode>(Held)), 0);
}

// Gaze mode, one frame of 0.1 s at a time.
class Gaze : public InteractionHandler
{
protected:
	void SetUp() override
	{
		InteractionHandler::SetUp();
		Handler()->SetInteractionMode(EInteractionMode::Free);
	}
	void Look(AActor* Target, float Seconds)
	{
		Pawn->PointerHit = Target;
		Advance(Seconds, 0.1f);
	}
};

TEST_F(Gaze, AnActionFiresOnceAfterJustOverThreeSecondsAndAgainOnlyAfterTheGazeLeft)
{
	// 29 frames. Four more make 3.3 s and fire the action once; the 50 after that must not repeat
	// it. One frame off the node rearms the gaze, and another 3.2 s are enough to fire again.
	Look(Lamp, 2.9f);
	EXPECT_EQ(LampAction->Ends, 0);
	EXPECT_GT(Handler()->GetFreeInteractionData().Progress, 0.85f);
	Look(Lamp, 0.4f);
	EXPECT_EQ(LampAction->Ends, 1);
	Look(Lamp, 5.0f);
	EXPECT_EQ(LampAction->Ends, 1);
	Look(nullptr, 0.1f);
	Look(Lamp, 3.2f);
	EXPECT_EQ(LampAction->Ends, 2);
}

// With no ground nodes in the scene the slope decides: a normal Z of 0.9 (about 26 degrees) passes
// and 0.8 (about 37 degrees) does not. With ground nodes the attribute decides, so 1.0 without it
// fails and 0.1 with it passes.
struct FGroundCase
{
	const char* Name;
	bool bNodeHasGroundAttribute;
	bool bSceneHasGroundNodes;
	float NormalZ;
	bool bTeleports;
};

void PrintTo(const FGroundCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class GazeTeleport : public Gaze, public ::testing::WithParamInterface<FGroundCase>
{
protected:
	// The handler copies the scene's ground flag as play begins.
	void SetUp() override
	{
		GameState->bNoGroundNode = !GetParam().bSceneHasGroundNodes;
		Gaze::SetUp();
	}
};

TEST_P(GazeTeleport, LandsWhereTheGazeSettledOnGround)
{
	const FGroundCase& Case = GetParam();
	AQuarelTransformNode* Floor = Spawn();
	if (Case.bNodeHasGroundAttribute) Floor->SetValue(TEXT("1"), TEXT("ground"), FString());
	// Y completes a unit normal: a Z of 0.8 gives a Y of 0.6.
	Pawn->HitNormal = FVector(0.0f, FMath::Sqrt(1.0f - Case.NormalZ * Case.NormalZ), Case.NormalZ);
	Pawn->HitLocation = FVector(300.0f, 0.0f, 0.0f);
	Look(Floor, 0.5f);
	// Small wanderings keep the anchor.
	Pawn->HitLocation = FVector(330.0f, 0.0f, 0.0f);
	// Together 3.5 s of gaze, enough to teleport. The expected X is 300, so the shift by 30 units
	// must not move the target.
	Look(Floor, 3.0f);
	EXPECT_EQ(Pawn->GetActorLocation().Equals(FVector(300.0f, 0.0f, 0.0f)), Case.bTeleports);
}

INSTANTIATE_TEST_SUITE_P(Cases, GazeTeleport,
	::testing::Values(FGroundCase{"flat surface, no ground nodes", false, false, 0.9f, true},
		FGroundCase{"steep surface, no ground nodes", false, false, 0.8f, false},
		FGroundCase{"flat surface without the attribute", false, true, 1.0f, false},
		FGroundCase{"steep node with the attribute", true, true, 0.1f, true}),
	FQuarelNamedCase());

// A GUI actor whose dwell progress grows by one per second.
UCLASS()
class ADwellButton : public AQuarelGUIActor
{
	GENERATED_BODY(ADwellButton, AQuarelGUIActor)

public:
	bool IsActive() override { return true; }
	bool OnGUIHit(const FHitResult&) override { return true; }
	float GetInteractionProgress(float DeltaTime) override { return Progress += DeltaTime; }
	void OnPress() override { ++Presses; }
	void OnRelease() override
	{
		++Releases;
		// Without this the sum would stay above one and the button could be pressed again on the
		// very next frame.
		Progress = 0.0f;
	}
	float Progress = 0.0f;
	int32 Presses = 0;
	int32 Releases = 0;
};
DEFINE_UCLASS(ADwellButton)

TEST_F(Gaze, AGUIActorHidesTheSceneAndIsPressedWhenItsProgressPassesOne)
{
	ADwellButton* Button = World->SpawnActor<ADwellButton>();
	Pawn->ChannelHit = Button;
	// 35 frames of 0.1 s: progress passes one after 10 or 11 frames and starts again with each
	// release, which makes three presses. The same time would be enough to fire Lamp's action if
	// the button did not cover it.
	Look(Lamp, 3.5f);
	EXPECT_EQ(LampAction->Ends, 0);
	EXPECT_EQ(Button->Presses, 3);
	EXPECT_EQ(Button->Releases, 3);
}
}
