#pragma once

// A level in miniature for the interaction tests: the viewer's game state,
// node trees with actions, a viewer controller possessing a pawn whose
// pointer and GUI traces are scripted and which carries a grab sphere and
// an interaction handler, and a virtual clock.

#include "Components/SphereComponent.h"
#include "QuarelDesktopCharacter.h"
#include "Quarel3DObjectNode.h"
#include "QuarelActionComponent.h"
#include "QuarelCharacterInterface.h"
#include "QuarelController.h"
#include "QuarelHighlightManager.h"
#include "QuarelInteractionHandler.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& Out, const FString& Text)
{
	return Out << TCHAR_TO_UTF8(*Text);
}

// A desktop character whose traces hit what the test says.
UCLASS()
class AScriptedPawn : public AQuarelDesktopCharacter
{
	GENERATED_BODY(AScriptedPawn, AQuarelDesktopCharacter)

public:
	AScriptedPawn();

	bool GetHitTarget(FHitResult& Hit) override { return Script(Hit, PointerHit); }
	bool GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel) override
	{
		return Script(Hit, Channel == ECC_GameTraceChannel1 ? ChannelHit : PointerHit);
	}
	USphereComponent* GetGrabSphere() override { return GrabSphere; }
	void GetView(FVector& OutLocation, FRotator& OutRotation) override
	{
		OutLocation = GetActorLocation();
		OutRotation = FRotator::ZeroRotator;
	}
	void ShowPreviewTexture(FVector Point, UTexture* Texture) override
	{
		++PreviewsShown;
		PreviewPoint = Point;
		PreviewTexture = Texture;
	}
	TMap<TriggerChannel, AQuarelTransformNode*>& GetGrabbed() override { return Handler->GetGrabbed(); }

	UPROPERTY()
	USphereComponent* GrabSphere = nullptr;
	UQuarelInteractionHandler* Handler = nullptr;
	// What the pointer trace and the channel-14 trace hit (null: nothing).
	AActor* PointerHit = nullptr;
	AActor* ChannelHit = nullptr;
	FVector HitLocation = FVector::ZeroVector;
	FVector HitNormal = FVector(0.0f, 0.0f, 1.0f);
	int32 PreviewsShown = 0;
	FVector PreviewPoint = FVector::ZeroVector;
	UTexture* PreviewTexture = nullptr;

private:
	bool Script(FHitResult& Hit, AActor* Target) const
	{
		if (!Target) return false;
		Hit.bBlockingHit = true;
		Hit.Actor = Target;
		Hit.Location = HitLocation;
		Hit.Normal = HitNormal;
		return true;
	}
};

// An action answering like the scene-file actions (holding, with its node)
// that counts the calls reaching it.
UCLASS()
class UCountingAction : public UQuarelActionComponent
{
	GENERATED_BODY(UCountingAction, UQuarelActionComponent)

public:
	UCountingAction()
	{
		PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
		ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
		Channel = TriggerChannel::Channel1;
	}
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel) override
	{
		++Begins;
		return AnswerActive(bHoldAnswer, true);
	}
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel) override
	{
		++Ends;
		return AnswerPassive(bHoldAnswer, true);
	}
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters) override
	{
		++BeginOverlaps;
		return AnswerActive(false, false);
	}
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters) override
	{
		++EndOverlaps;
		return AnswerPassive(false, false);
	}

	bool bHoldAnswer = true;
	int32 Begins = 0;
	int32 Ends = 0;
	int32 BeginOverlaps = 0;
	int32 EndOverlaps = 0;
};

class InteractionWorld : public ::testing::Test
{
protected:
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = MakeGameState(World);
	AQuarelController* Controller = MakeController(World);
	AScriptedPawn* Pawn = MakePawn(World, Controller);

	void SetUp() override { FEngineRecord::Get().Reset(); }
	void TearDown() override
	{
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}

	UQuarelHighlightManager* Highlights() const { return GameState->GetHighlightManager(); }
	UQuarelInteractionHandler* Handler() const { return Pawn->Handler; }

	template <typename NodeType = AQuarelTransformNode>
	NodeType* Spawn(AQuarelTransformNode* Parent = nullptr)
	{
		NodeType* Node = World->SpawnActor<NodeType>();
		if (Parent)
		{
			EXPECT_TRUE(Node->SetParent(Parent, FAttachmentTransformRules::KeepRelativeTransform));
		}
		return Node;
	}

	// An action made as the reader makes them (outer: the game state) and
	// installed on the node.
	template <typename ActionType>
	ActionType* GiveAction(AQuarelTransformNode* Node, TriggerChannel Channel)
	{
		ActionType* Action = NewObject<ActionType>(GameState);
		Action->SetChannel(Channel);
		Node->SetInteractionComponent(Action, Channel);
		return Action;
	}
	template <typename ActionType>
	ActionType* GiveAction(AQuarelTransformNode* Node)
	{
		ActionType* Action = NewObject<ActionType>(GameState);
		Node->SetInteractionComponent(Action, Action->GetChannel());
		return Action;
	}

	// Runs the world, timers included, for the seconds in frames of Step.
	void Advance(float Seconds, float Step = 0.05f)
	{
		for (float Done = 0.0f; Done + Step * 0.5f < Seconds; Done += Step) World->Tick(Step);
	}

	// The grab sphere starting and stopping to overlap the node.
	void Overlap(AActor* Node) { Handler()->BeginOverlap(Pawn->GrabSphere, Node, nullptr, 0, false, FHitResult()); }
	void EndOverlap(AActor* Node) { Handler()->EndOverlap(Pawn->GrabSphere, Node, nullptr, 0); }
	// A press and release of the interaction input.
	UQuarelActionComponent* Click()
	{
		Handler()->BeginInteraction();
		return Handler()->EndInteraction();
	}

	static int32 HighlightOf(const AQuarelTransformNode* Node) { return static_cast<int32>(Node->GetNodeHighlight()); }

private:
	static AQuarelViewerGameState* MakeGameState(UWorld* InWorld);
	static AQuarelController* MakeController(UWorld* InWorld);
	static AScriptedPawn* MakePawn(UWorld* InWorld, AQuarelController* Owner);
};
