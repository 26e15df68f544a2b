/*
 * Follows interaction, hover and overlap calls as they climb from a node to its ancestors in
 * search of an action. Calls for a channel go to the nearest node that holds an action on that
 * channel, while overlaps carry no channel and go to all actions of the first node that has some.
 * Hidden nodes end either search. The remaining tests cover how a node takes, replaces, adopts and
 * forgets actions, because the order of its list decides whose answer an overlap returns.
 */
#include "SceneWorld.h"

namespace
{
// A chain root -> middle -> leaf, with actions placed per test.
class Propagation : public SceneWorld
{
protected:
	// The initialisers run in the order of declaration, after the SceneWorld base is constructed.
	// Root has to stay above Middle and Middle above Leaf, or a node would be spawned under a
	// pointer that is not set yet.
	AQuarelTransformNode* Root = Spawn();
	AQuarelTransformNode* Middle = Spawn(Root);
	AQuarelTransformNode* Leaf = Spawn(Middle);

	// The action is created inside the node it is given to. Giving a second one on the same
	// channel replaces the first.
	UTestAction* GiveAction(AQuarelTransformNode* Node, TriggerChannel Channel)
	{
		UTestAction* Action = NewObject<UTestAction>(Node);
		Node->SetInteractionComponent(Action, Channel);
		return Action;
	}

