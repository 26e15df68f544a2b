/*
 * Tests what the base action component answers to hover, interaction and overlap requests, and how
 * it lights the nodes below its own. The fixture puts one action on channel 2 of a node with one
 * child; the cases then call the action directly, start play, or go through the highlight manager.
 * The modes are distinct numbers cast to the enum, so a reading tells which setter it came from.
 */
#include "Components/BoxComponent.h"
#include "InteractionWorld.h"

namespace
{
class ActionBase : public InteractionWorld
{
protected:
	AQuarelTransformNode* Node = Spawn();
	AQuarelTransformNode* Child = Spawn(Node);
	UQuarelActionComponent* Action = GiveAction<UQuarelActionComponent>(Node, TriggerChannel::Channel2);

	void SetUp() override
	{
		InteractionWorld::SetUp();
		Action->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(5));
		Action->SetActiveHighlightMode(static_cast<ENodeHighlight::Type>(57));
		// 9 is neither the passive 5 nor the active 57, so a request that should leave the
		// highlight alone can be told from one that lit or cleared it.
		Node->SetNodeHighlight(static_cast<ENodeHighlight::Type>(9), true);
	}
};

TEST_F(ActionBase, HoverOnItsChannelShowsActiveThenPassiveOnTheSubtree)
{
	const FInteractionPropagationResponse Begin = Action->PropagateBeginHover(FInteractionPropagationParamaters(), TriggerChannel::Channel2);
	EXPECT_TRUE(Begin.bHandled);
	EXPECT_TRUE(Begin.bHold);
	EXPECT_EQ(Begin.RespondingNode, Node);
	EXPECT_EQ(Begin.RespondingAction, Action);
	EXPECT_EQ(HighlightOf(Child), 57);
	const FInteractionPropagationResponse End = Action->PropagateEndHover(FInteractionPropagationParamaters(), TriggerChannel::Channel2);
	EXPECT_TRUE(End.bHandled);
	EXPECT_EQ(HighlightOf(Node), 5);
	EXPECT_EQ(HighlightOf(Child), 5);
	// Ending a hover leaves the passive mode on; only this call takes the subtree back to 0.
	Action->UnHighlightNode();
	EXPECT_EQ(HighlightOf(Child), 0);
}

TEST_F(ActionBase, HoverOnAnotherChannelAndTheBaseBeginsAndEndsGiveTheEmptyAnswer)
{
	const FInteractionPropagationParamaters Request;
	const FInteractionPropagationResponse Answers[] = {
		Action->PropagateBeginHover(Request, TriggerChannel::Channel1),
		Action->PropagateEndHover(Request, TriggerChannel::Channel3),
		Action->PropagateBeginInteraction(Request, TriggerChannel::Channel2),
		Action->PropagateEndInteraction(Request, TriggerChannel::Channel2),
		Action->PropagateBeginOverlap(Request),
		Action->PropagateEndOverlap(Request),
	};
	for (const FInteractionPropagationResponse& Answer : Answers)
	{
		EXPECT_FALSE(Answer.bHandled);
		EXPECT_FALSE(Answer.bHold);
		EXPECT_EQ(Answer.RespondingNode, nullptr);
		EXPECT_EQ(Answer.RespondingAction, nullptr);
	}
	EXPECT_EQ(HighlightOf(Node), 9);
}

TEST_F(ActionBase, ActionsOfOneSubtreeGiveEachObjectOneCollisionBox)
{
	AQuarel3DObjectNode* Upper = Spawn<AQuarel3DObjectNode>(Child);
	AQuarel3DObjectNode* Lower = Spawn<AQuarel3DObjectNode>(Upper);
	AQuarel3DObjectNode* Outside = Spawn<AQuarel3DObjectNode>();
	// Upper and Lower lie below both Node's action and this one, so a box made for each action
	// would give them two. Outside lies below neither and gets none.
	GiveAction<UCountingAction>(Upper, TriggerChannel::Channel1);
	World->BeginPlay();
	for (AQuarel3DObjectNode* Object : {Upper, Lower})
	{
		TArray<UBoxComponent*> Boxes;
		Object->GetComponents(Boxes);
		EXPECT_EQ(Boxes.Num(), 1);
		EXPECT_EQ(Object->boxComponent, Boxes.Num() ? Boxes[0] : nullptr);
	}
	EXPECT_EQ(Outside->boxComponent, nullptr);
	EXPECT_TRUE(Action->PrimaryComponentTick.bCanEverTick);
}

TEST_F(ActionBase, ActionsMadeAfterAHighlightWaitForTheNextOne)
{
	Highlights()->HighlightActions(TriggerChannel::Channel2);
	AQuarelTransformNode* Late = Spawn();
	UQuarelActionComponent* LateAction = GiveAction<UQuarelActionComponent>(Late, TriggerChannel::Channel2);
	LateAction->SetPassiveHighlightMode(static_cast<ENodeHighlight::Type>(5));
	// The earlier highlight of channel 2 is not replayed for an action made after it.
	EXPECT_EQ(HighlightOf(Late), 0);
	Highlights()->HighlightActions(TriggerChannel::Channel2);
	EXPECT_EQ(HighlightOf(Late), 5);
}
}
