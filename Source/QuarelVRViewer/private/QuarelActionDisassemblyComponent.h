#pragma once

// A take-apart exercise: the steps of one disassembly process, each naming
// the node it takes off and the step that must come off before it. The
// scene reader spawns one per process and adds its steps in file order.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "QuarelInteractionTypes.h"

class AQuarelTransformNode;
class UQuarelActionGrabComponent;

// One step as the scene file gives it.
struct FStepRepresentation
{
	FStepRepresentation() = default;
	FStepRepresentation(FString InStepGuid, FString InSceneNodeGuid, FString InPreviousStepGuid)
		: StepGuid(InStepGuid), SceneNodeGuid(InSceneNodeGuid), PreviousStepGuid(InPreviousStepGuid)
	{
	}

	FString StepGuid;
	FString SceneNodeGuid;
	// Empty for a first step.
	FString PreviousStepGuid;
};

UCLASS()
class AQuarelActionDisassemblyComponent : public AActor
{
	GENERATED_BODY(AQuarelActionDisassemblyComponent, AActor)

public:
	struct FDisassemblyStep
	{
		FDisassemblyStep* PreviousStep = nullptr;
		TArray<FDisassemblyStep*> FollowingSteps;
		AQuarelTransformNode* Node = nullptr;
		bool bIsDetached = false;
	};

	AQuarelActionDisassemblyComponent() = default;
	~AQuarelActionDisassemblyComponent() override;

	// A new step, not linked yet (links and nodes are resolved at start of play).
	void AddStep(FStepRepresentation Step);

	const TArray<FDisassemblyStep*>& GetSteps() const { return Steps; }
	const FStepRepresentation* GetRepresentation(FDisassemblyStep* Step) const { return StepRepresentations.Find(Step); }

private:
	TMap<FDisassemblyStep*, FStepRepresentation> StepRepresentations;
	// Owned, in the order of AddStep.
	TArray<FDisassemblyStep*> Steps;
	TMap<FString, FDisassemblyStep*> StepsByGuid;
	TMap<UQuarelActionGrabComponent*, FDisassemblyStep*> StepOfGrab;
	TMap<AQuarelTransformNode*, AQuarelTransformNode*> AttachParents;
	ENodeHighlight::Type SavedHighlight = ENodeHighlight::None;
};
