#pragma once

// Node action that applies a scene state, chosen by index, by GUID or by
// name, when a click on its node completes.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

class AQuarelSceneState;

UCLASS()
class UQuarelActionSceneStateComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionSceneStateComponent, UQuarelActionComponent)

public:
	UQuarelActionSceneStateComponent();

	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	// The passive mode, then the chosen state is applied: by index through
	// the game state (which remembers it as current), else the one found by
	// GUID or name directly.
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	void SetByIndex(bool bNewByIndex) { bByIndex = bNewByIndex; }
	void SetIndex(int32 NewIndex) { Index = NewIndex; }
	void SetName(FString NewName) { Name = NewName; }
	void SetGUID(FString NewGUID) { GUID = NewGUID; }

	// The state a choice by GUID (when set and not all zeros) or else by name
	// selects among States, in list order and without regard to case; null
	// when nothing matches. Entries that are null are passed over.
	AQuarelSceneState* FindSceneStateByGuidOrName(const TArray<AQuarelSceneState*>& States) const;

	// Position in the game state's list (element 0 is the initial state).
	int32 Index = 0;
	FString Name;
	FString GUID;
	bool bByIndex = true;
};
