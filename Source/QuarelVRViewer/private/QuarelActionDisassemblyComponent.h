#pragma once

// A take-apart exercise: the steps of one disassembly process, each naming
// the node it takes off and the step that must come off before it. The
// scene reader spawns one per process and adds its steps in file order.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "QuarelInteractionTypes.h"

class AQuarelTransformNode;
class UQuarelActionComponent;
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

	// AActor: links the steps and opens the first ones.
	void BeginPlay() override;
	void SetupDisassembly();

	// Bound to the step grabs' start and end; sender is the grab action.
	UFUNCTION()
	void OnDetachableStartGrab(UQuarelActionComponent* sender);
	UFUNCTION()
	void OnDetachableEndGrab(UQuarelActionComponent* sender);
	UFUNCTION()
	void OnAttachableStartGrab(UQuarelActionComponent* sender);
	UFUNCTION()
	void OnAttachableEndGrab(UQuarelActionComponent* sender);

	void AttachStep(FDisassemblyStep* Step);
	void DettachStep(FDisassemblyStep* Step);

	// The first ancestor above the node's parent with more than one child
	// (the rest of the assembly); null when the walk passes the root.
	static AQuarelTransformNode* FindAttachParent(AQuarelTransformNode* Node);

	const TArray<FDisassemblyStep*>& GetSteps() const { return Steps; }
	const FStepRepresentation* GetRepresentation(FDisassemblyStep* Step) const { return StepRepresentations.Find(Step); }

private:
	enum class EGrabVariant
	{
		// Takes the part off (53/3).
		Detachable,
		// Puts a taken-off part back (52/2).
		Attachable
	};
	// Gives the step node a grab action of the variant (replacing its grab),
	// shown in its passive mode when bHighlight.
	void GiveGrab(FDisassemblyStep* Step, EGrabVariant Variant, bool bHighlight = true);
	// Switches a live grab to the variant in place.
	void SetGrabVariant(UQuarelActionGrabComponent* Grab, EGrabVariant Variant);
	void TakeGrabAway(FDisassemblyStep* Step);
	// Back into the scene-file pose under its parent, attached again.
	void SnapBack(AQuarelTransformNode* Node);
	// True when a box of the node's subtree touches one of the rest of its assembly.
	bool TouchesAssembly(AQuarelTransformNode* Node);
	// Mode 6 on the part's place (the node), saving the mode it had.
	void ShowPlace(AQuarelTransformNode* Place);
	void RestorePlace(AQuarelTransformNode* Place);
	FDisassemblyStep* StepOf(UQuarelActionComponent* Sender) const;

	TMap<FDisassemblyStep*, FStepRepresentation> StepRepresentations;
	// Owned, in the order of AddStep.
	TArray<FDisassemblyStep*> Steps;
	TMap<FString, FDisassemblyStep*> StepsByGuid;
	TMap<UQuarelActionGrabComponent*, FDisassemblyStep*> StepOfGrab;
	TMap<AQuarelTransformNode*, AQuarelTransformNode*> AttachParents;
	ENodeHighlight::Type SavedHighlight = ENodeHighlight::None;
};
