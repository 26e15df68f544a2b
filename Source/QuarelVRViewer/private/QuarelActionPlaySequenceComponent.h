#pragma once

// Node action that plays a sequence timeline (found by GUID, else by name),
// or stops it while it plays.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

class AQuarelAnimationManager;

UCLASS()
class UQuarelActionPlaySequenceComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionPlaySequenceComponent, UQuarelActionComponent)

public:
	UQuarelActionPlaySequenceComponent();

	// With bStartActive the sequence is toggled once as play begins.
	void BeginPlay() override;
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	// The sequence a toggle acts on: by GUID first (when set), else, or when
	// no GUID matched, by name; any letter case. Null when none matches.
	static AQuarelAnimationManager* FindSequence(const TArray<AQuarelAnimationManager*>& Sequences, const FString& Guid, const FString& Name);

	bool bLoop = false;
	// Toggle the sequence once when play begins.
	bool bStartActive = false;
	FString SequenceName;
	FString SequenceGUID;

private:
	// Stops the sequence while it plays, else plays it whole from its start.
	void ToggleSequence();
};