	static FInteractionPropagationParamaters Request(AActor* Interactor)
	{
		FInteractionPropagationParamaters Params;
		Params.Interactor = Interactor;
		return Params;
	}
};

using FChannelCall = FInteractionPropagationResponse (AQuarelTransformNode::*)(FInteractionPropagationParamaters, TriggerChannel);

// The four channel calls share one signature, so a pointer to member lets each test body run for
// all of them. Expected is the text the test action records in Calls when it is reached.
struct FChannelOperation
{
	const char* Name;
	FChannelCall Call;
	const TCHAR* Expected;
};

void PrintTo(const FChannelOperation& Operation, std::ostream* Out)
{
	*Out << Operation.Name;
}

class ChannelPropagation : public Propagation, public ::testing::WithParamInterface<FChannelOperation>
{
};

TEST_P(ChannelPropagation, OwnActionAnswersEvenUnhandledAndTheParentIsNotAsked)
{
	UTestAction* LeafAction = GiveAction(Leaf, TriggerChannel::Channel1);
	UTestAction* RootAction = GiveAction(Root, TriggerChannel::Channel1);
	// An action that declines still ends the search: the answer is unhandled but names LeafAction,
	// and Root's action on the same channel stays uncalled.
	LeafAction->bAnswerHandled = false;

	const FInteractionPropagationResponse Answer = (Leaf->*GetParam().Call)(Request(Root), TriggerChannel::Channel1);
	EXPECT_FALSE(Answer.bHandled);
	EXPECT_EQ(Answer.RespondingAction, LeafAction);
	ASSERT_EQ(LeafAction->Calls.Num(), 1);
	EXPECT_TRUE(LeafAction->Calls[0].Equals(GetParam().Expected));
	EXPECT_EQ(LeafAction->LastChannel, TriggerChannel::Channel1);
	// Root serves here only as an actor that can be recognised. The action must receive the
	// interactor the caller put into the request.
	EXPECT_EQ(LeafAction->LastInteractor, Root);
	EXPECT_EQ(RootAction->Calls.Num(), 0);
}

TEST_P(ChannelPropagation, NodesWithoutAnActionHandTheCallToTheNearestAncestorWithOne)
{
	UTestAction* RootAction = GiveAction(Root, TriggerChannel::Channel2);
	// Middle has an action, but on another channel, so it must not stop the climb from Leaf to
	// Root.
	UTestAction* OtherChannel = GiveAction(Middle, TriggerChannel::Channel1);

	const FInteractionPropagationResponse Answer = (Leaf->*GetParam().Call)(Request(nullptr), TriggerChannel::Channel2);
	EXPECT_TRUE(Answer.bHandled);
	EXPECT_EQ(Answer.RespondingAction, RootAction);
	EXPECT_EQ(Answer.RespondingNode, Root);
	EXPECT_EQ(OtherChannel->Calls.Num(), 0);
	// The query has to name the same action that the call reached.
	EXPECT_EQ(Leaf->GetPossibleResponder(TriggerChannel::Channel2), RootAction);

	// Nobody on the way holds the channel: the empty answer.
	const FInteractionPropagationResponse None = (Leaf->*GetParam().Call)(Request(nullptr), TriggerChannel::Channel4);
	EXPECT_FALSE(None.bHandled);
	EXPECT_EQ(None.RespondingAction, nullptr);
	EXPECT_EQ(Leaf->GetPossibleResponder(TriggerChannel::Channel4), nullptr);
}

TEST_P(ChannelPropagation, HiddenNodeEndsTheSearchWithTheEmptyAnswer)
{
	UTestAction* RootAction = GiveAction(Root, TriggerChannel::Channel1);
	UTestAction* MiddleAction = GiveAction(Middle, TriggerChannel::Channel1);
	Middle->SetVisible(false);

	// Middle is hidden itself and Leaf is hidden through it. Both starts must give an empty
	// answer, although Middle and Root hold actions on the channel.
	for (AQuarelTransformNode* Start : {Middle, Leaf})
	{
		const FInteractionPropagationResponse Answer = (Start->*GetParam().Call)(Request(Root), TriggerChannel::Channel1);
		EXPECT_FALSE(Answer.bHandled) << *Start->GetName();
		EXPECT_FALSE(Answer.bHold);
		EXPECT_EQ(Answer.RespondingNode, nullptr);
		EXPECT_EQ(Answer.RespondingAction, nullptr);
		EXPECT_EQ(Answer.Extras.Num(), 0);
		EXPECT_EQ(Start->GetPossibleResponder(TriggerChannel::Channel1), nullptr) << *Start->GetName();
	}
	// A sum of zero means that neither action ran for either start.
	EXPECT_EQ(RootAction->Calls.Num() + MiddleAction->Calls.Num(), 0);
}

// Each row pairs a method with the text its action should record, so a call wired to the wrong
// handler fails the comparison of Calls.
INSTANTIATE_TEST_SUITE_P(Operations, ChannelPropagation,
	::testing::Values(FChannelOperation{"BeginInteraction", &AQuarelTransformNode::PropagateBeginInteraction, TEXT("BeginInteraction")},
		FChannelOperation{"EndInteraction", &AQuarelTransformNode::PropagateEndInteraction, TEXT("EndInteraction")},
		FChannelOperation{"BeginHover", &AQuarelTransformNode::PropagateBeginHover, TEXT("BeginHover")},
		FChannelOperation{"EndHover", &AQuarelTransformNode::PropagateEndHover, TEXT("EndHover")}),
	[](const ::testing::TestParamInfo<FChannelOperation>& Info) { return std::string(Info.param.Name); });

TEST_F(Propagation, OverlapsReachEveryActionInTheOrderSetAndKeepTheFirstAnswer)
{
	// Channel3 is set before Channel1, so the expected order is the order of setting and not that
	// of the channel numbers.
	UTestAction* First = GiveAction(Leaf, TriggerChannel::Channel3);
	UTestAction* Second = GiveAction(Leaf, TriggerChannel::Channel1);
	UTestAction* Parents = GiveAction(Middle, TriggerChannel::Channel0);

	const FInteractionPropagationResponse Begin = Leaf->PropagateBeginOverlap(Request(nullptr));
	const FInteractionPropagationResponse End = Leaf->PropagateEndOverlap(Request(nullptr));
	// Both actions on Leaf run, but the response is the one First gave. Middle's action is left
	// out because Leaf has actions of its own.
	EXPECT_EQ(Begin.RespondingAction, First);
	EXPECT_EQ(End.RespondingAction, First);
	EXPECT_EQ(First->Calls, (TArray<FString>{TEXT("BeginOverlap"), TEXT("EndOverlap")}));
	EXPECT_EQ(Second->Calls, (TArray<FString>{TEXT("BeginOverlap"), TEXT("EndOverlap")}));
	EXPECT_EQ(Parents->Calls.Num(), 0);

	// Without actions of its own a node hands overlaps to its parent; hidden, it ends them.
	AQuarelTransformNode* Plain = Spawn(Middle);
	EXPECT_EQ(Plain->PropagateBeginOverlap(Request(nullptr)).RespondingAction, Parents);
	Plain->SetVisible(false);
	EXPECT_EQ(Plain->PropagateBeginOverlap(Request(nullptr)).RespondingAction, nullptr);
	// The single call came from the visible Plain. The hidden one added none.
	EXPECT_EQ(Parents->Calls.Num(), 1);
}

TEST_F(Propagation, ReplacingAnActionDestroysTheOldOneAndPutsTheNewOneLast)
{
	UTestAction* Replaced = GiveAction(Leaf, TriggerChannel::Channel1);
	UTestAction* Other = GiveAction(Leaf, TriggerChannel::Channel2);
	// Channel1 is given again, which moves it behind Channel2: the list is now Other, Replacement.
	UTestAction* Replacement = GiveAction(Leaf, TriggerChannel::Channel1);

	EXPECT_FALSE(IsValid(Replaced));
	// The pointer can still be read after the component is destroyed, as the engine frees the
	// memory only when garbage is collected.
	EXPECT_FALSE(Replaced->IsRegistered());
	EXPECT_TRUE(Replacement->IsRegistered());
	EXPECT_EQ(Leaf->GetInteractionComponent(TriggerChannel::Channel1), Replacement);
	// Other now comes first and supplies the answer, while Replacement is still called, as its
	// count shows.
	EXPECT_EQ(Leaf->PropagateBeginOverlap(Request(nullptr)).RespondingAction, Other);
	EXPECT_EQ(Replacement->Calls.Num(), 1);

	// A null action only removes the channel's action.
	Leaf->SetInteractionComponent(nullptr, TriggerChannel::Channel2);
	EXPECT_FALSE(IsValid(Other));
	EXPECT_EQ(Leaf->GetInteractionComponent(TriggerChannel::Channel2), nullptr);
	EXPECT_EQ(Leaf->PropagateBeginOverlap(Request(nullptr)).RespondingAction, Replacement);
}

TEST_F(Propagation, SettingTheActionAChannelHoldsAgainKeepsIt)
{
	UTestAction* Action = GiveAction(Leaf, TriggerChannel::Channel1);
	// Setting a channel destroys the action it held. The same action needs an exception, or the
	// node would destroy the very object it is told to keep.
	Leaf->SetInteractionComponent(Action, TriggerChannel::Channel1);
	EXPECT_TRUE(IsValid(Action));
	EXPECT_EQ(Leaf->GetInteractionComponent(TriggerChannel::Channel1), Action);
	Leaf->PropagateBeginOverlap(Request(nullptr));
	// One call, not two: setting the action again must not list it twice.
	EXPECT_EQ(Action->Calls.Num(), 1);
}

TEST_F(Propagation, ActionsMadeElsewhereMoveIntoTheNodeUnderTheirName)
{
	// One action starts inside another node and one inside no actor at all. A component takes its
	// owner from the object it lies in, so both must be moved into Leaf before Leaf can count as
	// their owner.
	UTestAction* FromAnotherNode = NewObject<UTestAction>(Root, TEXT("LinkAction"));
	UTestAction* FromNowhere = NewObject<UTestAction>(GetTransientPackage(), TEXT("SoundAction"));
	Leaf->SetInteractionComponent(FromAnotherNode, TriggerChannel::Channel1);
	Leaf->SetInteractionComponent(FromNowhere, TriggerChannel::Channel2);

	for (UTestAction* Action : {FromAnotherNode, FromNowhere})
	{
		EXPECT_EQ(Action->GetOuter(), Leaf);
		EXPECT_EQ(Action->GetOwner(), Leaf);
		EXPECT_TRUE(Action->IsRegistered());
	}
	// The move must keep the names instead of giving the actions new ones.
	EXPECT_TRUE(FromAnotherNode->GetName().Equals(TEXT("LinkAction")));
	EXPECT_TRUE(FromNowhere->GetName().Equals(TEXT("SoundAction")));
}

TEST_F(Propagation, DestroyedActionsAreSkipped)
{
	UTestAction* Gone = GiveAction(Leaf, TriggerChannel::Channel1);
	UTestAction* Parents = GiveAction(Middle, TriggerChannel::Channel1);
	// The action is destroyed directly and not through SetInteractionComponent, so the node may
	// still have it listed and has to check whether it is valid.
	Gone->DestroyComponent();
	EXPECT_EQ(Leaf->GetInteractionComponent(TriggerChannel::Channel1), nullptr);
	EXPECT_EQ(Leaf->PropagateBeginInteraction(Request(nullptr), TriggerChannel::Channel1).RespondingAction, Parents);
	// With only a destroyed action left, Leaf counts as having none and passes overlaps on to
	// Middle.
	EXPECT_EQ(Leaf->PropagateBeginOverlap(Request(nullptr)).RespondingAction, Parents);
}
}
