/*
 * Provides the fixtures and the test double that the scene-node tests share. SceneWorld makes a
 * fresh world for each test, spawns nodes into it and tears it down again; ViewerWorld adds a game
 * state on top. UTestAction overrides the propagation calls and sends them through one private
 * method, which notes the call and builds the answer.
 */
#pragma once

// A world to build small scene-node trees in, and a recording action.

#include "Components/SceneComponent.h"
#include "QuarelActionComponent.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <gtest/gtest.h>

class SceneWorld : public ::testing::Test
{
protected:
	// Made by the member initialiser, so it exists before SetUp and before the members of derived
	// fixtures, which may use it.
	UWorld* World = NewObject<UWorld>(GetTransientPackage());

	void TearDown() override
	{
		// Play ends while the actors still exist; only then is the world marked, so that the
		// collection can reclaim it before the next test.
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	template <typename NodeType = AQuarelTransformNode>
	NodeType* Spawn(AQuarelTransformNode* Parent = nullptr)
	{
		NodeType* Node = World->SpawnActor<NodeType>();
		if (Parent)
		{
			// EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
			// in a function that returns one. The relative transform is kept, so a new child takes
			// its place from the parent.
			EXPECT_TRUE(Node->SetParent(Parent, FAttachmentTransformRules::KeepRelativeTransform));
		}
		return Node;
	}

	// Lets the node's base component move (nodes are static once spawned).
	static void MakeMovable(AQuarelTransformNode* Node) { Node->GetBaseComponent()->SetMobility(EComponentMobility::Movable); }
};

// The same with the viewer's game state, as in a level the viewer opened.
class ViewerWorld : public SceneWorld
{
protected:
	// Relies on the base class being built first: World is already set when this initialiser runs.
	AQuarelViewerGameState* GameState = MakeGameState(World);

	static AQuarelViewerGameState* MakeGameState(UWorld* InWorld)
	{
		AQuarelViewerGameState* State = InWorld->SpawnActor<AQuarelViewerGameState>();
		InWorld->SetGameState(State);
		return State;
	}

	// The first component of the actor with that class and name.
	template <typename ComponentType>
	static ComponentType* FindComponent(const AActor* Actor, const TCHAR* Name)
	{
		TArray<ComponentType*> Components;
		Actor->GetComponents(Components);
		for (ComponentType* Component : Components)
		{
			// Gives null when nothing matches, so callers need to check the result before using
			// it.
			if (Component->GetName().Equals(Name)) return Component;
		}
		return nullptr;
	}
};

// An action that answers with a fixed answer and counts what reached it.
UCLASS()
class UTestAction : public UQuarelActionComponent
{
	GENERATED_BODY(UTestAction, UQuarelActionComponent)

public:
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override
	{
		return Record(TEXT("BeginInteraction"), Params, Channel);
	}
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override
	{
		return Record(TEXT("EndInteraction"), Params, Channel);
	}
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override
	{
		// An overlap carries no channel, so the count value is recorded in its place. LastChannel
		// also starts with that value, which means Calls, not LastChannel, tells whether an
		// overlap arrived.
		return Record(TEXT("BeginOverlap"), Params, TriggerChannel::NUM_OF_CHANNELS);
	}
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override
	{
		return Record(TEXT("EndOverlap"), Params, TriggerChannel::NUM_OF_CHANNELS);
	}
	FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override
	{
		return Record(TEXT("BeginHover"), Params, Channel);
	}
	FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel) override
	{
		return Record(TEXT("EndHover"), Params, Channel);
	}

	// Set to false to have the action decline; the call is recorded either way.
	bool bAnswerHandled = true;
	TArray<FString> Calls;
	TriggerChannel LastChannel = TriggerChannel::NUM_OF_CHANNELS;
	AActor* LastInteractor = nullptr;

private:
	// Notes the call before answering. The answer names this action and its owner even when
	// bHandled is false, so a test has to look at the flag to tell whether the call was taken.
	FInteractionPropagationResponse Record(const TCHAR* Call, const FInteractionPropagationParamaters& Params, TriggerChannel Channel)
	{
		Calls.Add(Call);
		LastChannel = Channel;
		LastInteractor = Params.Interactor;
		FInteractionPropagationResponse Answer;
		Answer.bHandled = bAnswerHandled;
		Answer.RespondingNode = GetOwner();
		Answer.RespondingAction = this;
		return Answer;
	}
};
