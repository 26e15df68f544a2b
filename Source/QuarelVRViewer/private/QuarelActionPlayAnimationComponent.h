#pragma once

// Node action that plays the scene's main timeline, looping, over its
// whole range or over a range of frames.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

UCLASS()
class UQuarelActionPlayAnimationComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionPlayAnimationComponent, UQuarelActionComponent)

public:
	UQuarelActionPlayAnimationComponent();

	// Only the engine's start of play: the node's boxes come from its other
	// actions, as in the scene files this action was made for.
	void BeginPlay() override { BeginPlayWithoutCollisionBoxes(); }
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;
	// Bound by nothing.
	UFUNCTION()
	void OnAnimationEnd() {}

	int32 StartFrame = 0;
	int32 EndFrame = 0;
	// From the timeline's first to its last key frame.
	bool bFullAnimation = false;
};
