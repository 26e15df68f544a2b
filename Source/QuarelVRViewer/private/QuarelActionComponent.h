#pragma once

// Base of every node action. A scene node holds one per trigger channel and
// hands interaction, hover and overlap calls to it; the concrete actions
// answer them.

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "QuarelInteractionTypes.h"
#include "QuarelViewerEnums.h"

UCLASS()
class UQuarelActionComponent : public UActorComponent
{
	GENERATED_BODY(UQuarelActionComponent, UActorComponent)

public:
	UQuarelActionComponent();

	// Every concrete action answers these itself; the base answers with the
	// empty answer and never hands the call back to its node.
	virtual FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params);
	virtual FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params);
	virtual FInteractionPropagationResponse PropagateBeginHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);
	virtual FInteractionPropagationResponse PropagateEndHover(FInteractionPropagationParamaters Params, TriggerChannel Channel);

	// A node holding an action with this set stays movable after the load
	// (the grab action sets it).
	bool bKeepsNodeMovable = false;
};
