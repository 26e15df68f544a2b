#pragma once

// Node action that stops the scene's main timeline.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionStopAnimationComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionStopAnimationComponent, UQuarelActionComponent)

public:
	UQuarelActionStopAnimationComponent();

	// Only the engine's start of play, like the play-animation action.
	void BeginPlay() override { BeginPlayWithoutCollisionBoxes(); }
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;
	// Bound by nothing.
	UFUNCTION()
	void OnAnimationEnd() {}
};
