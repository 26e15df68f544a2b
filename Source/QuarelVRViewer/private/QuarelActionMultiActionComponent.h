#pragma once

// Node action that owns sub-actions and runs all of them, or one picked by
// its triggering mode, when a click on its node completes. The sub-actions
// become components of the same node as play begins and are reached only
// through the multi-action.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionMultiActionComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionMultiActionComponent, UQuarelActionComponent)

public:
	UQuarelActionMultiActionComponent();

	// The scene file's trigger modes.
	enum TriggeringMode : int32
	{
		ZERO = 0,
		RUNALL = 1,
		SWING = 2,
		LOOP = 3,
		RAND = 4
	};

	// Adopts the sub-actions onto the node; registering them runs their own
	// start of play.
	void BeginPlay() override;
	// Begin and overlaps only highlight; the sub-actions run at the end.
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	void SetTriggeringMode(TriggeringMode Mode) { triggeringMode = Mode; }

	// In file order; a record that made no action keeps its place as null.
	UPROPERTY()
	TArray<UQuarelActionComponent*> actions;
	int32 currentIndex = 0;
	int32 indexStep = 1;
	TriggeringMode triggeringMode = ZERO;

private:
	// The positions the mode runs at this click; moves the position on.
	TArray<int32> PickSubActions();
};
